#include "NotificationRecorder.h"
#include "P800WindowsTest.h"

#include "document/image/MVXImage.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "editing/MVXWindowActions.h"
#include "media/downloads/MVXDownloadThread.h"
#include "printpanel/palette/MVXPrintPaletteLayout.h"
#include "printpanel/palette/MVXPrintViewController.h"
#include "printpanel/settings/MVXPrintSettings.h"
#include "views/cells/MVXCellNotifications.h"
#include "widgets/accordion/MVXAccordionSheetController.h"
#include "widgets/accordion/MVXAccordionViewController.h"
#include "widgets/controls/MVXViewAnimator.h"
#include "window/handoff/MVXPhotoshopHandoff.h"
#include "window/mainwindow/MVXMainWindowController.h"
#include "window/mainwindow/MVXMainWindowSidebars.h"

#include "platform/NotificationCenter.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class WindowWiringTest : public P800WindowsTest
{
protected:
    // Ends the accordion's and the palette's animations.
    void finishAnimations(MVXPrintViewController *palette)
    {
        MVXViewAnimator::shared().finishAll();
        palette->paletteLayout().finishAnimation();
        windows.settle();
        MVXViewAnimator::shared().finishAll();
        windows.settle();
    }
};

} // namespace

// The print palette is the accordion's last sheet, open at first; shown
// with its advanced settings, its sheet grows by them. A link dropped on
// the page shows the download sheet over the window with its bar.
TEST_F(WindowWiringTest, ThePrintPaletteInTheAccordionAndADownloadSheet)
{
    MVXMainWindowController *window = windows.newWindow();
    ASSERT_TRUE(window);
    MVXPrintViewController *palette = window->printPalette();
    ASSERT_TRUE(palette);
    MVXAccordionSheetController *sheet = window->accordion()->sheetFor(palette);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(window->accordion()->sheetControllers().last(), sheet);
    EXPECT_TRUE(sheet->isAncestorOf(palette)) << "nowhere else in the window";
    EXPECT_EQ(sheet->title(), QStringLiteral("Print"));
    finishAnimations(palette);
    ASSERT_TRUE(sheet->isOpened());
    const int basic = palette->height();
    EXPECT_EQ(sheet->height(), MVXAccordionSheetController::titleBarHeight + basic);

    palette->advancedSettingsButton()->click();
    finishAnimations(palette);
    const int advanced = palette->height();
    EXPECT_GT(advanced, basic);
    EXPECT_EQ(sheet->height(), MVXAccordionSheetController::titleBarHeight + advanced);
    EXPECT_TRUE(palette->renderingIntentPopUp()->isVisible());

    QObject *document = window->canvas()->document();
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.post(MVXDownloadThread::MVXDownloadingImagesBegin, document);
    center.post(MVXDownloadThread::MVXDownloadingImagesProgress, document, {{"progress", 0.4f}});
    windows.settle();
    QDialog *download = nullptr;
    for (QDialog *dialog : window->findChildren<QDialog *>())
        if (dialog->isVisible())
            download = dialog;
    ASSERT_TRUE(download) << "the download sheet is up";
    QProgressBar *bar = download->findChild<QProgressBar *>();
    ASSERT_TRUE(bar);

    // The bar's probe: filled at a fifth of its width, empty at four fifths.
    const QImage barShot = bar->grab().toImage();
    const int y = barShot.height() / 2;
    const QColor filled = barShot.pixelColor(barShot.width() / 5, y);
    const QColor empty = barShot.pixelColor(barShot.width() * 4 / 5, y);
    EXPECT_NE(filled, empty);
    EXPECT_EQ(barShot.pixelColor(barShot.width() * 3 / 10, y), filled);

    QImage shot = window->grab().toImage();
    {
        QPainter painter(&shot);
        painter.drawImage(download->geometry().topLeft() - window->geometry().topLeft(), download->grab().toImage());
    }
    shot.save(QStringLiteral(FOLVIO_TEST_OUTPUT_DIR "/window_print_palette_download.png"));

    center.post(MVXDownloadThread::MVXDownloadingImagesEnd, document);
    windows.settle();
    EXPECT_FALSE(download->isVisible());
}

// A new window's column opens at its top, whichever sheets the last window
// left open; a sheet opened in a column scrolled past it shows its title bar,
// and the column stands where its scroll bar says.
TEST_F(WindowWiringTest, TheColumnShowsItsTopAndTheSheetsTheUserOpens)
{
    MVXMainWindowController *first = windows.newWindow();
    ASSERT_TRUE(first);
    first->accordion()->sheetControllers().first()->accordionButtonPressed();
    finishAnimations(first->printPalette());
    ASSERT_TRUE(first->accordion()->sheetControllers().first()->isOpened());

    MVXMainWindowController *window = windows.newWindow();
    ASSERT_TRUE(window);
    finishAnimations(window->printPalette());
    MVXAccordionViewController *column = window->accordion();
    const auto titleBarShown = [column](const MVXAccordionSheetController *sheet) {
        const QRect bar(sheet->mapTo(column->viewport(), QPoint(0, 0)),
                        QSize(sheet->width(), MVXAccordionSheetController::titleBarHeight));
        return column->viewport()->rect().contains(bar);
    };
    QScrollBar *scroller = column->verticalScrollBar();
    ASSERT_GT(scroller->maximum(), 0) << "a column taller than its view";
    EXPECT_EQ(scroller->value(), 0);
    EXPECT_TRUE(titleBarShown(column->sheetControllers().first()));

    // A short window: the Page overview's title bar goes above the view.
    window->window()->resize(window->window()->width(), 500);
    windows.settle();
    scroller->setValue(scroller->maximum());
    MVXAccordionSheetController *overview = column->sheetControllers().at(1);
    ASSERT_FALSE(titleBarShown(overview)) << "scrolled past it";
    overview->accordionButtonPressed();
    finishAnimations(window->printPalette());
    ASSERT_TRUE(overview->isOpened());
    EXPECT_TRUE(titleBarShown(overview)) << scroller->value();
    EXPECT_EQ(column->widget()->y(), -scroller->value()) << "the column stands where its scroll bar says";
}

// In the right sidebar's width every label, check box and radio button of
// the print palette shows its whole text and every pop-up has room for its
// shortest form, the advanced settings included: long pop-up items must not
// squeeze the labels beside them away.
TEST_F(WindowWiringTest, ThePrintPalettesControlsShowTheirWholeText)
{
    MVXMainWindowController *window = windows.newWindow();
    ASSERT_TRUE(window);
    MVXPrintViewController *palette = window->printPalette();
    ASSERT_TRUE(palette);
    finishAnimations(palette);
    palette->advancedSettingsButton()->click();
    finishAnimations(palette);

    QStringList texts;
    for (QWidget *control : palette->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(palette))
            continue;
        if (auto *label = qobject_cast<QLabel *>(control); label && !label->text().isEmpty()) {
            texts << label->text();
            EXPECT_GE(label->width(), label->sizeHint().width()) << qPrintable(label->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(control);
                   button && !button->text().isEmpty() && !qobject_cast<QPushButton *>(button)) {
            texts << button->text();
            EXPECT_GE(button->width(), button->sizeHint().width()) << qPrintable(button->text());
        } else if (auto *popUp = qobject_cast<QComboBox *>(control)) {
            EXPECT_GE(popUp->width(), popUp->minimumSizeHint().width()) << qPrintable(popUp->objectName());
        }
    }
    for (const char *text : {"Paper Source:", "Rendering Intent:", "Black Point Compensation", "Crop Marks:"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
    EXPECT_LE(palette->width(), window->accordion()->width());
}

// View ▸ Soft Proof: checked while on; another quality while it is on shows
// the pictures through the new profile.
TEST_F(WindowWiringTest, SoftProofFollowsThePrintQuality)
{
    MVXMainWindowController *window = windows.newWindow();
    ASSERT_TRUE(window);
    MVXPrintViewController *palette = window->printPalette();
    choose(palette->printerPopUp(), QStringLiteral("Studio P800 - Photo Black"));
    choose(palette->paperStockPopUp(), QStringLiteral("Epson Velvet Fine Art"));
    MVXDocument *document = window->canvas()->document();
    EXPECT_TRUE(palette->settings().selectedICCProfile().isEmpty()) << "a media without a profile";

    NotificationRecorder recorder(MVXSoftProofChangeNotification, window);
    QAction *softProof = window->actions().action(MVXCommand::ToggleSoftProof);
    ASSERT_TRUE(softProof);
    EXPECT_TRUE(window->actions().trigger(MVXCommand::ToggleSoftProof));
    window->validateMenus();
    EXPECT_TRUE(softProof->isChecked());
    EXPECT_TRUE(document->isSoftProof());
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_TRUE(recorder.last().userInfo.value("softProofState").toBool());

    choose(palette->paperStockPopUp(), QStringLiteral("Epson Premium Glossy"));
    ASSERT_FALSE(palette->settings().selectedICCProfile().isEmpty());
    EXPECT_EQ(document->outputColorSpace(), palette->settings().selectedICCProfile());
    EXPECT_GE(recorder.count(), 2);
    EXPECT_TRUE(recorder.last().userInfo.value("softProofState").toBool());
}

// Two windows and three files handed over: the window made first takes all
// three after the files taken before; the other adds nothing.
TEST_F(WindowWiringTest, HandedOverFilesGoIntoTheFirstWindowsDocument)
{
    QTemporaryDir folder;
    QStringList paths;
    for (const int width : {301, 302, 303}) {
        QImage picture(width, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        paths << folder.filePath(QStringLiteral("temp_%1.png").arg(width));
        ASSERT_TRUE(picture.save(paths.last()));
    }
    MVXMainWindowController *first = windows.newWindow();
    MVXMainWindowController *second = windows.newWindow();
    ASSERT_TRUE(first && second);

    MVXPhotoshopHandoff::shared().handOver(paths);
    windows.settle();
    QList<qint64> widths;
    for (const MVXImage *image : first->canvas()->document()->currentSection()->images())
        widths << image->width();
    EXPECT_EQ(widths, (QList<qint64>{301, 302, 303}));
    EXPECT_TRUE(second->canvas()->document()->currentSection()->images().isEmpty());
}

// The image information pane has one command: the View menu's item and the
// button under the left sidebar are the same action.
TEST_F(WindowWiringTest, TheImageInformationButtonIsTheViewCommand)
{
    MVXMainWindowController *window = windows.newWindow();
    ASSERT_TRUE(window);
    QAction *command = window->actions().action(MVXCommand::ToggleImageInformation);
    ASSERT_TRUE(command);
    EXPECT_EQ(window->sidebars()->toggleImagePropertiesButton()->defaultAction(), command);
    QList<QAction *> items;
    for (const QAction *menu : window->menuBar()->actions())
        if (menu->menu())
            items << menu->menu()->actions();
    EXPECT_EQ(items.count(command), 1) << "one item in the menus";
}
