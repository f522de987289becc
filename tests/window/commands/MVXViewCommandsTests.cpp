#include "window/commands/MVXViewCommands.h"

#include "CanvasTestEnvironment.h"
#include "ModelBuilder.h"

#include "canvas/MVXCanvasSettings.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "document/model/MVXDocument.h"
#include "panels/split/MVXSplitView.h"
#include "panels/split/MVXSplitViewController.h"
#include "window/softproof/MVXSoftProof.h"

#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A left sidebar as a window has one: a browser above the image information
// pane, which folds away at its end.
struct LeftSidebar
{
    LeftSidebar()
    {
        splitView.addWidget(new QWidget);
        splitView.addWidget(new QWidget);
        splitView.finishSetUp();
        splitView.setLastSubviewMinLength(200);
        splitView.setLastSubviewMaxLength(200);
        controller = MVXSplitViewController::initWithRegularSplitView(&splitView, false, true, &splitView);
        splitView.resize(280, 700);
        splitView.show();
        exposed = QTest::qWaitForWindowExposed(&splitView);
        QCoreApplication::processEvents();
    }
    void finish()
    {
        for (int round = 0; round < 10 && splitView.isAnimating() > 0; ++round) {
            splitView.animations().finishAll();
            QCoreApplication::processEvents();
        }
    }

    MVXSplitView splitView{Qt::Vertical};
    MVXSplitViewController *controller = nullptr;
    bool exposed = false;
};

class ViewCommandsTest : public ::testing::Test
{
protected:
    QAction *action(MVXCommand command) { return services.actions.action(command); }
    // The command's title, or its check mark in brackets.
    QString shown(MVXCommand command)
    {
        services.actions.validate();
        QAction *item = action(command);
        return item->isCheckable() ? QStringLiteral("[%1] %2").arg(item->isChecked() ? "x" : " ", item->text())
                                   : item->text();
    }

    CanvasTestEnvironment services;
    ModelBuilder model;
    MVXMainDocumentViewController canvas{model.document(), services.environment()};
    QObject window;
    MVXSoftProof softProof{model.document(), &window};
    LeftSidebar left;
    QToolButton paneButton;
    MVXViewCommands commands{services.actions, {&canvas, &softProof, &left.splitView, &paneButton}};
};

} // namespace

// Each command's title or check before and after the user chooses it, and
// the choice stored for new windows.
TEST_F(ViewCommandsTest, EachCommandShowsWhatItDoesAndIsRememberedForNewWindows)
{
    struct Case
    {
        MVXCommand command;
        const char *before;
        const char *after;
        QString key;          // empty: nothing stored
        QVariant stored;
        std::function<bool()> state; // what the window shows afterwards
    };
    const Case cases[] = {
        {MVXCommand::ToggleLayoutRectangles, "Hide Layout Rectangles", "Show Layout Rectangles",
         MVXPreferencesLayoutRectanglesVisible, false, [&] { return !canvas.showsLayoutRectangles(); }},
        {MVXCommand::TogglePrintableArea, "[x] Show Printable Area", "[ ] Show Printable Area",
         MVXPreferencesShowPrintableArea, false, [] { return true; }},
        {MVXCommand::ToggleSoftProof, "[ ] Soft Proof", "[x] Soft Proof", QString(), {},
         [&] { return model.document()->isSoftProof() && softProof.isEnabled(); }},
        {MVXCommand::ToggleImageInformation, "Hide image informations", "Show image informations",
         MVXPreferencesMainSplitViewHideMeta, true, [&] {
             return left.splitView.lastSubviewIsCollapsed() && paneButton.toolTip() == "Show image informations";
         }},
    };
    ASSERT_TRUE(left.exposed);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(shown(c.command), QString::fromUtf8(c.before));
        EXPECT_TRUE(services.actions.trigger(c.command));
        left.finish();
        EXPECT_EQ(shown(c.command), QString::fromUtf8(c.after));
        EXPECT_TRUE(c.state());
        if (!c.key.isEmpty()) {
            EXPECT_EQ(services.defaults.value(c.key), c.stored);
        }
    }

    // And back.
    services.actions.trigger(MVXCommand::ToggleImageInformation);
    left.finish();
    EXPECT_FALSE(left.splitView.lastSubviewIsCollapsed());
    EXPECT_EQ(shown(MVXCommand::ToggleImageInformation), QStringLiteral("Hide image informations"));
    EXPECT_EQ(paneButton.toolTip(), QStringLiteral("Hide image informations"));
    EXPECT_EQ(services.defaults.value(MVXPreferencesMainSplitViewHideMeta), false);
    services.actions.trigger(MVXCommand::ToggleSoftProof);
    EXPECT_EQ(shown(MVXCommand::ToggleSoftProof), QStringLiteral("[ ] Soft Proof"));
    EXPECT_FALSE(model.document()->isSoftProof());
}

// The pane's button is a view of the command: a click folds the pane, and
// its tool tip says what the next click does from that moment, before the
// animation ends. A click while the pane still moves changes nothing, not
// even what is stored for new windows.
TEST_F(ViewCommandsTest, ThePanesButtonRunsTheCommandOnceThePaneIsStill)
{
    ASSERT_TRUE(left.exposed);
    EXPECT_EQ(paneButton.toolTip(), QStringLiteral("Hide image informations"));

    paneButton.click();
    ASSERT_GT(left.splitView.isAnimating(), 0) << "the pane folds with an animation";
    EXPECT_EQ(paneButton.toolTip(), QStringLiteral("Show image informations"));
    EXPECT_EQ(shown(MVXCommand::ToggleImageInformation), QStringLiteral("Show image informations"));
    paneButton.click();
    EXPECT_EQ(paneButton.toolTip(), QStringLiteral("Show image informations"));
    EXPECT_EQ(services.defaults.value(MVXPreferencesMainSplitViewHideMeta), true);

    left.finish();
    EXPECT_TRUE(left.splitView.lastSubviewIsCollapsed());
    EXPECT_EQ(paneButton.toolTip(), QStringLiteral("Show image informations"));
    EXPECT_EQ(services.defaults.value(MVXPreferencesMainSplitViewHideMeta), true);

    // Opened by something else (a window applying the stored state): the
    // command follows the pane.
    left.splitView.setSubviewIsCollapsedWithAnimation(2, false, false);
    EXPECT_EQ(paneButton.toolTip(), QStringLiteral("Hide image informations"));
}
