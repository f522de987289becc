// libFuzzer entry: bytes from outside as a PDF file placed in a document. It is opened as the
// image source opens it (qpdf reads the page boxes, rotations, labels and the page tree's media
// box; QtPdf loads it), and every page is asked for its geometry, label and properties.
#include "document/pdf/MVXPDFDocument.h"

#include "FuzzSupport.h"
#include "PdfFixture.h"

#include <QTransform>
#include <QUrl>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

fuzz::Folder *folder = nullptr;

QList<QByteArray> seeds()
{
    PdfFixture plain;
    plain.pages = QList<PdfFixturePage>(2);
    plain.pages[1].cropBox = "[0 0 300 400]";
    plain.pages[1].rotate = "90";
    plain.pages[0].content = cornerMarks(0, 0, 792);
    plain.treeMediaBox = "[0 0 595 842]";
    PdfFixture labelled;
    labelled.pages = QList<PdfFixturePage>(5);
    labelled.pageLabels = "<< /Nums [0 << /S /r >> 2 << /P (A-) /S /A /St 3 >> 4 << /S /R /St 1999 >>] >>";
    labelled.info = "<< /Title (Annual report) /Author <FEFF00C5006B0065> /CreationDate (D:20240131123000Z) >>";
    // Found by exploring: a page tree that lists itself among its kids once
    // kept the renderer busy for ever.
    PdfFixture looping;
    looping.pages = QList<PdfFixturePage>(1);
    looping.treeListsItself = true;
    return {plain.bytes(), labelled.bytes(), looping.bytes()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp(seeds);
    folder = new fuzz::Folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = folder->holdOnly(QStringLiteral("input.pdf"), fuzz::bytesOf(data, size));
    if (path.isEmpty())
        return 0;
    const MVXPDFDocument document(QUrl::fromLocalFile(path));
    (void)document.propertiesForDocument();
    // A damaged page tree may claim many pages: a few show whether each reads.
    for (quint64 index = 0; index < std::min<quint64>(document.pageCount(), 16); ++index) {
        const auto page = document.pageAtIndex(index);
        (void)page->label();
        (void)page->properties();
        for (const auto box : {MVXPDFPage::Box::MediaBox, MVXPDFPage::Box::CropBox})
            (void)page->transformForSize(page->sizeForBox(box));
    }
    return 0;
}
