#pragma once

// Reads an IVEC job stream back as the printer would, for tests: the XML
// command documents one after the other, each SendData followed by exactly its
// announced number of page bytes, and every page's raster rows decompressed
// plane by plane (red, green, blue) with the stand-in compressor's row format.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace ivectest {

struct IvecParameter
{
    QString name;
    QString text;
    QMap<QString, QString> attributes;
};

struct IvecDocument
{
    QByteArray bytes;       // the serialised document as sent
    QString version;        // of the XML declaration
    QString encoding;
    bool standaloneText = false; // the bytes contain "standalone"
    QMap<QString, QString> rootAttributes;
    QString operation;
    QString service;
    QList<IvecParameter> parameters;

    QString value(const QString &name) const;
    QStringList parameterNames() const;
};

struct IvecPage
{
    QByteArray resolution; // digits of ESC *t#R
    // planes[plane][row], each row `rowBytes` long.
    std::vector<std::vector<std::vector<uint8_t>>> planes{3};
    std::vector<bool> seededRows; // per row: decompressed against the row above

    size_t rowCount() const { return planes[0].size(); }
};

struct IvecStream
{
    std::vector<IvecDocument> documents;
    std::vector<IvecPage> pages;
    std::string error; // empty when the whole stream decoded

    bool ok() const { return error.empty(); }
    QStringList operations() const;
};

class IvecStreamDecoder
{
public:
    static IvecStream decode(const QByteArray &stream, size_t rowBytes);
    // One command document alone; false when it is not well-formed XML.
    static bool decodeDocument(const QByteArray &bytes, IvecDocument &document);
    // One page's data (prologue, rows, epilogue).
    static bool decodePage(const QByteArray &data, size_t rowBytes, IvecPage &page, std::string &error);
    // One compressed row of the stand-in's format; `row` holds the seed on entry.
    static bool decompressRow(const uint8_t *data, size_t length, std::vector<uint8_t> &row, bool &seeded,
                              std::string &error);
};

} // namespace ivectest
