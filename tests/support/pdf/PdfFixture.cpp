/*
 * Assembles a small PDF in memory as text objects and writes it to disk. The objects are collected
 * by number first and then serialised in one pass that notes the byte offset of each, so that the
 * cross-reference table and the trailer agree with the bytes before them. Page and tree entries
 * are pasted in as given, which lets a test put malformed values into an otherwise consistent
 * file.
 */
#include "PdfFixture.h"

#include <QFile>
#include <QMap>

QByteArray PdfFixture::bytes() const
{
    // Objects: 1 catalog, 2 page tree, then a page and its content per page,
    // then the information dictionary.
    QMap<int, QByteArray> objects;
    QByteArray kids = treeListsItself ? "2 0 R " : "";
    // Page i, counted from 0, takes object 3 + 2i and its content 4 + 2i. Two pages use 3 to 6, an
    // information dictionary then gets 7, and /Size becomes 8.
    int next = 3;
    for (const PdfFixturePage &page : pages) {
        const int pageObject = next++;
        const int contentObject = next++;
        kids += QByteArray::number(pageObject) + " 0 R ";
        QByteArray dictionary = "<< /Type /Page /Parent 2 0 R";
        if (!page.mediaBox.isEmpty())
            dictionary += " /MediaBox " + page.mediaBox;
        if (!page.cropBox.isEmpty())
            dictionary += " /CropBox " + page.cropBox;
        if (!page.rotate.isEmpty())
            dictionary += " /Rotate " + page.rotate;
        objects[pageObject] = dictionary + " /Contents " + QByteArray::number(contentObject) + " 0 R >>";
        // qCompress puts the length before the zlib stream.
        const QByteArray stored = page.deflated ? qCompress(page.content, 9).mid(4) : page.content;
        // /Length counts the bytes as stored, after compression, and leaves out the line break
        // before endstream.
        objects[contentObject] = "<< /Length " + QByteArray::number(stored.size()) +
                                 (page.deflated ? " /Filter /FlateDecode" : "") + " >>\nstream\n" + stored +
                                 "\nendstream";
    }
    // /Count is the number of real pages, even when the tree also lists itself among its kids.
    QByteArray tree = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size());
    if (!treeMediaBox.isEmpty())
        tree += " /MediaBox " + treeMediaBox;
    objects[2] = tree + " >>";
    QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R";
    if (!pageLabels.isEmpty())
        catalog += " /PageLabels " + pageLabels;
    objects[1] = catalog + " >>";
    // 0 can stand for "no dictionary" because object 0 is the head of the free list and never a
    // real object.
    const int infoObject = info.isEmpty() ? 0 : next++;
    if (infoObject)
        objects[infoObject] = info;

    QByteArray file = "%PDF-1.4\n";
    QByteArray xref = "xref\n0 " + QByteArray::number(next) + "\n0000000000 65535 f \n";
    // QMap iterates in ascending key order and the numbers have no gaps, so the n-th entry
    // describes object n.
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        // The offset is taken before the object is appended: object 1 starts right after the
        // nine-byte header, at 0000000009. Each entry must be exactly 20 bytes, which is why a
        // space precedes the line break.
        xref += QByteArray::number(file.size()).rightJustified(10, '0') + " 00000 n \n";
        file += QByteArray::number(it.key()) + " 0 obj\n" + it.value() + "\nendobj\n";
    }
    const qsizetype xrefOffset = file.size();
    file += xref + "trailer\n<< /Size " + QByteArray::number(next) + " /Root 1 0 R";
    if (infoObject)
        file += " /Info " + QByteArray::number(infoObject) + " 0 R";
    file += " >>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return file;
}

bool PdfFixture::write(const QString &path) const
{
    QFile file(path);
    // flush() brings out errors that buffering would hide until the file closes.
    return file.open(QIODevice::WriteOnly) && file.write(bytes()) >= 0 && file.flush();
}

QByteArray cornerMarks(double x, double y, double height)
{
    // The blue square's lower edge lies 50 below the top of the box: with y 0 and height 792 it is
    // drawn at 742.
    return QStringLiteral("1 0 0 rg %1 %2 50 50 re f 0 0 1 rg %1 %3 50 50 re f")
        .arg(x)
        .arg(y)
        .arg(y + height - 50)
        .toLatin1();
}
