#pragma once

#include <QString>
#include <QStringView>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class QXmlStreamAttributes;

// Reads printer-definition XML into plain dictionaries: printers keyed by
// model name and aliases keyed by alias model name. One reader serves all
// files of one loading run; its tables and its current values (the paper
// source, margins, ink sets ... read last) carry over from file to file, so a
// paper source without its own default takes the default read last.
//
// Values: numbers are QVariant floats, integers qint32, hexadecimal values
// quint32, booleans bool, texts QString, sizes QSizeF, lists QVariantList,
// dictionaries QVariantMap. Lengths of paper sources are centimetres.
//
// The XML is read without namespace processing, so names are compared as
// written ("epson:htm", "xi:include"); a document with a document type
// declaration, or with an element of more attributes than any real one has,
// is a parse error, and "xi:include" is recorded, never followed.
// Definitions come from downloads: a parse error keeps what was complete
// before it, a missing required value skips the element it belongs to with a
// log line.
//
// Not thread-safe; one reader per loading run.
class MVXManagePrintingParsingDelegate
{
public:
    MVXManagePrintingParsingDelegate();
    ~MVXManagePrintingParsingDelegate();
    MVXManagePrintingParsingDelegate(const MVXManagePrintingParsingDelegate &) = delete;
    MVXManagePrintingParsingDelegate &operator=(const MVXManagePrintingParsingDelegate &) = delete;

    // Reads one definition document; `source` names it in log lines. False
    // when the document had a parse error (the tables keep what was read).
    bool parse(const QByteArray &xml, const QString &source);

    // Model name (as written, " Vio" included) to printer dictionary.
    const QVariantMap &parsedPrinters() const { return _printers; }
    // Alias model name to alias dictionary ("manufacturer", "model",
    // "base-model", and "xi:include" when the alias has one).
    const QVariantMap &parsedPrinterAliases() const { return _aliases; }

private:
    struct Current;

    void startElement(QStringView name, const QXmlStreamAttributes &attributes);
    void endElement(QStringView name);

    void startPrinter(const QXmlStreamAttributes &attributes);
    void endPrinter();
    void startAlias(const QXmlStreamAttributes &attributes);
    // {"manufacturer", "model"} of a printer or alias; nullopt (logged) when one is missing.
    std::optional<QVariantMap> identity(const QXmlStreamAttributes &attributes, const char *what) const;
    void include(const QXmlStreamAttributes &attributes);
    void startPaperSource(const QXmlStreamAttributes &attributes);
    void endPaperSource();
    void endDefault();
    void endBorderless();
    void margins(const QXmlStreamAttributes &attributes);
    void endExtension();
    void endInkSet();
    void optionsStart(QStringView name, const QXmlStreamAttributes &attributes);
    void startModule(const QXmlStreamAttributes &attributes);
    void endHtmConfig();
    void endInkSetData();
    bool modeStart(QStringView name, const QXmlStreamAttributes &attributes);
    bool modeEnd(QStringView name);
    bool prooferStart(QStringView name, const QXmlStreamAttributes &attributes);
    void endChartLayout();

    QVariantMap _printers;
    QVariantMap _aliases;
    std::unique_ptr<Current> _current;
    // The name of the element whose start tag came last (emptied per document).
    QString _lastStarted;
    // Character data of the text element that is open, if any.
    std::optional<QString> _text;
    QString _source;
};
