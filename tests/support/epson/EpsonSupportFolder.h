#pragma once

#include <QString>
#include <QTemporaryDir>

// A support folder in a temporary directory, with a "Plugins" folder into which
// tests install the stand-in halftone plug-ins under the names their printer
// definitions use.
class EpsonSupportFolder
{
public:
    // Full32 is the full stand-in built as 32-bit code (see ServiceProcess::runs32Bit()).
    enum class Standin { Full, NoCalib, NoPageEx, Full32 };

    EpsonSupportFolder();

    QString path() const { return _dir.path(); }
    QString pluginsPath() const { return _dir.path() + QStringLiteral("/Plugins"); }
    // Copies the stand-in to Plugins/`name`; false when the copy failed.
    bool install(const QString &name, Standin standin = Standin::Full) const;

    static QString standinPath(Standin standin);

private:
    QTemporaryDir _dir;
};
