#include "shell/wizard/MVXMenuPopUpButton.h"

#include "platform/MenuTitle.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What a title shows once Qt has read its "&" marks.
QString shown(const QString &title)
{
    return QAction(title).iconText();
}

// A media name wider than the tile's button is cut at its end, not at both
// sides, and the whole name is in the tool tip; a wide button shows it all.
TEST(MenuPopUpButtonTest, ATitleWiderThanTheButtonEndsInAnEllipsisAndShowsWholeInTheToolTip)
{
    const QString name = QStringLiteral("Hahnemühle Photo Rag & Baryta Satin 315");
    MVXMenuPopUpButton button(QStringLiteral("Choose a media"));
    button.selectItem(button.popUpMenu()->addAction(platform::menuTitleForText(name)));
    button.resize(120, button.sizeHint().height());
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    const QString cut = shown(button.shownTitle());
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << qPrintable(cut);
    EXPECT_TRUE(name.startsWith(cut.chopped(1))) << qPrintable(cut);
    EXPECT_LT(button.fontMetrics().horizontalAdvance(cut), button.width());
    EXPECT_EQ(button.toolTip(), name);

    button.resize(button.fontMetrics().horizontalAdvance(name) + 200, button.height());
    EXPECT_EQ(shown(button.shownTitle()), name);
    EXPECT_TRUE(button.toolTip().isEmpty());

    // The first item again: a short fixed title, whole.
    button.selectItem(nullptr);
    EXPECT_EQ(shown(button.shownTitle()), QStringLiteral("Choose a media"));
}

} // namespace
