/*
 * Builds IPP messages in memory with libcups and checks how they turn into Qt dictionaries, with
 * no server involved. dictionaryForResponse() merges a whole message into one dictionary, where
 * values of the same name from several groups join one list. dictionariesForGroups() keeps the
 * groups of one tag apart and gives a dictionary for each. In both, an attribute's value is a
 * list, even when it holds a single element.
 */
#include "printers/cups/MVXIppDictionary.h"

#include "printers/cups/MVXCupsSession.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// One message holding every value tag the conversion knows, plus one it does not.
MVXCupsSession::Ipp everyValueTag()
{
    // The smart pointer owns the message; m is a plain view of it for the libcups calls and is
    // valid as long as the owner lives.
    MVXCupsSession::Ipp message(ippNew());
    ipp_t *m = message.get();
    ippAddInteger(m, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "integer", -7);
    ippAddInteger(m, IPP_TAG_OPERATION, IPP_TAG_ENUM, "enum", 5);
    ippAddBoolean(m, IPP_TAG_OPERATION, "boolean", 1);
    // An octet string has no terminator, so its length is passed along: three ASCII bytes and two
    // for the accented letter make 5. The conversion is expected to read them as UTF-8, which
    // gives four characters.
    ippAddOctetString(m, IPP_TAG_OPERATION, "octetString", "caf\xc3\xa9", 5);
    // The literal is split before the last e because a hex escape takes in all hex digits that
    // follow: written together, \x9fe would be read as one number too large for a char.
    ippAddString(m, IPP_TAG_OPERATION, IPP_TAG_TEXTLANG, "textWithLanguage", "de", "Gr\xc3\xbc\xc3\x9f" "e");
    ippAddString(m, IPP_TAG_OPERATION, IPP_TAG_NAMELANG, "nameWithLanguage", "en", "name-lang");
    ippAddString(m, IPP_TAG_OPERATION, IPP_TAG_TEXT, "text", nullptr, "some text");
    ippAddString(m, IPP_TAG_OPERATION, IPP_TAG_NAME, "name", nullptr, "a name");
    ippAddString(m, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "keyword", nullptr, "idle");
    ippAddString(m, IPP_TAG_OPERATION, IPP_TAG_URI, "uri", nullptr, "ipp://localhost/printers/q");
    ippAddString(m, IPP_TAG_OPERATION, IPP_TAG_URISCHEME, "uriScheme", nullptr, "ipp");
    ippAddString(m, IPP_TAG_OPERATION, IPP_TAG_CHARSET, "charset", nullptr, "utf-8");
    ippAddString(m, IPP_TAG_OPERATION, IPP_TAG_LANGUAGE, "naturalLanguage", nullptr, "en-us");
    ippAddString(m, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "mimeMediaType", nullptr, "application/vnd.cups-raw");
    // ippTimeToDate() encodes the time in UTC, so the expected QDateTime is the same second in UTC
    // and does not depend on the machine's time zone.
    ippAddDate(m, IPP_TAG_OPERATION, "dateTime", ippTimeToDate(1700000000));
    ippAddResolution(m, IPP_TAG_OPERATION, "resolution", IPP_RES_PER_INCH, 720, 720);
    ippAddResolution(m, IPP_TAG_OPERATION, "resolutionCm", IPP_RES_PER_CM, 300, 150);
    // The bounds 1 and 10 come out as MVXIppRange{1, 9}: the second number is the difference 10 -
    // 1, neither the upper bound nor the count of ten values.
    ippAddRange(m, IPP_TAG_OPERATION, "rangeOfInteger", 1, 10);
    ipp_t *collection = ippNew();
    ippAddInteger(collection, IPP_TAG_ZERO, IPP_TAG_INTEGER, "x-dimension", 21000);
    ippAddString(collection, IPP_TAG_ZERO, IPP_TAG_KEYWORD, "media-source", nullptr, "main");
    ippAddCollection(m, IPP_TAG_OPERATION, "collection", collection);
    // ippAddCollection() takes a reference of its own to the collection. ippDelete() gives up the
    // one from ippNew(), and the content lives on inside the message.
    ippDelete(collection);
    // Out-of-band attributes carry a tag and no value. The two kinds convert differently: no-value
    // becomes a null pointer variant, unknown the text UNKNOWN.
    ippAddOutOfBand(m, IPP_TAG_OPERATION, IPP_TAG_NOVALUE, "noValue");
    ippAddOutOfBand(m, IPP_TAG_OPERATION, IPP_TAG_UNKNOWN, "unknown");
    const int three[] = {1, 2, 3};
    // One attribute with three values gives a list of three. The job-id below reaches a list of
    // two by another way, from two attributes of the same name.
    ippAddIntegers(m, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "three", 3, three);
    // One attribute per job, in groups of their own: one list.
    ippAddSeparator(m);
    ippAddInteger(m, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", 11);
    ippAddSeparator(m);
    ippAddInteger(m, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", 12);
    return message;
}

TEST(MVXIppDictionaryTest, EveryValueTagConverts)
{
    MVXCupsSession::Ipp message = everyValueTag();
    const QVariantMap dictionary = MVXIppDictionary::dictionaryForResponse(message.get());

    // A collection becomes a nested dictionary built by the same rule as the outer one, so its
    // members are lists too.
    const QVariantMap collection{{QStringLiteral("x-dimension"), QVariantList{21000}},
                                 {QStringLiteral("media-source"), QVariantList{QStringLiteral("main")}}};
    const struct
    {
        const char *name;
        QVariantList values;
    } cases[] = {
        {"integer", {-7}},
        {"enum", {5}},
        {"boolean", {true}},
        {"octetString", {QStringLiteral("caf\u00e9")}},
        {"textWithLanguage", {QStringLiteral("Gr\u00fc\u00dfe")}},
        {"nameWithLanguage", {QStringLiteral("name-lang")}},
        {"text", {QStringLiteral("some text")}},
        {"name", {QStringLiteral("a name")}},
        {"keyword", {QStringLiteral("idle")}},
        {"uri", {QStringLiteral("ipp://localhost/printers/q")}},
        {"uriScheme", {QStringLiteral("ipp")}},
        {"charset", {QStringLiteral("utf-8")}},
        {"naturalLanguage", {QStringLiteral("en-us")}},
        {"mimeMediaType", {QStringLiteral("application/vnd.cups-raw")}},
        {"dateTime", {QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)}},
        {"resolution", {QStringLiteral("720x720dpi")}},
        {"resolutionCm", {QStringLiteral("300x150dpc")}},
        {"rangeOfInteger", {QVariant::fromValue(MVXIppRange{1, 9})}},
        {"collection", {collection}},
        {"noValue", {QVariant::fromValue(nullptr)}},
        {"unknown", {QStringLiteral("UNKNOWN")}},
        {"three", {1, 2, 3}},
        {"job-id", {11, 12}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantList values = dictionary.value(QString::fromLatin1(c.name)).toList();
        // The sizes must agree before the loop uses one index for both lists, so a difference ends
        // the test here.
        ASSERT_EQ(values.size(), c.values.size());
        for (qsizetype i = 0; i < values.size(); ++i) {
            // The type is compared as well because QVariant can find numbers of different types
            // equal: an integer 1 would otherwise pass for true.
            EXPECT_EQ(values[i].metaType(), c.values[i].metaType()) << values[i].typeName();
            EXPECT_EQ(values[i], c.values[i]);
        }
    }
    // Equal counts show that nothing beyond the table was converted. An attribute added to
    // everyValueTag() therefore needs a row of its own in cases.
    EXPECT_EQ(dictionary.size(), qsizetype(std::size(cases)));
}

TEST(MVXIppDictionaryTest, NoMessageGivesEmptyDictionary)
{
    // A null message is valid input for both conversions and gives an empty result.
    EXPECT_TRUE(MVXIppDictionary::dictionaryForResponse(nullptr).isEmpty());
    EXPECT_TRUE(MVXIppDictionary::dictionariesForGroups(nullptr, IPP_TAG_JOB).isEmpty());
}

// A Get-Jobs answer: operation attributes, then one job group per job,
// separated, and a job group that follows another group without a separator.
TEST(MVXIppDictionaryTest, EachGroupIsADictionaryOfItsOwn)
{
    MVXCupsSession::Ipp message(ippNew());
    ipp_t *m = message.get();
    ippAddString(m, IPP_TAG_OPERATION, IPP_TAG_CHARSET, "attributes-charset", nullptr, "utf-8");
    ippAddInteger(m, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", 11);
    ippAddString(m, IPP_TAG_JOB, IPP_TAG_NAME, "job-name", nullptr, "first");
    ippAddSeparator(m);
    ippAddInteger(m, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", 12);
    // Two separators in a row must not produce an empty dictionary between the jobs 12 and 13.
    ippAddSeparator(m);
    ippAddSeparator(m);
    // The printer group lies directly before job 13. The change of tag alone has to end it, and
    // printer-state must not slip into the job's dictionary.
    ippAddInteger(m, IPP_TAG_PRINTER, IPP_TAG_INTEGER, "printer-state", 3);
    ippAddInteger(m, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", 13);
    ippAddInteger(m, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-priority", 60);

    const QList<QVariantMap> jobs = MVXIppDictionary::dictionariesForGroups(m, IPP_TAG_JOB);
    const QList<QVariantMap> expected{
        {{QStringLiteral("job-id"), QVariantList{11}}, {QStringLiteral("job-name"), QVariantList{QStringLiteral("first")}}},
        {{QStringLiteral("job-id"), QVariantList{12}}},
        {{QStringLiteral("job-id"), QVariantList{13}}, {QStringLiteral("job-priority"), QVariantList{60}}},
    };
    // Comparing the whole list covers the order of the jobs too, and shows that attributes-charset
    // from the operation group was left out.
    EXPECT_EQ(jobs, expected);
}

} // namespace
