/*
 * Drives the document window's toolbar and checks which items exist, when they are enabled or
 * checked, and what a click does to the canvas, the document, the user defaults and the image
 * importer. Most tests open a window through the fixture, change something, call settle() so that
 * pending updates arrive, and then read the toolbar and the model. The current importer and the
 * user defaults are shared by the whole process, so tests that change them have to put them back.
 * The last test needs no document window and works on the file dialog itself.
 */
#include "DocumentWindowTest.h"

#include "canvas/MVXCanvasZoom.h"
#include "document/image/MVXImportedImage.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXWindowActions.h"
#include "panels/split/MVXSplitView.h"
#include "widgets/import/MVXImageImporter.h"
#include "window/mainwindow/MVXMainWindowSidebars.h"
#include "window/toolbar/MVXDocumentWindowToolbar.h"
#include "window/toolbar/MVXImageChooser.h"
#include "window/toolbar/MVXToolbarSegments.h"

#include "platform/UserDefaults.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>

#include <optional>

namespace {

// Keeps the paths it is given and finishes when the test says so.
class HeldImporter final : public MVXImageImporter
{
public:
    // Ignores the window and the imported callback, so no picture reaches the document, and leaves
    // `finished` uncalled, so the import stays under way until the test calls it.
    void processImagePaths(const QStringList &paths, QWidget *, const Imported &, const std::function<void()> &finished) override
    {
        given << paths;
        this->finished = finished;
    }

    // One entry for each call, so the size also tells how often the importer was asked.
    QList<QStringList> given;
    // Empty until the first call; calling it before then would throw.
    std::function<void()> finished;
};

class DocumentWindowToolbarTest : public DocumentWindowTest
{
protected:
    void TearDown() override
    {
        // A test may have installed an importer that lived on its own stack and is gone by now.
        // Resetting here also covers a test that an ASSERT ended early.
        MVXImageImporter::setCurrent(nullptr);
        DocumentWindowTest::TearDown();
        forgetDocumentWindowState();
    }
    // Null when the identifier has no item, or when its item is not a button; qobject_cast passes
    // null through.
    static QAbstractButton *button(MVXMainWindowController *window, const QString &identifier)
    {
        return qobject_cast<QAbstractButton *>(window->toolbar()->item(identifier));
    }
    // A missing item counts as not enabled.
    bool enabled(MVXMainWindowController *window, const QString &identifier)
    {
        // Validation comes first, so the answer reflects the present selection and layout and not
        // those of an earlier pass.
        window->validateMenus();
        const QAbstractButton *item = button(window, identifier);
        return item && item->isEnabled();
    }
    // Gives the first section a new layout of which only the kind is set. It returns void because
    // ASSERT_TRUE can only be used in such a function.
    void useLayout(MVXMainWindowController *window, const char *kind)
    {
        MVXSection *section = window->canvas()->document()->sections().first();
        // The layout is inserted in the section's own context, so both objects belong to the same
        // one.
        store::ManagedObjectContext *context = section->managedObjectContext();
        platform::Result<MVXLayout *> layout =
            MVXLayout::insertInManagedObjectContextWithValues(context, {{QStringLiteral("kind"), kind}});
        ASSERT_TRUE(layout);
        section->setLayout(layout.value());
        settle();
    }
};

} // namespace

TEST_F(DocumentWindowToolbarTest, TheToolbarIsLaidOutFromTheDefaultItemsWithoutMetadata)
{
    const QStringList defaults = MVXDocumentWindowToolbar::defaultItemIdentifiers();
    const QStringList allowed = MVXDocumentWindowToolbar::allowedItemIdentifiers();
    EXPECT_EQ(defaults.size(), 19);
    EXPECT_EQ(allowed.size(), 16);
    EXPECT_TRUE(defaults.contains(kMetadataToolbarItemIdentifier));
    EXPECT_TRUE(allowed.contains(kMetadataToolbarItemIdentifier));

    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    MVXDocumentWindowToolbar *toolbar = window->toolbar();
    EXPECT_TRUE(toolbar->toolBar()->isVisible());
    // Wide enough for the items to fit; a QToolBar that is too narrow moves the rest behind its
    // extension button, where they would not be visible.
    window->resize(1280, 800);
    settle();
    // Every own item but Metadata is made and shown, in the default order.
    int lastX = -1;
    // The first 12 of the 16 allowed identifiers are the toolbar's own items.
    for (const QString &identifier : allowed.mid(0, 12)) {
        const bool metadata = identifier == kMetadataToolbarItemIdentifier;
        // The call hands out a new widget, separate from the one in the toolbar, and the test has
        // to delete it.
        const std::unique_ptr<QWidget> made(toolbar->itemForItemIdentifier(identifier));
        EXPECT_EQ(made == nullptr, metadata) << qPrintable(identifier);
        EXPECT_EQ(toolbar->item(identifier) == nullptr, metadata) << qPrintable(identifier);
    }
    for (const QString &identifier : defaults) {
        const QWidget *item = toolbar->item(identifier);
        // Metadata and the spaces have no widget to measure.
        if (!item)
            continue;
        EXPECT_TRUE(item->isVisible()) << qPrintable(identifier);
        // Mapped to the window, so positions compare whatever parents the items have. Starting
        // from -1, an item at x 0 still passes.
        const int x = item->mapTo(window, QPoint()).x();
        EXPECT_GT(x, lastX) << qPrintable(identifier);
        lastX = x;
    }
    EXPECT_EQ(toolbar->itemForItemIdentifier(QStringLiteral("kUnknownToolbarItemIdentifier")), nullptr);
    EXPECT_EQ(toolbar->itemForItemIdentifier(MVXToolbarSpaceItemIdentifier), nullptr);
    // Searches by object name, so a Metadata button would be found even if item() did not report
    // it.
    EXPECT_EQ(toolbar->toolBar()->findChildren<QAbstractButton *>(kMetadataToolbarItemIdentifier).size(), 0);

    // Without a media manager installed, its item waits.
    EXPECT_FALSE(enabled(window, kMediaManagerToolbarItemIdentifier));
    // The counterpart to the check above: lookup and validation do enable an item that has what it
    // needs.
    EXPECT_TRUE(enabled(window, kRulersToolbarItemIdentifier));
}

TEST_F(DocumentWindowToolbarTest, TheZoomControlFollowsTheCanvas)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    MVXToolbarSegments *zoom = window->toolbar()->zoomControl();
    ASSERT_NE(zoom, nullptr);
    struct Case
    {
        int level;
        int selected; // -1: none
        bool zoomOut;
        bool zoomIn;
    };
    // Segments 1 and 3 zoom out and in. At 50 zooming out is off and at 300 zooming in is off,
    // while level 0, though lower than 50, leaves both on. Level 50 and level 300 match no
    // segment, hence -1.
    const Case cases[] = {{0, 0, true, true}, {50, -1, false, true}, {100, 2, true, true}, {300, -1, true, false}};
    for (const Case &c : cases) {
        window->canvas()->zoom().setLevel(c.level);
        settle();
        // No case selects segment 1 or 3: they are actions, not states. The menu form has to agree
        // with the segments throughout.
        for (int segment = 0; segment < 4; ++segment) {
            EXPECT_EQ(zoom->isSegmentSelected(segment), segment == c.selected) << c.level << " " << segment;
            EXPECT_EQ(zoom->menuItem(segment)->isChecked(), segment == c.selected) << c.level << " " << segment;
        }
        EXPECT_EQ(zoom->segment(1)->isEnabled(), c.zoomOut) << c.level;
        EXPECT_EQ(zoom->menuItem(1)->isEnabled(), c.zoomOut) << c.level;
        EXPECT_EQ(zoom->segment(3)->isEnabled(), c.zoomIn) << c.level;
        EXPECT_EQ(zoom->menuItem(3)->isEnabled(), c.zoomIn) << c.level;
    }

    // The segments and the menu form zoom the canvas.
    zoom->segment(0)->click();
    settle();
    EXPECT_EQ(window->canvas()->zoom().level(), 0);
    EXPECT_TRUE(zoom->isSegmentSelected(0)) << "a click on the selected segment keeps it selected";
    // Entry 2 of the menu stands for the same level as segment 2, so both forms show it as chosen
    // afterwards.
    zoom->menuItem(2)->trigger();
    settle();
    EXPECT_EQ(window->canvas()->zoom().level(), 100);
    EXPECT_TRUE(zoom->isSegmentSelected(2));
    zoom->segment(3)->click();
    settle();
    // Checks the direction only, so the size of a zoom step may change.
    EXPECT_GT(window->canvas()->zoom().level(), 100);
    EXPECT_FALSE(zoom->isSegmentSelected(3));

    // A toolbar of text only offers the menu form.
    window->toolbar()->toolBar()->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // isHidden() tells the widget's own state, whatever its parents' visibility.
    EXPECT_TRUE(zoom->segment(0)->isHidden());
    EXPECT_FALSE(zoom->menuButton()->isHidden());
    EXPECT_EQ(zoom->menuForm()->title(), QStringLiteral("Zoom"));
}

TEST_F(DocumentWindowToolbarTest, CenterOnPageAndAddPageFollowTheLayout)
{
    const QString path = savedPicture(QStringLiteral("dune.png"));
    ASSERT_FALSE(path.isEmpty());
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    // Select all needs a picture to select. Without one, the button to center would be off for
    // want of a selection and the loop would prove nothing about the layout.
    dropFiles(window, {path});
    for (const char *kind : {"grid", "pack"}) {
        useLayout(window, kind);
        type(window, Qt::Key_A, Qt::ControlModifier);
        ASSERT_FALSE(window->canvas()->selection().isEmpty()) << kind;
        EXPECT_FALSE(enabled(window, kCenterOnPageToolbarItemIdentifier)) << kind;
        EXPECT_FALSE(enabled(window, kAddPageToolbarItemIdentifier)) << kind;
    }
    useLayout(window, "free");
    // With the layout now allowing it, the selection alone decides: centering is off without one
    // and on after select all, while adding a page does not depend on it.
    window->canvas()->operations().deselectAll();
    settle();
    EXPECT_FALSE(enabled(window, kCenterOnPageToolbarItemIdentifier)) << "nothing selected";
    EXPECT_TRUE(enabled(window, kAddPageToolbarItemIdentifier));
    type(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(enabled(window, kCenterOnPageToolbarItemIdentifier));

    // Compared with the count before the click, so the test does not rely on how many pages a new
    // document has.
    const qsizetype pages = window->canvas()->getPageCount();
    button(window, kAddPageToolbarItemIdentifier)->click();
    settle();
    EXPECT_EQ(window->canvas()->getPageCount(), pages + 1);
}

TEST_F(DocumentWindowToolbarTest, CropToFitSwitchesTheDocumentAndNewDocuments)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    MVXDocument *document = window->canvas()->document();
    // Both switches follow the same rules, so one body tests them; `crop` picks the flag and the
    // preference key.
    for (const QString &identifier : {kCropToFitToolbarItemIdentifier, kRotateToFitToolbarItemIdentifier}) {
        const bool crop = identifier == kCropToFitToolbarItemIdentifier;
        // The crop item works on the flag and key named scale to fit.
        const QString key = crop ? MVXPreferencesLayoutScaleToFit : MVXPreferencesLayoutRotateToFit;
        // Reads the document anew at each call, so it can be compared before and after a click.
        const auto value = [&] { return crop ? document->scaleToFitValue() : document->rotateToFitValue(); };
        QAbstractButton *item = button(window, identifier);
        ASSERT_NE(item, nullptr);
        // The starting value is read and not assumed. If it is false, the first click gives true
        // in the document, the button and the user default, and the second gives false again in
        // the document and the button.
        const bool before = value();
        EXPECT_EQ(item->isChecked(), before) << qPrintable(identifier);
        item->click();
        settle();
        EXPECT_EQ(value(), !before) << qPrintable(identifier);
        EXPECT_EQ(item->isChecked(), !before) << qPrintable(identifier);
        EXPECT_EQ(platform::UserDefaults::standard().boolValue(key), !before) << qPrintable(identifier);
        item->click();
        settle();
        EXPECT_EQ(value(), before) << qPrintable(identifier);
        EXPECT_EQ(item->isChecked(), before) << qPrintable(identifier);
        // Switched elsewhere (the layouts palette has check boxes of its
        // own), the document's flag shows on the toolbar too.
        crop ? document->setScaleToFitValue(!before) : document->setRotateToFitValue(!before);
        settle();
        EXPECT_EQ(item->isChecked(), !before) << qPrintable(identifier);
        // The clicks wrote this preference to the process's shared defaults, where it would reach
        // later tests.
        platform::UserDefaults::standard().remove(key);
    }
}

TEST_F(DocumentWindowToolbarTest, PlaceHandsTheChosenFilesToTheImporter)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    MVXDocumentWindowToolbar *toolbar = window->toolbar();
    // Has to outlive its use as the current importer, which ends with the reset further down.
    HeldImporter held;
    MVXImageImporter::setCurrent(&held);

    // Cancelled: nothing to import.
    button(window, kImportToolbarItemIdentifier)->click();
    // `asked` counts the requests for files. The answer is still empty here, which stands for a
    // cancelled dialog, so the importer must not be called.
    EXPECT_EQ(imageChooser.asked, 1);
    EXPECT_TRUE(held.given.isEmpty());
    EXPECT_EQ(toolbar->importer(), nullptr);

    // These files are never created: the held importer only records paths, which must arrive
    // unchanged and in order.
    imageChooser.answer = {folder.filePath(QStringLiteral("a.jpg")), folder.filePath(QStringLiteral("B.TIF"))};
    button(window, kImportToolbarItemIdentifier)->click();
    ASSERT_EQ(held.given.size(), 1);
    EXPECT_EQ(held.given.first(), imageChooser.answer);
    EXPECT_EQ(toolbar->importer(), &held) << "kept until the import completes";
    // Plays the end of the import, upon which the toolbar lets go of the importer.
    held.finished();
    EXPECT_EQ(toolbar->importer(), nullptr);

    // The application's importer puts the picture on the current page.
    MVXImageImporter::setCurrent(nullptr);
    imageChooser.answer = {savedPicture(QStringLiteral("PLACED.PNG"))};
    button(window, kImportToolbarItemIdentifier)->click();
    settle();
    EXPECT_EQ(toolbar->importer(), nullptr);
    // Exactly one: the two paths held above added no picture.
    EXPECT_EQ(window->canvas()->document()->currentSection()->images().size(), 1);
}

TEST_F(DocumentWindowToolbarTest, PlacingPicturesTheLayoutCannotShowSaysSoOnce)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_TRUE(window);
    // A template made for US Letter paper places nothing on the window's A4 page.
    MVXSection *section = window->canvas()->document()->sections().first();
    // One cell on a page of 612 by 792 points, which at 72 points to the inch is 8.5 by 11 inches.
    platform::Result<MVXLayout *> letterOnly = MVXLayout::insertInManagedObjectContextWithValues(
        section->managedObjectContext(), {{QStringLiteral("kind"), "grid"},
                                          {QStringLiteral("name"), "Letter prints"},
                                          {QStringLiteral("identifier"), "letter_prints"},
                                          {QStringLiteral("columns"), 1},
                                          {QStringLiteral("rows"), 1},
                                          {QStringLiteral("usedForPageWidth"), 612.0},
                                          {QStringLiteral("usedForPageHeight"), 792.0}});
    ASSERT_TRUE(letterOnly);
    section->setLayout(letterOnly.value());
    settle();
    // Searches again at each call, so it also sees messages that came up after earlier checks.
    const auto messages = [window] {
        return window->findChildren<QMessageBox *>(QStringLiteral("imagesNotShownMessage"));
    };
    // Setting the layout alone brings up no message; placing a picture does.
    EXPECT_TRUE(messages().isEmpty());

    MVXImageImporter::setCurrent(nullptr);
    imageChooser.answer = {savedPicture(QStringLiteral("first.png"))};
    button(window, kImportToolbarItemIdentifier)->click();
    settle();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first()->text().contains(QStringLiteral("“Letter prints”")));
    // The picture joins the section even though the layout has no place for it.
    EXPECT_EQ(section->images().size(), 1);
    // Placing again while the message is up keeps the picture and adds no second message.
    imageChooser.answer = {savedPicture(QStringLiteral("second.png"))};
    button(window, kImportToolbarItemIdentifier)->click();
    settle();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(section->images().size(), 2);
}

TEST(MVXImageChooser, ThePlaceDialogNamesTheImageKindsAndListsTheirFilesInAnyLetterCase)
{
    QTemporaryDir folder;
    // The files are empty, as only names matter here. Three wanted names have capitals in the
    // suffix or lower case throughout, "Notes.TXT" is another kind, and "jpg" has the letters of a
    // suffix but no dot, so it must not be listed.
    for (const char *name : {"IMG_0001.JPG", "scan.TiFF", "poster.psd", "Notes.TXT", "photo.jpeg", "jpg"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QWidget window;
    window.show();
    // Tells a callback that has not run (no value) from one that ran with no files (an empty
    // list).
    std::optional<QStringList> chosen;
    // Returns while the dialog is still open, as a child of the window; the callback runs when the
    // dialog closes.
    MVXImageChooser::standard().chooseImages(&window, [&](const QStringList &paths) { chosen = paths; });
    auto *dialog = window.findChild<QFileDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(),
              QStringList{"Images (*.bmp *.gif *.jpeg *.jpg *.png *.tif *.tiff *.pdf *.psd)"});

    dialog->setDirectory(folder.path());
    // The name of the list inside Qt's own file dialog; a native dialog would have no such widget.
    auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    const auto listed = [list] {
        QStringList names;
        // Counts the rows below the root index, the folder on show, after the dialog's name
        // filter.
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            names << list->model()->index(row, 0, list->rootIndex()).data().toString();
        // Sorted here, so the comparison does not depend on the order of the model.
        names.sort(Qt::CaseInsensitive);
        return names;
    };
    const QStringList offered = {"IMG_0001.JPG", "photo.jpeg", "poster.psd", "scan.TiFF"};
    // The file system model reads the folder in the background, so the list is polled for up to
    // ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed() == offered; }, 10000)) << listed().join(", ").toStdString();
    // Rejecting the dialog must still run the callback, with an empty list.
    dialog->reject();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(chosen->isEmpty());
}
