/*
 * Checks how the validator judges typed IPv4 addresses with an optional port, first on whole
 * strings and then key by key through a line edit. Intermediate means that more typing can still
 * complete the text, Invalid that no further key can. The line edit turns down a key whose result
 * would be Invalid.
 */
#include "printers/controls/MVXipAddressFormatter.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

TEST(MVXipAddressFormatter, AnswersWhatCanStillBecomeAnAddress)
{
    const struct
    {
        const char *text;
        QValidator::State state;
    } cases[] = {
        {"", QValidator::Intermediate},
        {"192.", QValidator::Intermediate},
        {"192.168.1.10", QValidator::Acceptable},
        {"192.168.1.10:631", QValidator::Acceptable},
        {"10.0.0.1:", QValidator::Intermediate},
        {"0255.1", QValidator::Intermediate},
        {"256.1", QValidator::Invalid},
        {"1.2.3.4.5", QValidator::Invalid},
        {"1..2", QValidator::Invalid},
        {".1", QValidator::Invalid},
        {"1:2:3", QValidator::Invalid},
        {"1.2.3.4:65536", QValidator::Invalid},
        {"a.1", QValidator::Invalid},
        // Beyond the rules' own examples.
        {"1.2.3.4:65535", QValidator::Acceptable},
        {"1.2.3.4:0", QValidator::Intermediate},
        {"1.2.3.", QValidator::Intermediate},
        {"1.2.3:9", QValidator::Intermediate},
        {"1.2.3.4:9.1", QValidator::Invalid},
        {"99999999999999999999", QValidator::Invalid},
        {"1.2.3.4:99999999999999999999", QValidator::Invalid},
        {"usb://EPSON/SC-P800", QValidator::Invalid},
    };
    const MVXipAddressFormatter formatter;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromLatin1(c.text);
        // The cursor is put behind the last character, as after typing. validate() takes text and
        // position by reference and may rewrite them, hence the comparison with the original text
        // below.
        int position = int(text.size());
        EXPECT_EQ(formatter.validate(text, position), c.state);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << "the text is never changed";
    }
}

TEST(MVXipAddressFormatter, AFieldRefusesKeysThatBreakTheAddress)
{
    QLineEdit field;
    MVXipAddressFormatter formatter;
    field.setValidator(&formatter);
    // Three keys are dropped on the way: the x, the second dot in a row, and the last 0, which
    // would turn 30 into 300 and pass the limit of 255.
    QTest::keyClicks(&field, QStringLiteral("192.x.168..1.300"));
    EXPECT_EQ(field.text(), QStringLiteral("192.168.1.30"));
    EXPECT_TRUE(field.hasAcceptableInput());
    field.clear();
    QTest::keyClicks(&field, QStringLiteral("192."));
    EXPECT_EQ(field.text(), QStringLiteral("192."));
    EXPECT_FALSE(field.hasAcceptableInput());
}
