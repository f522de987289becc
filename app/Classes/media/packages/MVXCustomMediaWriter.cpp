/*
 * Produces a media XML that holds one custom media entry, either as a new document or by streaming
 * an existing one from reader to writer. While copying, it tracks the element depth, leaves out
 * the root's first child of the same name and writes the new entry just before the root closes.
 * The output gathers in a local buffer that is returned only when the whole input was read without
 * error, so a failure part way gives an error and no partial document.
 */
#include "MVXCustomMediaWriter.h"

#include "printers/media/MVXPrintMedia.h"
#include "printers/support/MVXXmlText.h"

#include "platform/XmlAttributeLimit.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The maker's printer-data namespaces, declared on a new document's root.
const QString kNamespaceBase = QStringLiteral("http://www.kaleth.com/printerData");

// Code 1 stands for an existing document that cannot be taken over; names that XML cannot carry
// are reported with code 2.
platform::Error malformed(const QString &why)
{
    return {MVXMediaPackageErrorDomain, 1, QStringLiteral("The media description cannot be rewritten: %1").arg(why)};
}

// Bundles the arguments of write() by reference, so it must not outlive that call.
struct Entry
{
    const MVXPrintMedia &media;
    MVXMediaOptions::Family family;
    const QString &inkSet;
    const QList<MVXCustomMediaWriter::Profile> &profiles;
};

void writeEntry(QXmlStreamWriter &out, const Entry &entry)
{
    const MVXPrintMedia &media = entry.media;
    out.writeStartElement("inherited-media-type");
    out.writeAttribute("name", media.mediaName());
    out.writeAttribute("inherited-from", media.baseMediaName());
    out.writeAttribute("inheritable", "false");
    out.writeAttribute("deletable", "true");
    out.writeStartElement("title");
    out.writeCDATA(media.mediaName());
    out.writeEndElement();
    for (const auto &profile : entry.profiles) {
        out.writeStartElement("quality-settings");
        out.writeAttribute("name", profile.quality);
        out.writeStartElement("color-profiles");
        // An empty element needs no end call, yet the attributes that follow still belong to it.
        // The two end calls below close color-profiles and quality-settings.
        out.writeEmptyElement("color-profile");
        out.writeAttribute("colorspace", "rgb");
        out.writeAttribute("ink-set", entry.inkSet);
        out.writeAttribute("file", profile.fileName);
        out.writeEndElement();
        out.writeEndElement();
    }
    out.writeStartElement("media-options");
    const QVariantMap options = media.mediaOptions();
    for (const auto &option : MVXMediaOptions::all()) {
        // An option absent from the media's dictionary reads as its default and is therefore left
        // out of the XML, just like one set to the default.
        const qint64 value = options.value(QLatin1String(option.key), option.defaultValue).toLongLong();
        if (option.isWrittenFor(entry.family) && value != option.defaultValue) {
            out.writeEmptyElement(QLatin1String(option.element));
            out.writeAttribute("value", QString::number(value));
        }
    }
    out.writeEndElement();
    out.writeEndElement();
}

void writeNewDocument(QXmlStreamWriter &out, const Entry &entry)
{
    out.writeStartDocument("1.0");
    out.writeStartElement("media-types");
    out.writeAttribute("xmlns", kNamespaceBase);
    out.writeAttribute("xmlns:epson", kNamespaceBase + "/epson");
    out.writeAttribute("xmlns:MorvaneImaging", kNamespaceBase + "/media");
    out.writeAttribute("xmlns:hp", kNamespaceBase + "/hp");
    out.writeAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    writeEntry(out, entry);
    out.writeEndElement();
    out.writeEndDocument();
}

} // namespace

platform::Result<QByteArray> MVXCustomMediaWriter::write(const QByteArray &existing, const MVXPrintMedia &media,
                                                         MVXMediaOptions::Family family, const QString &inkSet,
                                                         const QList<Profile> &profiles)
{
    // A name XML cannot carry would leave a media XML that no reader takes,
    // losing every custom media of the printer.
    for (const QString &name : {media.mediaName(), media.baseMediaName(), inkSet}) {
        if (!MVXXmlText::isWellFormed(name))
            return platform::Error{MVXMediaPackageErrorDomain, 2,
                                   QStringLiteral("The media name \"%1\" holds characters a media description cannot hold")
                                       .arg(MVXXmlText::wellFormed(name))};
    }
    const Entry entry{media, family, inkSet, profiles};
    QByteArray result;
    QXmlStreamWriter out(&result);
    out.setAutoFormatting(true);
    if (existing.isEmpty()) {
        writeNewDocument(out, entry);
        return result;
    }

    // Runs over the whole input before the stream reader sees it, so an element with too many
    // attributes is refused before parsing starts.
    if (const platform::Result<void> checked = platform::checkXmlAttributeCounts(existing); !checked)
        return malformed(checked.error().description);
    QXmlStreamReader in(existing);
    // Without namespace processing, prefixed names and xmlns declarations come through as plain
    // names and attributes and are copied as they stand.
    in.setNamespaceProcessing(false);
    int depth = 0;
    bool replaced = false;
    while (!in.atEnd()) {
        const auto token = in.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
            return malformed(QStringLiteral("it declares a document type"));
        case QXmlStreamReader::StartElement:
            if (depth == 0 && in.qualifiedName() != u"media-types")
                return malformed(QStringLiteral("its root is not media-types"));
            // Depth 1 means a direct child of the root; an element of the same name deeper down is
            // copied. Once one child has been replaced, later children of that name are copied
            // too.
            if (depth == 1 && !replaced && in.attributes().value(QLatin1String("name")) == media.mediaName()) {
                replaced = true;
                // This reads up to the child's own end tag, so `depth` must not be raised for it.
                // The `continue` goes on with the loop and keeps that end tag from being written.
                in.skipCurrentElement();
                continue;
            }
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            // Depth falls to 0 at the root's end tag, which is written after this switch, so the
            // entry lands inside the root as its last child. A root without children works as
            // well, since the reader reports a start and an end for it.
            if (--depth == 0)
                writeEntry(out, entry);
            break;
        case QXmlStreamReader::Characters:
            // The writer indents on its own; the old indentation would double it.
            if (in.isWhitespace())
                continue;
            break;
        case QXmlStreamReader::Invalid:
            return malformed(in.errorString());
        default:
            break;
        }
        out.writeCurrentToken(in);
    }
    // An error met inside skipCurrentElement() ends the loop without passing through the Invalid
    // case, so it has to be caught here.
    if (in.hasError())
        return malformed(in.errorString());
    return result;
}
