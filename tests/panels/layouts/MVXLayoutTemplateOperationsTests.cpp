/*
 * Drives the layout browser through its context menus, name editing, fit check boxes and sliding
 * option area, then checks the list, the stored settings and the document. The tests based on the
 * fixture prepare user templates before open() and share its model, browser, queued alert answers
 * and recorded alert texts. Template state also lives in the shared layout manager and the
 * standard user defaults, so a change made there shows in the list only after a reload. The last
 * test builds its own canvas and browser instead.
 */
#include "LayoutBrowserFixture.h"

#include "CellCanvas.h"
#include "ProcessEventsUntil.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXSection.h"
#include "editing/MVXWindowActions.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "panels/layouts/MVXLayoutFilter.h"
#include "panels/layouts/MVXLayoutListModel.h"

#include "platform/UserDefaults.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QVariantAnimation>

namespace {

using TemplateOperations = LayoutBrowserTest;

// Hidden actions are left out here but keep their place in the menu. That is why the tests below
// can trigger by fixed position: 0 deletes, 1 switches off, 2 switches on. A null menu gives an
// empty list.
QStringList visibleCommands(const QMenu *menu)
{
    QStringList commands;
    if (!menu)
        return commands;
    for (const QAction *action : menu->actions())
        if (action->isVisible())
            commands << action->text();
    return commands;
}

// The name field of the row being edited; nullptr when no row is.
QLineEdit *nameEditor(const QListView *table)
{
    // Only a visible field counts, so one that exists but is hidden does not pass for a running
    // edit.
    for (QLineEdit *field : table->viewport()->findChildren<QLineEdit *>("name"))
        if (field->isVisible())
            return field;
    return nullptr;
}

// Reads the settings rather than the browser's list, so the tests see what was really saved, in
// stored order.
QStringList storedNames()
{
    QStringList names;
    for (const QVariant &entry : MVXLayoutManager::defaultsPlistArrayWithName(MVXUserLayoutsKey))
        names << entry.toMap().value("name").toString();
    return names;
}

TEST_F(TemplateOperations, TheContextMenuOffersWhatFitsTheTemplate)
{
    addUserTemplate("mine");
    MVXLayoutManager::sharedLayoutManager()->deactivateLayout(
        MVXLayoutManager::sharedLayoutManager()->layoutForIdentifier("grid_4up"));
    open();
    // Group 99 admits templates whether switched on or off, so "2 up" and the deactivated "4 up"
    // can both be found in one list.
    browser().setTemplateGroup(99);
    struct Row
    {
        const char *name;
        QStringList commands;
    };
    const Row rows[] = {{"mine", {"Delete Template"}},
                        {"2 up", {"Switch Template Off"}},
                        {"4 up", {"Switch Template On"}},
                        {"Free", {"Switch Template Off"}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(visibleCommands(browser().contextMenuForRow(rowOf(row.name))), row.commands);
    }
    // Over empty space, or past the list: no menu.
    MVXModelledCollectionView &grid = *browser().collectionView();
    EXPECT_EQ(static_cast<MVXModelledCollectionViewDelegate *>(grid.collectionDelegate())
                  ->collectionViewUpdateMenuForItemIndex(grid, grid.contextMenu(), -1),
              nullptr);
    // The list's size is one past its last row, the smallest index that is too large.
    EXPECT_EQ(browser().contextMenuForRow(listedNames().size()), nullptr);
}

TEST_F(TemplateOperations, SwitchingTheLastTemplateOnAgainLeavesTheOffGroup)
{
    open();
    QComboBox &groups = *browser().templateGroupButton();
    auto *popup = qobject_cast<QListView *>(groups.view());
    // The entry for the off group stays in the combo box and only its popup row is hidden, so this
    // index holds for the whole test.
    const int offItem = groups.findData(int(MVXLayoutFilter::SwitchedOff));
    EXPECT_TRUE(popup->isRowHidden(offItem));

    browser().contextMenuForRow(rowOf("2 up"))->actions().at(1)->trigger();
    EXPECT_FALSE(listedNames().contains("2 up"));
    EXPECT_FALSE(popup->isRowHidden(offItem));
    EXPECT_EQ(platform::UserDefaults::standard().value(MVXPreferencesDeactivatedLayouts).toStringList().size(), 1);

    browser().setTemplateGroup(MVXLayoutFilter::SwitchedOff);
    EXPECT_EQ(listedNames(), QStringList{"2 up"});
    browser().contextMenuForRow(0)->actions().at(2)->trigger();
    // Switching on its only template empties the off group. The browser must then change group by
    // itself, and the combo box must show the same group as the browser.
    EXPECT_EQ(browser().templateGroup(), int(MVXLayoutFilter::AllSwitchedOn));
    EXPECT_EQ(groups.currentData().toInt(), int(MVXLayoutFilter::AllSwitchedOn));
    EXPECT_TRUE(listedNames().contains("2 up"));
    EXPECT_TRUE(popup->isRowHidden(offItem));
}

TEST_F(TemplateOperations, DeletingAUserTemplateRemovesItFromTheSettings)
{
    addUserTemplate("mine");
    addUserTemplate("other");
    open();
    browser().contextMenuForRow(rowOf("mine"))->actions().at(0)->trigger();
    EXPECT_EQ(storedNames(), QStringList{"other"});
    EXPECT_FALSE(listedNames().contains("mine"));
    EXPECT_TRUE(listedNames().contains("other"));
    // Standard templates cannot be deleted.
    browser().deleteTemplate(templateNamed("2 up"));
    EXPECT_TRUE(listedNames().contains("2 up"));
}

TEST_F(TemplateOperations, AMenuActsOnTheTemplateItWasOpenedFor)
{
    addUserTemplate("mine");
    open();
    // The menu opens over "2 up"; before a command is chosen, a paper change
    // leaves another template in its row.
    QMenu *menu = browser().contextMenuForRow(rowOf("2 up"));
    const qsizetype row = rowOf("2 up");
    MVXLayoutManager::sharedLayoutManager()->deactivateLayout(templateNamed("Single image"));
    browser().doReload();
    // If the reload had left "2 up" in its old row, a menu acting by row number would pass too, so
    // the test stops here in that case.
    ASSERT_NE(listedNames().at(row), "2 up");
    const QString inItsRow = listedNames().at(row);
    menu->actions().at(1)->trigger();
    MVXLayoutManager *manager = MVXLayoutManager::sharedLayoutManager();
    EXPECT_FALSE(listedNames().contains("2 up"));
    EXPECT_TRUE(listedNames().contains(inItsRow));
    // The two are "Single image", deactivated directly above, and "2 up", switched off through the
    // menu.
    EXPECT_EQ(manager->numberOfDeactivatedLayouts(), 2);

    // A template gone from the list meanwhile: the command does nothing.
    menu = browser().contextMenuForRow(rowOf("mine"));
    // The new settings again hold a template called "mine", but the menu was opened for the
    // earlier one. Both entries must survive, which shows that the command does not look its
    // template up by name.
    platform::UserDefaults::standard().setValue(MVXUserLayoutsKey,
                                                QVariantList{userTemplate("mine"), userTemplate("kept")});
    model.document()->refreshAvailableLayouts();
    browser().doReload();
    menu->actions().at(0)->trigger();
    EXPECT_EQ(storedNames(), (QStringList{"mine", "kept"}));
}

TEST_F(TemplateOperations, ATakenNameIsRefusedAndAFreeOneStored)
{
    addUserTemplate("mine", "first words");
    open();
    browser().setPresentation(MVXLayoutBrowserViewController::ListPresentation);
    QListView *table = browser().listTableView();
    const QString refused = "A template with this title already exists. Please change the title for this template";
    MVXLayoutListModel &rows = *browser().listModel();

    // OK: editing goes on.
    answers = {0};
    // Goes through the model's setData, the way an edit in the list arrives; the later cases call
    // endEditing directly. The answer queued before each refused edit picks the button of the
    // alert.
    EXPECT_FALSE(rows.setData(rows.index(int(rowOf("mine"))), QStringList{"2 up", "x"},
                              MVXLayoutListModel::NameAndDescriptionRole));
    EXPECT_EQ(alerts, QStringList{refused});
    EXPECT_EQ(storedNames(), QStringList{"mine"});
    // The editor comes back only once events have run, hence the wait. It must show the stored
    // name again, not the refused "2 up".
    ASSERT_TRUE(processEventsUntil([&] { return nameEditor(table) != nullptr; }));
    EXPECT_EQ(nameEditor(table)->text(), "mine");
    QTest::keyClick(nameEditor(table), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return nameEditor(table) == nullptr; }));

    // Cancel: the name stays, editing ends.
    answers = {1};
    EXPECT_FALSE(browser().endEditing(rowOf("mine"), "Free", "x"));
    EXPECT_EQ(alerts.size(), 2);
    // Here the wait is meant to run out: an editor that reopened late would be caught.
    EXPECT_FALSE(processEventsUntil([&] { return nameEditor(table) != nullptr; }));
    EXPECT_EQ(templateNamed("mine")->layoutDescription(), "first words");

    // Its own name is no other template's: saved with the new description.
    EXPECT_TRUE(browser().endEditing(rowOf("mine"), "mine", "new words"));
    EXPECT_EQ(alerts.size(), 2);
    const QVariantList stored = storedUserTemplates();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().toMap().value("layoutDescription").toString(), "new words");
    // A new name renames the stored template; names are compared exactly.
    EXPECT_TRUE(browser().endEditing(rowOf("mine"), "2 UP", "new words"));
    EXPECT_EQ(storedNames(), QStringList{"2 UP"});
    // Template edits go to the settings and must leave no step in the document's undo history.
    EXPECT_FALSE(model.undoManager().canUndo());
}

TEST_F(TemplateOperations, RenamingOnlyReappliesTheCurrentTemplate)
{
    addUserTemplate("mine");
    addUserTemplate("yours");
    model.setLayout(userTemplate("mine"));
    open();
    // Kept to compare by address: after "yours" is renamed, the section must still hold this very
    // object, so nothing was applied again.
    MVXLayout *layout = sectionLayout();

    EXPECT_TRUE(browser().endEditing(rowOf("yours"), "theirs", ""));
    EXPECT_EQ(sectionLayout(), layout);
    EXPECT_FALSE(model.undoManager().canUndo());
    EXPECT_EQ(storedNames(), (QStringList{"mine", "theirs"}));

    // The current one: the section's copy takes the new name and stays marked.
    EXPECT_TRUE(browser().endEditing(rowOf("mine"), "ours", ""));
    EXPECT_EQ(sectionLayoutName(), "ours");
    EXPECT_EQ(browser().collectionView()->activeItem(), rowOf("ours"));
}

TEST_F(TemplateOperations, TheFitCheckBoxesSetTheDocumentAndTheDefaults)
{
    open();
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        for (QCheckBox *box : {browser().scaleToFitButton(), browser().rotateToFitButton()}) {
            // A click toggles, so a box already in the wanted state is left alone. The click lands
            // near the left edge because a check box ignores clicks on the empty space beyond its
            // label.
            if (box->isChecked() != on)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        }
        EXPECT_EQ(model.document()->scaleToFitValue(), on);
        EXPECT_EQ(model.document()->rotateToFitValue(), on);
        EXPECT_EQ(defaults.value(MVXPreferencesLayoutScaleToFit).toBool(), on);
        EXPECT_EQ(defaults.value(MVXPreferencesLayoutRotateToFit).toBool(), on);
    }
    // The boxes follow the document.
    model.document()->setScaleToFitValue(true);
    EXPECT_TRUE(browser().scaleToFitButton()->isChecked());
    EXPECT_FALSE(browser().rotateToFitButton()->isChecked());
    // These defaults outlive the test's browser and document, so they are removed to keep later
    // tests from starting with them.
    defaults.remove(MVXPreferencesLayoutScaleToFit);
    defaults.remove(MVXPreferencesLayoutRotateToFit);
}

TEST_F(TemplateOperations, TheOptionAreaSlidesShutAndOpenBackToItsFrames)
{
    open();
    const auto frames = [&] {
        return QList<QRect>{browser().optionsView()->geometry(), browser().presentations()->geometry()};
    };
    // Jumps the animation to its end instead of waiting for it, then runs pending events and
    // activates the layout so that the frames read next are the final ones.
    const auto slide = [&] {
        browser().showHideOptions();
        browser().optionsAnimation()->setCurrentTime(browser().optionsAnimation()->duration());
        QCoreApplication::processEvents();
        browser().layout()->activate();
    };
    const QList<QRect> first = frames();
    EXPECT_EQ(first.at(0).height(), MVXLayoutBrowserViewController::optionAreaHeight);
    slide();
    const QList<QRect> shut = frames();
    EXPECT_EQ(shut.at(0).height(), 0);
    // The presentations gain exactly the height the option area gives up and move up by the same
    // amount, so their bottom edge stays put.
    EXPECT_EQ(shut.at(1).height(), first.at(1).height() + MVXLayoutBrowserViewController::optionAreaHeight);
    EXPECT_EQ(shut.at(1).top(), first.at(1).top() - MVXLayoutBrowserViewController::optionAreaHeight);
    slide();
    EXPECT_EQ(frames(), first);
    // A press during a slide finishes it and slides back.
    browser().showHideOptions();
    // The call before this one starts closing the area; the press inside slide() reverses it
    // midway, so the area must end open.
    slide();
    EXPECT_EQ(frames(), first);
}

TEST(LayoutOptionsMenu, SavingThePageAsATemplateNeedsAFreeLayoutOnSheets)
{
    // Cleared before any browser exists, so a value from the surrounding shell cannot influence
    // the result.
    qunsetenv("TARGET");
    struct Row
    {
        const char *kind;
        QSizeF page;
        bool enabled;
    };
    // Each of the last two rows breaks one condition: "grid" is not a free layout, and an infinite
    // height means roll paper rather than sheets.
    const Row rows[] = {{"free", {595.28, 841.89}, true},
                        {"grid", {595.28, 841.89}, false},
                        {"free", {600, inf}, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kind);
        CellCanvas cells;
        cells.model.setLayoutKind(row.kind);
        cells.model.setPageSize(row.page);
        cells.canvas();
        cells.settle();
        MVXLayoutBrowserViewController browser(applicationPaletteServices(&cells.services.actions));
        browser.setCanvas(&cells.canvas());
        std::unique_ptr<QMenu> menu = browser.optionsMenu();
        ASSERT_EQ(menu->actions().size(), 1);
        // The menu must hold the shared command object itself, not a copy, so its enabled state is
        // the one other users of the action see.
        EXPECT_EQ(menu->actions().first(), cells.services.actions.action(MVXCommand::SaveAsTemplate));
        EXPECT_EQ(menu->actions().first()->isEnabled(), row.enabled);
    }
}

} // namespace
