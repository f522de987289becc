#include "editing/MVXWindowActions.h"

#include <QAction>
#include <QTest>
#include <QWidget>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

// A command runs while its context lives and its rule allows it, asked at
// validation and again at the moment of the run, since a shortcut may come
// before the next validation.
TEST(WindowActions, ACommandRunsWhileItsContextLivesAndItsRuleAllows)
{
    MVXWindowActions actions;
    auto context = std::make_unique<QObject>();
    bool allowed = true;
    int runs = 0;
    QAction *zoom = actions.add(MVXCommand::ZoomIn, QStringLiteral("Zoom In"), {}, context.get(), [&] { ++runs; },
                                [&] { return allowed; });
    ASSERT_EQ(actions.action(MVXCommand::ZoomIn), zoom);

    EXPECT_TRUE(actions.trigger(MVXCommand::ZoomIn));
    zoom->trigger();
    EXPECT_EQ(runs, 2);

    actions.validate();
    EXPECT_TRUE(zoom->isEnabled());
    allowed = false; // refused before the next validation
    zoom->trigger();
    EXPECT_FALSE(actions.trigger(MVXCommand::ZoomIn));
    EXPECT_EQ(runs, 2);
    actions.validate();
    EXPECT_FALSE(zoom->isEnabled());

    allowed = true;
    context.reset();
    EXPECT_FALSE(actions.trigger(MVXCommand::ZoomIn)) << "its context has gone";
    actions.validate();
    EXPECT_FALSE(zoom->isEnabled());
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(actions.trigger(MVXCommand::ZoomOut)) << "a command never added";
}

// What a command changes may allow or refuse others: every action is
// validated after a run, also one that replaces its own command while it runs.
TEST(WindowActions, EveryActionIsValidatedAfterARun)
{
    MVXWindowActions actions;
    QObject context;
    bool haveCells = false;
    int refreshes = 0;
    QAction *select = actions.add(MVXCommand::SelectAll, QStringLiteral("Select All"), {}, &context,
                                  [&] { haveCells = true; });
    QAction *remove = actions.add(MVXCommand::DeleteCells, QStringLiteral("Delete"), {}, &context, [] {},
                                  [&] { return haveCells; });
    actions.setRefresh(MVXCommand::DeleteCells, [&](QAction &action) {
        ++refreshes;
        action.setText(haveCells ? QStringLiteral("Delete Cells") : QStringLiteral("Delete"));
    });
    actions.validate();
    EXPECT_FALSE(remove->isEnabled());

    select->trigger();
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(remove->text(), QStringLiteral("Delete Cells"));
    EXPECT_EQ(refreshes, 2);

    // A command that replaces itself: the old action goes, the new one is the command's.
    QPointer<QAction> old = select;
    int replacedRuns = 0;
    actions.add(MVXCommand::SelectAll, QStringLiteral("Select All"), {}, &context, [&] {
        actions.add(MVXCommand::SelectAll, QStringLiteral("Select All Again"), {}, &context, [&] { ++replacedRuns; });
    });
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(actions.trigger(MVXCommand::SelectAll));
    EXPECT_EQ(actions.action(MVXCommand::SelectAll)->text(), QStringLiteral("Select All Again"));
    EXPECT_TRUE(actions.trigger(MVXCommand::SelectAll));
    EXPECT_EQ(replacedRuns, 1);
    EXPECT_EQ(actions.actions(), (QList<QAction *>{actions.action(MVXCommand::SelectAll), remove}))
        << "in the order of the commands";
}

// A command may close the window that holds the registry.
TEST(WindowActions, ACommandMayTakeTheRegistryWithIt)
{
    auto actions = std::make_unique<MVXWindowActions>();
    QObject context;
    QPointer<MVXWindowActions> registry = actions.get();
    actions->add(MVXCommand::CloseWindow, QStringLiteral("Close"), {}, &context, [&] { actions.reset(); });
    EXPECT_TRUE(registry->trigger(MVXCommand::CloseWindow));
    EXPECT_TRUE(registry.isNull());
}

// Undo and redo come with their own behaviour and enabling: the registry
// takes them in, runs them only while they are enabled and still refreshes them.
TEST(WindowActions, AnAdoptedActionKeepsItsOwnEnabling)
{
    MVXWindowActions actions;
    auto *undo = new QAction(QStringLiteral("Undo"));
    int runs = 0;
    QObject::connect(undo, &QAction::triggered, [&] { ++runs; });
    EXPECT_EQ(actions.adopt(MVXCommand::Undo, undo), undo);
    EXPECT_EQ(undo->parent(), &actions);
    int refreshes = 0;
    actions.setRefresh(MVXCommand::Undo, [&](QAction &) { ++refreshes; });

    undo->setEnabled(false);
    actions.validate();
    EXPECT_FALSE(undo->isEnabled()) << "validation leaves its enabling alone";
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(actions.trigger(MVXCommand::Undo));
    undo->setEnabled(true);
    EXPECT_TRUE(actions.trigger(MVXCommand::Undo));
    EXPECT_EQ(runs, 1);
}

TEST(WindowActions, StandardKeysFallBackWhereThePlatformBindsNone)
{
    const QKeySequence fallback(Qt::CTRL | Qt::Key_Comma);
    const QList<QKeySequence> bound = QKeySequence::keyBindings(QKeySequence::Preferences);
    EXPECT_EQ(MVXWindowActions::standardKeys(QKeySequence::Preferences, fallback),
              bound.isEmpty() ? QList<QKeySequence>{fallback} : bound);
    EXPECT_EQ(MVXWindowActions::standardKeys(QKeySequence::UnknownKey), QList<QKeySequence>{});
}

// A key the platform's standard binding adds to one command but another
// command has already (on X11 Delete is also Ctrl+D) stays with the first:
// bound to both, Qt would run neither.
TEST(WindowActions, AKeyServesTheCommandThatHadItFirst)
{
    QWidget window;
    MVXWindowActions actions;
    QMap<MVXCommand, int> runs;
    const auto add = [&](MVXCommand command, const QList<QKeySequence> &keys) {
        window.addAction(actions.add(command, QString(), keys, &window, [&runs, command] { ++runs[command]; }));
    };
    const QKeySequence duplicateKey(Qt::CTRL | Qt::Key_D);
    add(MVXCommand::DuplicateCells, {duplicateKey});
    add(MVXCommand::DeleteCells, {QKeySequence(Qt::Key_Delete), duplicateKey});
    EXPECT_EQ(actions.action(MVXCommand::DeleteCells)->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_Delete)});
    EXPECT_EQ(actions.action(MVXCommand::DuplicateCells)->shortcuts(), QList<QKeySequence>{duplicateKey});

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(runs, (QMap<MVXCommand, int>{{MVXCommand::DuplicateCells, 1}, {MVXCommand::DeleteCells, 1}}));
}
