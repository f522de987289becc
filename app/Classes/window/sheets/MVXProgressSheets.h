#pragma once

#include <QObject>
#include <QPointer>

#include <array>

class QDialog;
class QProgressBar;
class QWidget;
namespace platform {
struct Notification;
} // namespace platform

// The progress sheets of a document window while pictures come in for its
// document: downloads of image links, exports from Lightroom and downloads
// from Flickr, one family each. Each family follows its Begin, Progress and
// End notifications posted with the document as object: Begin shows the
// family's sheet, modal to the window; Progress sets its bar to the
// notification's "progress" (0 to 1; none reads 0); End closes it.
//
// Several runs of one family may overlap (two links dropped one after the
// other): the family keeps one sheet, shown from the first Begin until the
// last End. An End without a Begin changes nothing. The user cannot close a
// sheet; its run does.
//
// The notifications are delivered on the GUI thread in the order they were
// posted (the download threads queue their posts there). GUI thread only.
class MVXProgressSheets final : public QObject
{
    Q_OBJECT

public:
    enum class Family { ImageDownload, LightroomImport, FlickrDownload };
    static constexpr std::array<Family, 3> families{Family::ImageDownload, Family::LightroomImport,
                                                    Family::FlickrDownload};

    // Observes the notifications of `document` for `window`, whose sheets
    // these are; both must outlive this object.
    MVXProgressSheets(QWidget *window, const QObject *document);
    ~MVXProgressSheets() override;

    // The family's sheet and its bar, which the window keeps for its whole life.
    QDialog *sheet(Family family) const;
    QProgressBar *indicator(Family family) const;
    // The bar's value, 0 to 1.
    double progress(Family family) const;

private:
    struct Sheet
    {
        QPointer<QDialog> dialog;
        QPointer<QProgressBar> bar;
        int running = 0;
    };

    void makeSheet(Family family, const QString &title, const QString &message);
    void begin(Family family);
    void setProgress(Family family, const platform::Notification &notification);
    void end(Family family);
    Sheet &sheetOf(Family family) { return _sheets[std::size_t(family)]; }
    const Sheet &sheetOf(Family family) const { return _sheets[std::size_t(family)]; }

    QWidget *_window;
    std::array<Sheet, 3> _sheets;
};
