/*
 * Checks the limit on how many attributes one start tag may carry, by running the counter over
 * small documents with a limit of 3. Each document sits at the limit, goes past it, or holds text
 * that merely looks like attributes. The error must name the line, wide encodings must count like
 * UTF-8, and the limit used when none is given is pinned down at the end.
 */
#include "platform/XmlAttributeLimit.h"

#include "CrowdedXml.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

// Only attributes of start tags count: what looks like them in comments,
// CDATA sections, processing instructions, declarations, quoted values and
// text does not.
TEST(XmlAttributeLimitTest, CountsTheAttributesOfStartTagsOnly)
{
    // Four lookalikes, one more than the limit of 3 used below, so counting them by mistake would
    // refuse the document.
    const QByteArray many = " x=1 y=2 z=3 w=4 ";
    struct Case
    {
        const char *name;
        QByteArray xml;
        bool accepted;
    };
    // The document cut short is refused although its tag never closes: the fourth attribute is
    // enough, without waiting for the end of the tag.
    const Case cases[] = {
        {"atTheLimit", "<r>" + crowdedElement("e", 3) + "</r>", true},
        {"beyond", "<r>\n\n" + crowdedElement("e", 4) + "</r>", false},
        {"onTheRoot", crowdedElement("e", 4), false},
        {"inAComment", "<r><!--<e" + many + "/>--></r>", true},
        {"inCData", "<r><![CDATA[<e" + many + "/>]]></r>", true},
        {"inAProcessingInstruction", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" x=\"1\"?><r/>", true},
        {"inADeclaration", "<!DOCTYPE r [<!ATTLIST r" + many + ">]><r/>", true},
        {"inQuotedValues", "<r a='=x=y=z=' b=\"=>=\"/>", true},
        {"inText", "<r>a=1 b=2 c=3 d=4 e=5</r>", true},
        {"anEndTagOnly", "</r" + many + ">", true},
        {"cutShort", "<r a=1 b=2 c=3 d=4", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Result<void> checked = platform::checkXmlAttributeCounts(c.xml, 3);
        EXPECT_EQ(checked.ok(), c.accepted);
    }
    const platform::Result<void> beyond = platform::checkXmlAttributeCounts("<r>\n\n" + crowdedElement("e", 4) + "</r>", 3);
    ASSERT_FALSE(beyond);
    EXPECT_EQ(beyond.error().domain, "folvio.xml");
    EXPECT_TRUE(beyond.error().description.contains("line 3"));
}

// A document in UTF-16 or UTF-32 is read by Qt's reader as well: its
// attributes count alike.
TEST(XmlAttributeLimitTest, WideEncodingsAreCountedDecoded)
{
    const QString text = QStringLiteral("<r>") + QString::fromLatin1(crowdedElement("e", 4)) + QStringLiteral("</r>");
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf32LE}) {
        SCOPED_TRACE(int(encoding));
        for (const bool bom : {true, false}) {
            // Without a byte order mark the encoding has to be recognised from the bytes of the
            // text itself.
            QStringEncoder encode(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
            const QByteArray xml = encode(text);
            EXPECT_FALSE(platform::checkXmlAttributeCounts(xml, 3).ok());
            EXPECT_TRUE(platform::checkXmlAttributeCounts(xml, 4).ok());
        }
    }
    // With no limit passed, 1000 attributes are still accepted and 1001 are not.
    EXPECT_FALSE(platform::checkXmlAttributeCounts(crowdedElement("e", 1001)).ok());
    EXPECT_TRUE(platform::checkXmlAttributeCounts(crowdedElement("e", 1000)).ok());
}
