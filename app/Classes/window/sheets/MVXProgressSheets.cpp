/*
 * Turns Begin, Progress and End notifications into one modal progress sheet for each family of
 * runs. The constructor builds the sheets before it observes, so a notification finds its sheet in
 * place. A counter for each family decides when the sheet opens and closes, and Progress only
 * moves the bar.
 */
#include "window/sheets/MVXProgressSheets.h"

#include "media/downloads/MVXDownloadThread.h"
#include "widgets/import/MVXModalResponse.h"
#include "window/lightroom/MVXLightroomImporter.h"

#include "platform/NotificationCenter.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Steps of the bar between 0 and 1.
constexpr int kBarSteps = 1000;

// A sheet its run ends: neither Escape nor the window's close button ends it.
class RunProgressSheet final : public QDialog
{
public:
    using QDialog::QDialog;
    // Escape reaches a dialog through reject(). The done() call in end() does not pass through
    // here, so the run can still close its sheet.
    void reject() override {}

protected:
    // An ignored close event leaves the sheet open.
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

struct FamilyNames
{
    QString begin, progress, end;
};

FamilyNames namesOf(MVXProgressSheets::Family family)
{
    using Family = MVXProgressSheets::Family;
    switch (family) {
    case Family::ImageDownload:
        return {MVXDownloadThread::MVXDownloadingImagesBegin, MVXDownloadThread::MVXDownloadingImagesProgress,
                MVXDownloadThread::MVXDownloadingImagesEnd};
    case Family::LightroomImport:
        return {MVXLightroomImportBegin, MVXLightroomImportProgress, MVXLightroomImportEnd};
    case Family::FlickrDownload:
        break;
    }
    // Flickr leaves the switch by its break and is answered here, so every path returns a set of
    // names.
    return {MVXDownloadThread::MVXFlickrDownloadingImagesBegin, MVXDownloadThread::MVXFlickrDownloadingImagesProgress,
            MVXDownloadThread::MVXFlickrDownloadingImagesEnd};
}

} // namespace

MVXProgressSheets::MVXProgressSheets(QWidget *window, const QObject *document) : QObject(window), _window(window)
{
    makeSheet(Family::ImageDownload, tr("Image Download"), tr("Downloading images…"));
    makeSheet(Family::LightroomImport, tr("Lightroom Export"), tr("Exporting images from Lightroom…"));
    makeSheet(Family::FlickrDownload, tr("Flickr Download"), tr("Downloading images from Flickr…"));

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    for (const Family family : families) {
        const FamilyNames names = namesOf(family);
        // The document is the sender filter: runs of other documents do not reach these sheets.
        // The family is captured by value because the loop variable ends with each pass.
        center.addObserver(this, names.begin, document, [this, family](const platform::Notification &) { begin(family); });
        center.addObserver(this, names.progress, document,
                           [this, family](const platform::Notification &notification) { setProgress(family, notification); });
        center.addObserver(this, names.end, document, [this, family](const platform::Notification &) { end(family); });
    }
}

MVXProgressSheets::~MVXProgressSheets()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void MVXProgressSheets::makeSheet(Family family, const QString &title, const QString &message)
{
    // The window owns the dialog as its parent, and the dialog owns its label and bar.
    auto *dialog = new RunProgressSheet(_window);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto *layout = new QVBoxLayout(dialog);
    auto *label = new QLabel(message, dialog);
    layout->addWidget(label);
    auto *bar = new QProgressBar(dialog);
    bar->setRange(0, kBarSteps);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setMinimumWidth(300);
    layout->addWidget(bar);
    sheetOf(family) = {dialog, bar, 0};
}

QDialog *MVXProgressSheets::sheet(Family family) const
{
    return sheetOf(family).dialog;
}

QProgressBar *MVXProgressSheets::indicator(Family family) const
{
    return sheetOf(family).bar;
}

double MVXProgressSheets::progress(Family family) const
{
    const QProgressBar *bar = indicator(family);
    // A bar value of 250 reads as 0.25; a bar that is gone reads as 0.
    return bar ? double(bar->value()) / kBarSteps : 0;
}

void MVXProgressSheets::begin(Family family)
{
    Sheet &sheet = sheetOf(family);
    // open() returns at once, so later notifications still arrive. A second overlapping run raises
    // the count to 2 and opens nothing.
    if (++sheet.running == 1 && sheet.dialog)
        sheet.dialog->open();
}

void MVXProgressSheets::setProgress(Family family, const platform::Notification &notification)
{
    const double fraction = notification.userInfo.value(QStringLiteral("progress")).toDouble();
    // The fraction is clamped before it is scaled: 0.4567 sets 457, and 1.2 sets 1000.
    if (QProgressBar *bar = indicator(family))
        bar->setValue(qRound(qBound(0.0, fraction, 1.0) * kBarSteps));
}

void MVXProgressSheets::end(Family family)
{
    Sheet &sheet = sheetOf(family);
    // Without this check a stray End would take the count to -1, and the next Begin would reach 0
    // and not open the sheet.
    if (sheet.running == 0)
        return;
    // With two runs the first End leaves 1 and the sheet stays; the second reaches 0 and closes
    // it.
    if (--sheet.running == 0 && sheet.dialog)
        sheet.dialog->done(MVXModalResponseStop);
}
