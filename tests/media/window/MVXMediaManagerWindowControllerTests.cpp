/*
 * Drives the media manager window as a user would, with mouse and keyboard, and checks its lists,
 * buttons and stored settings. The fixture writes a media file, configures two printers and builds
 * a controller, whose window loads only on window() or showWindow(). Choosing a printer fills the
 * vendor list, the active vendor fills the media table, and checked rows are what the Disable
 * command switches off. Tests read the table as text through tableRows() and click at positions
 * computed from the views' own geometry. One further test checks the table model's tool tips
 * without a window.
 */
#include "media/window/MVXMediaManagerWindowController.h"

#include "editing/MVXWindowActions.h"
#include "media/models/MVXPrinterCVModel.h"
#include "media/window/MVXMediaListPane.h"
#include "media/window/MVXMediaTableModel.h"
#include "media/window/MVXPrintMediaTableRowView.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/media/MVXPrintMediaEpson.h"
#include "printers/models/MVXPrinterModel.h"
#include "widgets/collection/MVXModelledCollectionView.h"

#include "ConfiguredPrintersFixture.h"
#include "QtPrinters.h"
#include "SupportFolderFixture.h"

#include "platform/NotificationCenter.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The SC-P800's media (see ConfiguredPrintersFixture) and the user's own
// "My Glossy" made from Premium Glossy: for the ink set PK the makers Epson,
// Hahnemuehle and Custom.
QByteArray mediaWithCustom()
{
    QByteArray xml = ConfiguredPrintersFixture::p800MediaXml();
    // The closing tag is replaced by the new entry followed by the same closing tag, so the XML
    // stays well formed. The entry refers to its base media by the code EPGL, so that code must
    // exist in the fixture's XML.
    xml.replace("</media-types>", R"( <inherited-media-type inherited-from="EPGL">
  <title>My Glossy</title>
  <quality-settings name="Normal">
   <color-profiles><color-profile colorspace="rgb" ink-set="PK" file="glossy.icc"/></color-profiles>
  </quality-settings>
 </inherited-media-type>
</media-types>)");
    return xml;
}

// Six levels per channel are allowed, since the colours compared come from a grabbed window and
// may be rounded or scaled. Alpha is not compared.
bool looksLike(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 && std::abs(a.blue() - b.blue()) <= 6;
}

// Counts "MVXMediaTypesDidChange" posts while it lives.
class MediaChangeCounter
{
public:
    MediaChangeCounter()
    {
        // The callback writes through this, so the counter must keep its address while it is
        // registered. The QObject member makes the class impossible to copy or move, which
        // guarantees that.
        platform::NotificationCenter::defaultCenter().addObserver(
            &_owner, MVXPrinter::MediaTypesDidChangeNotification, nullptr,
            [this](const platform::Notification &) { ++posts; });
    }
    int posts = 0;

private:
    QObject _owner;
};

// Sets up two printers of the same model, Studio at position 0 and Office at position 1, and
// offers helpers that read and click the window. Tests rely on that order when they use tile
// positions.
class MediaManagerWindowTest : public ::testing::Test
{
protected:
    MediaManagerWindowTest()
    {
        // The media file is written before the printers and the controller exist, so that "My
        // Glossy" is there whenever media are first read.
        SupportFolderFixture::write(printers.userFolder(), QStringLiteral("media-SC-P800.xml"), mediaWithCustom());
        studio = printers.addP800(QStringLiteral("Studio P800"), QStringLiteral("192.0.2.10"));
        office = printers.addP800(QStringLiteral("Office P800"), QStringLiteral("192.0.2.11"));
        controller = std::make_unique<MVXMediaManagerWindowController>(printers.manager());
    }

    MVXModelledCollectionView &printerList() { return *controller->printersCollectionView(); }
    MVXModelledCollectionView &vendorList() { return *controller->installedPapersCollectionView(); }

    std::shared_ptr<MVXPrinter> tilePrinter(qsizetype position)
    {
        // The cast is unchecked: it holds only while the printer list contains nothing but
        // MVXPrinterCVModel tiles.
        return static_cast<MVXPrinterCVModel *>(printerList().itemAt(position))->printer();
    }

    // Every tile's item index is its position; the active tile is the current printer's.
    void expectListFollowsPrinters()
    {
        const auto &configured = printers.manager().configuredPrinters();
        // A failed ASSERT leaves only this helper, not the test that called it. Here it keeps the
        // loop from indexing past the end of the shorter list.
        ASSERT_EQ(printerList().count(), configured.size());
        for (qsizetype position = 0; position < configured.size(); ++position) {
            EXPECT_EQ(printerList().itemAt(position)->itemIndex(), position);
            EXPECT_EQ(tilePrinter(position), configured.at(position));
        }
        // An active tile is required, so this helper suits only a list with at least one printer.
        const qint64 active = printerList().activeItem();
        ASSERT_GE(active, 0);
        EXPECT_EQ(tilePrinter(active), controller->currentPrinter());
    }

    // Gives the vendor names in tile order, so that comparisons check the order as well as the
    // content.
    QStringList vendors()
    {
        QStringList names;
        for (qsizetype position = 0; position < vendorList().count(); ++position)
            names << static_cast<MVXPrintMediaCVModel *>(vendorList().itemAt(position))->vendor();
        return names;
    }

    // The rows of the media table as shown: "#Group", "[x] Media" or "[ ] Media".
    QStringList tableRows()
    {
        const QAbstractItemModel &model = *controller->installedMediaTableView()->model();
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            const QString title = index.data().toString();
            // Group rows are told apart by their role before the check state is read, because a
            // missing check state would convert to 0 and look like an unchecked media row.
            if (index.data(MVXMediaTableModel::IsGroupRole).toBool())
                rows << u'#' + title;
            else
                rows << (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? "[x] " : "[ ] ") + title;
        }
        return rows;
    }

    // The rectangle is in viewport coordinates, so clicks based on it must go to the table's
    // viewport and not to the table itself.
    QRect rowRect(int row)
    {
        QTableView &table = *controller->installedMediaTableView();
        return table.visualRect(table.model()->index(row, 0));
    }

    void clickTile(MVXModelledCollectionView &view, qsizetype position)
    {
        // The prototype's picture rectangle is relative to a tile, so it is moved by the top left
        // corner of the tile's frame. A picture at (10, 5) in a tile at (0, 80) would be clicked
        // around (10, 85) plus half its size.
        const QRect picture = view.tilePrototype().pictureRect.translated(view.frameForItemAtIndex(position).topLeft());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, picture.center());
    }

    void clickCheckBox(int row)
    {
        QTableView &table = *controller->installedMediaTableView();
        // The style is asked where it draws the check box, which keeps the click right under
        // different styles. The option needs both the row's rectangle and the check indicator
        // feature before the call, as the answer is worked out from them.
        QStyleOptionViewItem option;
        option.initFrom(&table);
        option.rect = rowRect(row);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = table.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &table);
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, box.center());
    }

    void show()
    {
        // A fixed size before showing gives the tests the same layout to click in. Waiting for
        // exposure matters because mouse events are aimed at positions that depend on a finished
        // layout.
        controller->window()->resize(760, 560);
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    }

    // Members are destroyed in reverse order, so the controller goes first, while the printers and
    // the manager it was built on still exist. Keep the controller last.
    ConfiguredPrintersFixture printers;
    std::shared_ptr<MVXPrinter> studio;
    std::shared_ptr<MVXPrinter> office;
    std::unique_ptr<MVXMediaManagerWindowController> controller;
};

// Media and group names come from downloaded media files: their tool tips
// show them as they are, never as markup.
TEST(MVXMediaTableModel, NamesFromMediaFilesAreToolTipsOfPlainText)
{
    const QString name = QStringLiteral("<h1>PAID</h1><img src=\"/etc/passwd\">");
    const QString group = QStringLiteral("<b>Fine</b> Art");
    const auto marked = std::make_shared<MVXPrintMediaEpson>(
        QVariantMap{{"descriptive-name", name}, {"media-type", "MARK"}, {"group-name", group}}, false);
    // A second group, so that the groups are titled.
    const auto plain = std::make_shared<MVXPrintMediaEpson>(
        QVariantMap{{"descriptive-name", "Plain"}, {"media-type", "PLAI"}, {"group-name", "Photo"}}, false);
    MVXPrintMediaCVModel tile(*marked);
    tile.addMediaType(marked, std::nullopt);
    tile.addMediaType(plain, std::nullopt);
    MVXMediaTableModel table;
    // The table receives the address of a local tile. The tile is declared earlier and so outlives
    // the table.
    table.setMediaModel(&tile);
    QStringList shown;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString tip = table.index(row, 0).data(Qt::ToolTipRole).toString();
        // As a tool tip decides: rich text when it looks like markup.
        QTextDocument document;
        document.setHtml(tip);
        // Unescaped markup would be lost in this conversion: the group name would come back as
        // "Fine Art" without its tags, and the comparison with the original name below would fail.
        // An escaped tip comes back exactly as the name was written.
        shown << (Qt::mightBeRichText(tip) ? document.toPlainText() : tip);
    }
    EXPECT_TRUE(shown.contains(name)) << qPrintable(shown.join(u'|'));
    EXPECT_TRUE(shown.contains(group)) << qPrintable(shown.join(u'|'));
}

TEST_F(MediaManagerWindowTest, ListsTheCurrentPrintersEnabledMediaByVendorWithTheFirstVendorActive)
{
    // Office is the second printer, so this shows that the chosen name is followed and not simply
    // the first printer taken.
    controller->setPrinterName(office->printingQueueName());
    show();
    // The tester listens to the model while the clicks below change its rows, and aborts the run
    // as soon as the model breaks the item model contract.
    QAbstractItemModelTester tester(controller->installedMediaTableView()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);

    expectListFollowsPrinters();
    EXPECT_EQ(controller->currentPrinter(), office);
    EXPECT_EQ(printerList().activeItem(), 1);
    EXPECT_EQ(vendors(), (QStringList{"Epson", "Hahnemuehle", "Custom"}));
    EXPECT_EQ(vendorList().activeItem(), 0);
    for (qsizetype position = 0; position < vendorList().count(); ++position)
        EXPECT_EQ(vendorList().itemAt(position)->itemIndex(), position);
    // Archival Matte refuses the ink set PK.
    EXPECT_EQ(tableRows(), (QStringList{"#Fine Art", "[ ] Epson Velvet Fine Art", "#Photo",
                                        "[ ] Epson Premium Glossy", "[ ] Epson Premium Luster"}));
    EXPECT_EQ(rowRect(1).height(), MVXPrintMediaTableRowView::kRowHeight);

    // Position 1 is Hahnemuehle in the vendor order checked above. The table must then hold that
    // vendor's media alone.
    clickTile(vendorList(), 1);
    EXPECT_EQ(vendorList().activeItem(), 1);
    EXPECT_EQ(tableRows(), (QStringList{"#Fine Art", "[ ] Hahnemühle Photo Rag"}));

    // A click on a printer tile has to change the controller's current printer as well as the
    // highlighted tile.
    clickTile(printerList(), 0);
    EXPECT_EQ(controller->currentPrinter(), studio);
    expectListFollowsPrinters();
    EXPECT_EQ(controller->tabView()->tabToolTip(0), "Show papers installed for Folvio");
}

// Makers' logos are not the program's to bring: most tiles show their name
// alone, and the name chooses the maker as a logo would, by a click or by
// Return on the tile.
TEST_F(MediaManagerWindowTest, AMakersNameChoosesItsMedia)
{
    controller->setPrinterName(office->printingQueueName());
    show();
    MVXModelledCollectionView &list = vendorList();
    // Finds the middle of a tile's caption, where clickTile() uses the picture. Both areas must
    // react in the same way.
    const auto name = [&](qsizetype position) {
        return list.tilePrototype().captionRect.translated(list.frameForItemAtIndex(position).topLeft()).center();
    };

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, name(1));
    EXPECT_EQ(list.activeItem(), 1);
    EXPECT_EQ(tableRows(), (QStringList{"#Fine Art", "[ ] Hahnemühle Photo Rag"}));

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, name(0));
    EXPECT_EQ(list.activeItem(), 0);
    // Five rows are two group titles and Epson's three media.
    EXPECT_EQ(tableRows().size(), 5);

    list.setFocus();
    // Return acts on the view's current index, so the focus and the index have to be set before
    // the key is sent.
    list.setCurrentIndex(list.model()->index(1, 0));
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.activeItem(), 1);
    EXPECT_EQ(tableRows(), (QStringList{"#Fine Art", "[ ] Hahnemühle Photo Rag"}));
}

TEST_F(MediaManagerWindowTest, ThePrinterChosenBeforeTheWindowLoadsIsShownAndAnUnknownOneGivesTheFirst)
{
    controller->setPrinterName(office->printingQueueName());
    EXPECT_EQ(controller->currentPrinter(), office);
    EXPECT_FALSE(controller->isWindowLoaded());
    // Asking for the window loads it, and the printer chosen earlier must survive the loading:
    // Office is at position 1.
    controller->window();
    EXPECT_EQ(printerList().activeItem(), 1);
    EXPECT_EQ(vendors().size(), 3);

    // With the window loaded, an unknown name falls back to the first printer at once.
    controller->setPrinterName(QStringLiteral("Folvio_nothing"));
    EXPECT_EQ(controller->currentPrinter(), studio);
    EXPECT_EQ(printerList().activeItem(), 0);

    MVXMediaManagerWindowController early(printers.manager());
    early.setPrinterName(QStringLiteral("Folvio_nothing"));
    // Before loading, an unknown name leaves no current printer. The fallback to the first one
    // comes only with window() below, so callers must expect null until then.
    EXPECT_EQ(early.currentPrinter(), nullptr);
    early.window();
    EXPECT_EQ(early.currentPrinter(), studio);
    EXPECT_EQ(early.printersCollectionView()->activeItem(), 0);
}

TEST_F(MediaManagerWindowTest, TheActiveTileStaysTheCurrentPrintersThroughEveryChangeOfTheList)
{
    struct Case
    {
        const char *name;
        // Receives the manager and the printer that is current before the change.
        std::function<void(MVXManagePrinting &, const std::shared_ptr<MVXPrinter> &)> change;
        // Whether the current printer stays current (else the first one becomes current).
        bool staysCurrent;
        QString title;
    };
    const auto indexOf = [](MVXManagePrinting &manager, const std::shared_ptr<MVXPrinter> &printer) {
        return manager.configuredPrinters().indexOf(printer);
    };
    const Case cases[] = {
        {"insert before the active tile",
         [](MVXManagePrinting &manager, const std::shared_ptr<MVXPrinter> &) {
             // The insertion at 0 moves Office from position 1 to position 2, so a remembered
             // index would now point at Studio.
             EXPECT_TRUE(manager.insertPrinter(std::make_shared<MVXPrinter>("SC-P800 Series", "EPSON", "Photo Black",
                                                                            "New P800", "192.0.2.30", 0),
                                               0));
         },
         true, "Office P800"},
        {"remove the active tile",
         [&](MVXManagePrinting &manager, const std::shared_ptr<MVXPrinter> &current) {
             // With Office gone, only Studio is left and becomes current as the first printer.
             manager.removePrinterAt(indexOf(manager, current));
         },
         false, "Studio P800"},
        {"remove a tile before it",
         [](MVXManagePrinting &manager, const std::shared_ptr<MVXPrinter> &) { manager.removePrinterAt(0); }, true,
         "Office P800"},
        {"replace the active printer",
         [&](MVXManagePrinting &manager, const std::shared_ptr<MVXPrinter> &current) {
             // The new values must arrive in the existing printer object: the test expects the
             // current printer to be the same pointer as before, yet with the title "Renamed
             // P800".
             EXPECT_TRUE(manager.replacePrinterAt(indexOf(manager, current),
                                                  MVXPrinter("SC-P800 Series", "EPSON", "Photo Black", "Renamed P800",
                                                             "192.0.2.11", 0)));
         },
         true, "Renamed P800"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The old controller is destroyed first. Assigning the new one directly would build it
        // while the old one still existed on the same manager.
        controller.reset();
        controller = std::make_unique<MVXMediaManagerWindowController>(printers.manager());
        controller->setPrinterName(office->printingQueueName());
        controller->window();
        expectListFollowsPrinters();

        c.change(printers.manager(), office);
        expectListFollowsPrinters();
        // Compares pointers, so it asks whether the very same printer object is current, whatever
        // its description now says.
        EXPECT_EQ(controller->currentPrinter() == office, c.staysCurrent);
        const qint64 active = printerList().activeItem();
        EXPECT_EQ(static_cast<MVXPrinterCVModel *>(printerList().itemAt(active))->title(), c.title);
        // The printer that ends up current has the fixture's three vendors in each of these cases,
        // so the vendor list must be filled again after the change.
        EXPECT_EQ(vendors().size(), 3);

        // Back to the two printers of the fixture, Studio first, Office second.
        MVXManagePrinting &manager = printers.manager();
        // The controller is still alive here, so it also goes through an empty printer list and
        // back before the next case replaces it.
        while (!manager.configuredPrinters().isEmpty())
            manager.removePrinterAt(0);
        // Undoes the renaming of the replace case, which changed this shared object. After the
        // other cases the description is already this one.
        office->setPrinterDescription(QStringLiteral("Office P800"));
        // The same two objects go back in, because later cases compare the current printer with
        // the office pointer.
        ASSERT_TRUE(manager.insertPrinter(studio, 0));
        ASSERT_TRUE(manager.insertPrinter(office, 1));
    }
}

TEST_F(MediaManagerWindowTest, RemovingEveryPrinterEmptiesTheMediaLists)
{
    controller->window();
    // No name was chosen, so Studio is current and its removal must hand over to Office. The
    // second removal leaves nothing to fall back on.
    printers.manager().removePrinterAt(0);
    EXPECT_EQ(controller->currentPrinter(), office);
    printers.manager().removePrinterAt(0);
    EXPECT_EQ(controller->currentPrinter(), nullptr);
    EXPECT_EQ(printerList().count(), 0);
    EXPECT_EQ(vendorList().count(), 0);
    EXPECT_EQ(controller->currentInstalledMedia(), nullptr);
    EXPECT_TRUE(tableRows().isEmpty());
    // With no vendor to describe, the check box shows the partial state, the same answer
    // selectAllButtonState() gives for null.
    EXPECT_EQ(controller->selectAllInstalledMediaButton()->checkState(), Qt::PartiallyChecked);
}

TEST_F(MediaManagerWindowTest, SwitchingMediaOffStoresThemForTheQueueAndDropsAnEmptiedVendor)
{
    platform::UserDefaults &defaults = printers.defaults();
    const QString queue = studio->printingQueueName();
    // The setting maps a queue name to a list of media codes. One code is stored beforehand to
    // show that switching off further media adds to the list and does not replace it.
    defaults.setValue(MVXPrinter::DisabledPrintMediaKey, QVariantMap{{queue, QStringList{"EPAM"}}});
    show();
    QAbstractItemModelTester tester(controller->installedMediaTableView()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_FALSE(controller->actions().action(MVXCommand::DisableMedia)->isEnabled());

    // Row 3 follows "#Fine Art", Velvet Fine Art and "#Photo".
    clickCheckBox(3); // Epson Premium Glossy
    EXPECT_EQ(tableRows().at(3), "[x] Epson Premium Glossy");
    EXPECT_TRUE(controller->actions().action(MVXCommand::DisableMedia)->isEnabled());
    // The check on Premium Glossy stays set while another vendor is shown, so the Disable command
    // later acts on media of both vendors.
    clickTile(vendorList(), 1);
    clickCheckBox(1); // Hahnemühle Photo Rag
    EXPECT_EQ(tableRows(), (QStringList{"#Fine Art", "[x] Hahnemühle Photo Rag"}));

    // Created only now, so that it counts what the Disable click posts. Two media switched off
    // together must give a single notification.
    MediaChangeCounter counter;
    QTest::mouseClick(controller->disableMediaButton(), Qt::LeftButton);

    EXPECT_EQ(counter.posts, 1);
    // The newly disabled codes come before the one already stored.
    EXPECT_EQ(defaults.value(MVXPrinter::DisabledPrintMediaKey).toMap().value(queue).toStringList(),
              (QStringList{"EPGL", "HPR", "EPAM"}));
    // Photo Rag was Hahnemuehle's only media, so its tile disappears. Epson still has media left
    // and is shown again.
    EXPECT_EQ(vendors(), (QStringList{"Epson", "Custom"}));
    EXPECT_EQ(tableRows(), (QStringList{"#Fine Art", "[ ] Epson Velvet Fine Art", "#Photo", "[ ] Epson Premium Luster"}));
    EXPECT_FALSE(controller->actions().action(MVXCommand::DisableMedia)->isEnabled());

    // The model is kept in a local because the calls below take only its raw pointer.
    const auto model = printers.manager().printerModelWithName(*studio);
    QStringList enabled, disabled;
    for (const auto &media : studio->mediaTypes(model.get(), defaults))
        enabled << media->mediaType();
    for (const auto &media : studio->disabledMediaTypes(model.get(), defaults))
        disabled << media->mediaType();
    EXPECT_FALSE(enabled.contains("EPGL"));
    EXPECT_FALSE(enabled.contains("HPR"));
    EXPECT_TRUE(disabled.contains("EPGL"));
    EXPECT_TRUE(disabled.contains("HPR"));
    // The other printer keeps its media.
    EXPECT_FALSE(defaults.value(MVXPrinter::DisabledPrintMediaKey).toMap().contains(office->printingQueueName()));
}

TEST_F(MediaManagerWindowTest, TheKeyboardChecksMediaRowsAndSwitchesThemOff)
{
    show();
    QTableView &table = *controller->installedMediaTableView();
    table.setFocus();
    QTest::keyClick(&table, Qt::Key_Down); // from the first row, Fine Art, to Epson Velvet Fine Art
    ASSERT_EQ(table.currentIndex().row(), 1);
    // Space toggles the check of the current row, and the command's enabled state must follow both
    // ways.
    QTest::keyClick(&table, Qt::Key_Space);
    EXPECT_EQ(tableRows().at(1), "[x] Epson Velvet Fine Art");
    EXPECT_TRUE(controller->actions().action(MVXCommand::DisableMedia)->isEnabled());
    QTest::keyClick(&table, Qt::Key_Space);
    EXPECT_EQ(tableRows().at(1), "[ ] Epson Velvet Fine Art");
    EXPECT_FALSE(controller->actions().action(MVXCommand::DisableMedia)->isEnabled());

    QTest::keyClick(&table, Qt::Key_Space);
    // A key press goes to the given widget, so here Space presses the button instead of toggling
    // the row again.
    controller->disableMediaButton()->setFocus();
    QTest::keyClick(controller->disableMediaButton(), Qt::Key_Space);
    // Velvet Fine Art was the only media in its group, so the group's title row goes with it.
    EXPECT_EQ(tableRows(), (QStringList{"#Photo", "[ ] Epson Premium Glossy", "[ ] Epson Premium Luster"}));
}

TEST_F(MediaManagerWindowTest, SelectAllShowsAndSetsTheActiveVendorsChecks)
{
    // Without a vendor the state can still be asked for, and it is neither checked nor unchecked.
    EXPECT_EQ(MVXMediaListPane::selectAllButtonState(nullptr), Qt::PartiallyChecked);
    show();
    QCheckBox &selectAll = *controller->selectAllInstalledMediaButton();
    EXPECT_EQ(selectAll.checkState(), Qt::Unchecked);

    // One of three Epson media checked gives the partial state.
    clickCheckBox(1);
    EXPECT_EQ(selectAll.checkState(), Qt::PartiallyChecked);

    // A click in the partial state must complete the checks and not clear them.
    QTest::mouseClick(&selectAll, Qt::LeftButton);
    EXPECT_EQ(selectAll.checkState(), Qt::Checked);
    EXPECT_EQ(tableRows(), (QStringList{"#Fine Art", "[x] Epson Velvet Fine Art", "#Photo",
                                        "[x] Epson Premium Glossy", "[x] Epson Premium Luster"}));

    // Another vendor's checks are its own.
    clickTile(vendorList(), 2);
    EXPECT_EQ(selectAll.checkState(), Qt::Unchecked);
    clickTile(vendorList(), 0);
    EXPECT_EQ(selectAll.checkState(), Qt::Checked);

    // From fully checked, one click goes straight to unchecked without stopping at the partial
    // state. No vendor has a check left then, so the Disable command is off too.
    QTest::mouseClick(&selectAll, Qt::LeftButton);
    EXPECT_EQ(selectAll.checkState(), Qt::Unchecked);
    EXPECT_FALSE(controller->actions().action(MVXCommand::DisableMedia)->isEnabled());
    EXPECT_EQ(tableRows().at(1), "[ ] Epson Velvet Fine Art");
}

TEST_F(MediaManagerWindowTest, OnlyCustomRowsCanBeSelectedAndShowEdit)
{
    show();
    QTableView &table = *controller->installedMediaTableView();

    // Row 3 is Premium Glossy, which is not custom media. The click must leave the selection empty
    // and Edit hidden.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, rowRect(3).center());
    EXPECT_TRUE(table.selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(controller->selectedInstalledMedia(), nullptr);
    EXPECT_FALSE(controller->editMediaButton()->isVisible());

    clickTile(vendorList(), 2);
    // The row is looked up by its text, and indexOf() gives -1 when it is missing, so the check
    // below stops the test before a click on an invalid row.
    const int customRow = tableRows().indexOf("[ ] My Glossy");
    ASSERT_GE(customRow, 0);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, rowRect(customRow).center());
    ASSERT_NE(controller->selectedInstalledMedia(), nullptr);
    EXPECT_EQ(controller->selectedInstalledMedia()->mediaName(), "My Glossy");
    EXPECT_TRUE(controller->editMediaButton()->isVisible());

    // Edit opens the media in the custom-media editor.
    QTest::mouseClick(controller->editMediaButton(), Qt::LeftButton);
    EXPECT_EQ(controller->tabView()->currentIndex(), MVXMediaManagerWindowController::CustomTab);
    ASSERT_NE(controller->customMediaEditor()->editingMedia(), nullptr);
    EXPECT_EQ(controller->customMediaEditor()->editingMedia()->mediaName(), "My Glossy");

    // Going back to the installed media ends the editing, so the editor must let go of its media.
    controller->tabView()->setCurrentIndex(MVXMediaManagerWindowController::InstalledTab);
    EXPECT_EQ(controller->customMediaEditor()->editingMedia(), nullptr);
    // Another vendor's rows replace the selected custom row, and Edit must disappear with the
    // selection.
    clickTile(vendorList(), 0);
    EXPECT_FALSE(controller->editMediaButton()->isVisible());
}

// Every button of the window shows one of its own actions, so the action's
// rule enables the button; Escape is the window's Close command.
TEST_F(MediaManagerWindowTest, TheButtonsShowTheWindowsCommands)
{
    show();
    MVXWindowActions &actions = controller->actions();
    // Pairs a command with the button that should show it. A new button of this window belongs in
    // this table.
    const struct
    {
        MVXCommand command;
        QToolButton *button;
    } shown[] = {
        {MVXCommand::DisableMedia, controller->disableMediaButton()},
        {MVXCommand::EditCustomMedia, controller->editMediaButton()},
        {MVXCommand::InstallMedia, controller->installMediaButton()},
        {MVXCommand::CustomMediaAdvancedSettings, controller->customMediaEditor()->advancedSettingsButton()},
        {MVXCommand::SaveCustomMedia, controller->customMediaEditor()->saveCustomMediaButton()},
    };
    for (const auto &row : shown) {
        SCOPED_TRACE(int(row.command));
        // This check must come first: a missing action and a button without a default action would
        // both be null and count as equal below.
        ASSERT_NE(actions.action(row.command), nullptr);
        EXPECT_EQ(row.button->defaultAction(), actions.action(row.command));
    }

    controller->tabView()->setCurrentIndex(MVXMediaManagerWindowController::CustomTab);
    EXPECT_FALSE(controller->customMediaEditor()->advancedSettingsButton()->isEnabled()) << "no base media yet";
    // Choosing a base media is what makes the advanced settings available, and the button must
    // follow its action without a further step.
    controller->customMediaEditor()->selectBaseMedia(controller->customMediaEditor()->installedMediaWithName(QStringLiteral("Epson Premium Luster")));
    EXPECT_TRUE(controller->customMediaEditor()->advancedSettingsButton()->isEnabled());

    // The spy is attached before the key press, and a count of exactly one also rules out Escape
    // being handled twice.
    QSignalSpy closed(actions.action(MVXCommand::CloseWindow), &QAction::triggered);
    // Shortcuts work only in the active window, so the test waits for activation before it sends
    // the key.
    controller->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    QTest::keyClick(controller->window(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(controller->window()->isVisible());
}

TEST_F(MediaManagerWindowTest, VendorTilesStretchToTheListsWidthWhileTheyAllFit)
{
    show();
    MVXModelledCollectionView &list = vendorList();
    const int shapeWidth = list.tilePrototype().size.width();
    EXPECT_EQ(list.frameForItemAtIndex(0).width(), list.viewport()->width());
    EXPECT_GE(list.viewport()->width(), shapeWidth);

    // At 240 pixels high the list has to scroll. The check on the scroll bar's maximum confirms
    // this first, since otherwise the width below would prove nothing.
    controller->window()->resize(760, 240);
    // Lets pending layout work finish, so that the widths read next belong to the new size.
    QCoreApplication::processEvents();
    ASSERT_GT(list.verticalScrollBar()->maximum(), 0) << "three tiles no longer fit";
    // While scrolling, the tiles keep their own width of 160 instead of taking the viewport's.
    EXPECT_EQ(list.frameForItemAtIndex(0).width(), 160);

    // Growing back must restore the stretched tiles, so the width has to be worked out again on
    // each resize.
    controller->window()->resize(760, 560);
    QCoreApplication::processEvents();
    EXPECT_EQ(list.frameForItemAtIndex(0).width(), list.viewport()->width());
}

TEST_F(MediaManagerWindowTest, ScreenshotOfTheInstalledMedia)
{
    show();
    clickTile(vendorList(), 2);
    const int customRow = tableRows().indexOf("[ ] My Glossy");
    ASSERT_GE(customRow, 0);
    QTableView &table = *controller->installedMediaTableView();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, rowRect(customRow).center());
    QCoreApplication::processEvents();

    QWidget &window = *controller->window();
    const QImage shot = window.grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(FOLVIO_BUILD_DIR "/media_manager_installed.png")));
    const qreal ratio = shot.devicePixelRatio();
    // The grab is in device pixels while widget positions are logical, so the mapped point is
    // multiplied by the ratio. At ratio 2 the window position (10, 10) is pixel (20, 20) of the
    // image.
    const auto at = [&](QWidget &widget, QPoint point) {
        return shot.pixelColor((widget.mapTo(&window, point) * ratio));
    };

    // The printer list's ground, right of its two tiles.
    MVXModelledCollectionView &printerView = printerList();
    EXPECT_TRUE(looksLike(at(*printerView.viewport(), QPoint(printerView.viewport()->width() - 10, 10)),
                     QColor::fromRgbF(0.87f, 0.89f, 0.914f)));
    // A group row carries the row image, stretched across the row.
    const int groupRow = tableRows().indexOf("#Photo");
    ASSERT_GE(groupRow, 0);
    const QRect group = rowRect(groupRow);
    const QImage rowImage(QStringLiteral(":/images/media-manager-bg1.png"));
    // Both points lie near the right edge, away from the title: four pixels inside the row and two
    // from the image's last columns. They match only if the image reaches across the whole row.
    EXPECT_TRUE(looksLike(at(*table.viewport(), QPoint(group.right() - 4, group.center().y())),
                     rowImage.pixelColor(rowImage.width() - 2, rowImage.height() / 2)));
    // Edit shows, beside Disable.
    QToolButton &edit = *controller->editMediaButton();
    EXPECT_TRUE(edit.isVisible());
    // geometry() is relative to the parent, so this comparison has meaning only while both buttons
    // share one.
    EXPECT_FALSE(edit.geometry().intersects(controller->disableMediaButton()->geometry()));
    EXPECT_EQ(edit.text(), "Edit");
}

} // namespace
