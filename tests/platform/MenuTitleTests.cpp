#include "platform/MenuTitle.h"

#include <QKeySequence>

#include <gtest/gtest.h>

// Outside text keeps every "&" and gives Qt no shortcut letter to take.
TEST(MenuTitleTest, OutsideTextShowsAsItStandsWithoutAShortcutLetter)
{
    for (const char *text : {"Front Manual & Fine Art", "Tom&Jerry", "&&", "a & b & c", "&", "Plain", ""}) {
        SCOPED_TRACE(text);
        const QString title = platform::menuTitleForText(QString::fromUtf8(text));
        EXPECT_TRUE(QKeySequence::mnemonic(title).isEmpty());
    }
}
