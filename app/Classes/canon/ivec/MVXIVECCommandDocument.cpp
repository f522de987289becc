/*
 * Serialises one command into XML bytes: build() opens the nested elements, writes the parameters
 * through writeParameter() in list order, then closes everything and returns the bytes. Nothing is
 * kept between calls, so the result depends on the arguments and the build settings alone.
 */
#include "MVXIVECCommandDocument.h"

#include "canon/MVXCanonBuildSettings.h"
#include "printers/support/MVXXmlText.h"

#include <QXmlStreamWriter>

namespace {

void writeParameter(QXmlStreamWriter &writer, const MVXIVECCommandDocument::Parameter &parameter)
{
    writer.writeStartElement(parameter.name);
    for (const auto &[name, value] : parameter.attributes)
        writer.writeAttribute(name, MVXXmlText::wellFormed(value));
    // Job, user and media names may hold what XML cannot carry.
    const QString text = MVXXmlText::wellFormed(parameter.text);
    // The cdata flag wins over emptiness: an empty CDATA text still writes a section, while an
    // empty plain text writes no characters at all.
    if (parameter.cdata)
        writer.writeCDATA(text);
    else if (!text.isEmpty())
        writer.writeCharacters(text);
    writer.writeEndElement();
}

} // namespace

QByteArray MVXIVECCommandDocument::build(const QString &operation, const QString &service,
                                         const QList<Parameter> &parameters, Form form)
{
    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.setAutoFormatting(form == Form::Printed);
    writer.writeStartDocument(QStringLiteral("1.0"), false);
    writer.writeStartElement(QStringLiteral("cmd"));
    writer.writeAttribute(QStringLiteral("xmlns:ivec"), MVXCanonBuildSettings::ivecCommonNamespace());
    if (operation == QLatin1String("StartJob"))
        writer.writeAttribute(QStringLiteral("xmlns:vcn"), MVXCanonBuildSettings::ivecVendorNamespace());
    writer.writeStartElement(QStringLiteral("ivec:contents"));
    writer.writeTextElement(QStringLiteral("ivec:operation"), operation);
    writer.writeStartElement(QStringLiteral("ivec:param_set"));
    writer.writeAttribute(QStringLiteral("servicetype"), service);
    for (const Parameter &parameter : parameters)
        writeParameter(writer, parameter);
    // Closes the three elements still open, param_set, contents and cmd, so it must come before
    // the bytes are edited or returned.
    writer.writeEndDocument();
    if (form == Form::Printed)
        stripStandaloneAttribute(document);
    return document;
}

void MVXIVECCommandDocument::stripStandaloneAttribute(QByteArray &document)
{
    static const QByteArray standalone = QByteArrayLiteral("standalone=\"no\"");
    // In build()'s output the declaration comes first, so a job name holding the same text is left
    // alone.
    const qsizetype at = document.indexOf(standalone);
    if (at >= 0)
        document.remove(at, standalone.size());
}
