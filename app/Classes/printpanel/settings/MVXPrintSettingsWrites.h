#pragma once

#include <QString>
#include <QVariant>

// How the print settings and their parts change the document's print info:
// under the settings' rules for writing, one named undo step, and changed()
// held until the outermost change of the settings is done. GUI thread only.
class MVXPrintSettingsWrites
{
public:
    // Writes `value` under the print-info attribute `key` unless it is stored
    // already, writes are held (start-up), or undo or redo is restoring the
    // print info.
    virtual void writePrintInfo(const QString &key, const QVariant &value) = 0;
    // Names the undo step of the writes made since the last naming.
    virtual void setPrintInfoUndoAction() = 0;
    // A change of the settings from outside begins or ends; see
    // MVXPrintSettingsChangeBatch.
    virtual void beginChange() = 0;
    virtual void endChange() = 0;

protected:
    ~MVXPrintSettingsWrites() = default;
};

// Opened by every change of the settings from outside: changed() goes out
// once, when the outermost change is done and the settings are whole again.
class MVXPrintSettingsChangeBatch
{
public:
    explicit MVXPrintSettingsChangeBatch(MVXPrintSettingsWrites &writes) : _writes(writes) { _writes.beginChange(); }
    ~MVXPrintSettingsChangeBatch() { _writes.endChange(); }
    MVXPrintSettingsChangeBatch(const MVXPrintSettingsChangeBatch &) = delete;
    MVXPrintSettingsChangeBatch &operator=(const MVXPrintSettingsChangeBatch &) = delete;

private:
    MVXPrintSettingsWrites &_writes;
};
