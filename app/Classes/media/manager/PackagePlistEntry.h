#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// One entry of a package list (the server's or the installed one), kept as
// the dictionary it was read from, with readers for its values.
class PackagePlistEntry
{
public:
    explicit PackagePlistEntry(const QVariantMap &dictionary) : _plistDict(dictionary) {}
    static PackagePlistEntry entryWithDictionary(const QVariantMap &dictionary) { return PackagePlistEntry(dictionary); }
    // An entry of a package the program found or was given without a list:
    // identifier and name `name`, version 1.
    static PackagePlistEntry entryWithName(const QString &name);

    const QVariantMap &plistDict() const { return _plistDict; }
    QString name() const { return _plistDict.value("name").toString(); }
    QString identifier() const { return _plistDict.value("id").toString(); }
    QVariant version() const { return _plistDict.value("version"); }
    QString mediaSubpath() const { return _plistDict.value("media").toString(); }
    QString zipFilename() const { return _plistDict.value("zip").toString(); }
    QString description() const { return name(); }

private:
    QVariantMap _plistDict;
};
