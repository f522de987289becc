#pragma once

#include "editing/MVXPaletteServices.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <array>

class MVXCanvasSelection;
class MVXEditingCanvas;
class MVXImage;
class MVXMeasurementUtils;
class QLabel;

namespace platform {
class NotificationCenter;
}

// The image information pane of a document window's left sidebar: file name
// and kind, dates, file size, colour model and profile, camera settings and
// the pixel size, resolution and print size of one picture, read-only.
//
// It shows the picture of the canvas's current cell, else of the cell
// selected last (a cell showing the placeholder of a missing file, or no
// picture, keeps what is shown; an empty selection empties the pane), or the
// picture chosen in the media browser (MVXImageBrowserObjectSelectedNotification),
// and fills itself again on MVXImageInfoRefreshNotification (a profile was
// assigned) and when the user's unit changes. Every value comes from outside files and is shown as
// plain text, elided when too long; values of the wrong type are skipped.
// GUI thread only.
class MVXImageInfoViewController final : public QWidget
{
    Q_OBJECT

public:
    enum class Field {
        Name,
        FileFormat,
        Captured,
        Modified,
        FileSize,
        ColorModel,
        Profile,
        FocalLength,
        Aperture,
        ShutterSpeed,
        Sensitivity,
        ImageSize,
        ImageSizeInMM,
        Resolution,
    };
    static constexpr int kFieldCount = int(Field::Resolution) + 1;

    // Key of the represented object under which a canvas cell's picture is kept.
    static inline const QString kImageKey = QStringLiteral("image");

    // Listens on the services' notification centre and shows lengths in
    // their units.
    explicit MVXImageInfoViewController(const MVXPaletteServices &services, QWidget *parent = nullptr);
    ~MVXImageInfoViewController() override;

    // The sender of the browser and refresh notifications listened to; not
    // owned (nullptr: none).
    QObject *document() const { return _document; }
    void setDocument(QObject *document);
    // The canvas's selection followed; not owned (nullptr: none).
    void setSelection(MVXCanvasSelection *selection);
    // Follows the document and the selection of `canvas` (nullptr: none).
    void setCanvas(MVXEditingCanvas *canvas);
    void unsetCanvas() { setCanvas(nullptr); }

    // What the pane shows: {kImageKey: an MVXImage} for a canvas cell, the
    // media browser's user info (MVXMetaDictKey, MVXURLKey), or nothing (an
    // empty map). A different object empties the pane and fills it anew.
    QVariantMap representedObject() const { return _representedObject; }
    void setRepresentedObject(const QVariantMap &object);

    // The sources: the canvas's selection changed; the media browser's
    // selection (no user info empties).
    void selectionChanged();
    void imageBrowserSelected(const QVariantMap &userInfo);

    // Writes the fields from the represented object; a field whose data is
    // missing keeps its content. Nothing without a represented object.
    void refreshData();
    // Empties every field.
    void clearData();

    QLabel *field(Field which) const { return _fields[std::size_t(which)]; }

    // The display name of a file kind by its extension (any case); empty
    // for an unknown one.
    static QString filetypeForExtension(const QString &extension);
    // A date in the Exif form "yyyy:MM:dd HH:mm:ss" (local time) printed by
    // formatDate(); empty when the text is not exactly in that form.
    static QString formatDateFromMetaString(const QString &text);
    // Long date and time with seconds in the user's locale.
    static QString formatDate(const QDateTime &date);

    // Colours of the profile line: a profile assigned in the document, the
    // file's own, none.
    static QColor assignedProfileColor() { return QColor(0, 0, 255); }
    static QColor embeddedProfileColor() { return QColor(0, 0, 0); }
    static QColor missingProfileColor() { return QColor(255, 0, 0); }

private:
    void setField(Field which, const QString &text);
    void setProfile(const QString &text, const QColor &color);
    void listen();

    platform::NotificationCenter &_center;
    const MVXMeasurementUtils &_units;
    QPointer<QObject> _document;
    QPointer<MVXCanvasSelection> _selection;
    QVariantMap _representedObject;
    // The represented cell's picture; null once it has gone.
    QPointer<MVXImage> _image;
    std::array<QLabel *, kFieldCount> _fields{};
};
