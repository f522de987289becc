#include "printers/install/MVXVioletInkProbe.h"

#include "xio/XIOPStandinControl.h"

#include "LogCapture.h"
#include "media/manager/MVXPropertyList.h"

#include <QStringList>
#include <QVariantList>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Both the fixture and the probe must open this same path; dlopen then yields one shared image,
// which is how scripted ports reach the probe and its calls reach the log.
const char *const xioPlugin = FOLVIO_XIO_STANDIN;

// The stand-in plug-in, kept loaded so that its script outlives the probe's
// own loads of it.
class ScriptedPlugin
{
public:
    // Starting from an empty script keeps ports set by an earlier test from leaking in, should the
    // library have stayed loaded.
    ScriptedPlugin() : _library(dlopen(xioPlugin, RTLD_NOW | RTLD_LOCAL)) { script({}); }
    ~ScriptedPlugin()
    {
        // Must precede dlclose, since the script function is looked up through the handle.
        script({});
        dlclose(_library);
    }

    void script(const QVariantList &ports) { symbol<XIOStandinScriptPortsFn>("XIOStandinScriptPorts")(&ports); }
    QStringList calls() const
    {
        const auto copy = symbol<XIOStandinCallLogFn>("XIOStandinCallLog");
        // The first call, with no buffer, only yields the log's length; the second fills a buffer
        // of exactly that size.
        QByteArray log(qsizetype(copy(nullptr, 0)), '\0');
        copy(log.data(), std::uint64_t(log.size()));
        // Splitting an empty string would give a list with one empty entry, which would not equal
        // the empty lists the tests expect.
        return log.isEmpty() ? QStringList() : QString::fromUtf8(log).split(QLatin1Char('\n'));
    }
    int instances() const { return symbol<XIOStandinInstanceCountFn>("XIOStandinInstanceCount")(); }

private:
    template<typename Fn>
    Fn symbol(const char *name) const
    {
        // Nothing checks the cast, so Fn has to match the exported function's real signature.
        return reinterpret_cast<Fn>(dlsym(_library, name));
    }

    void *_library;
};

// A port's address as the plug-in lists it: a property list with the serial.
QByteArray addressWithSerial(const QString &serial)
{
    return MVXPropertyList::write(QVariantMap{{QStringLiteral("SERN:"), serial}});
}

// A status block with the ink-cartridge field at `field`, the violet record
// mark 0D 0A at `violetAt` bytes after the field's three header bytes (-1:
// none; the other records are plain cartridges 01 00 ...).
QByteArray statusBlock(int field, int violetAt)
{
    // The filler 0x20 occurs in neither the field header nor the violet mark, so a block contains
    // only what is written below.
    QByteArray block(256, '\x20');
    if (field < 0)
        return block;
    // The three header bytes are written without a bounds check, so `field` may be at most 253.
    block[field] = '\x0F';
    block[field + 1] = '\x2D';
    block[field + 2] = '\x04';
    // 44 bytes make eleven records of four, starting at offsets 0, 4 ... 40; a field near the end
    // of the block gets as many as fit.
    for (int record = 0; record < 44 && field + 3 + record < 256; ++record)
        block[field + 3 + record] = record % 4 == 0 ? '\x01' : '\x00';
    if (violetAt >= 0) {
        block[field + 3 + violetAt] = '\x0D';
        // With field 252 and offset 0 the 0D lands on byte 255, the last one, and the 0A is
        // dropped, giving a mark cut in half.
        if (field + 4 + violetAt < block.size())
            block[field + 4 + violetAt] = '\x0A';
    }
    return block;
}

// `failingReads` is how many status reads fail before `status` is returned: 0 answers at once, -1
// never does.
QVariantMap port(const QByteArray &address, const QByteArray &status, int type = 1, int failingReads = 0)
{
    return {{QStringLiteral("InfoAddress"), address},
            {QStringLiteral("InfoIOXType"), type},
            {QStringLiteral("InfoBiDType"), 1},
            {QStringLiteral("status"), status},
            {QStringLiteral("failingStatusReads"), failingReads}};
}

using Answer = MVXVioletInkProbe::Answer;

// The span only borrows the bytes, so the block must outlive it.
std::span<const std::uint8_t> bytesOf(const QByteArray &block)
{
    return {reinterpret_cast<const std::uint8_t *>(block.constData()), std::size_t(block.size())};
}

} // namespace

TEST(MVXVioletInkProbe, FindsTheVioletCartridgeOnlyAtARecordStartOfTheInkField)
{
    // Offsets 0, 4 and 40 are multiples of four and count; 6 falls two bytes into the second
    // record and does not. A field at 250 puts the mark on bytes 253 and 254, still whole.
    const struct
    {
        const char *name;
        QByteArray block;
        bool violet;
    } cases[] = {
        {"first record", statusBlock(0, 0), true},
        {"second record", statusBlock(10, 4), true},
        {"last record", statusBlock(10, 40), true},
        {"inside a record", statusBlock(10, 6), false},
        {"no field", statusBlock(-1, -1), false},
        {"no violet record", statusBlock(10, -1), false},
        {"field near the end, record inside", statusBlock(250, 0), true},
        {"field at the end, record cut off", statusBlock(252, 0), false},
    };
    LogCapture logs;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MVXVioletInkProbe::statusShowsVioletInk(bytesOf(c.block)), c.violet);
    }
    // Only the first 0D 0A counts: one inside a record hides a violet one after it.
    QByteArray both = statusBlock(10, 6);
    // Offset 8 starts the third record and would count by itself, but the search has already
    // settled on the mark at offset 6.
    both[10 + 3 + 8] = '\x0D';
    both[10 + 3 + 9] = '\x0A';
    EXPECT_FALSE(MVXVioletInkProbe::statusShowsVioletInk(bytesOf(both)));
    // Bytes past the examined 256 never count.
    QByteArray longer = statusBlock(-1, -1) + statusBlock(0, 0);
    // The second block's header begins at byte 256, just past the limit, though that block alone
    // would read as violet.
    EXPECT_FALSE(MVXVioletInkProbe::statusShowsVioletInk(bytesOf(longer)));
    // The two messages come from the "no field" case and the longer block; a field without a
    // violet record logs none.
    EXPECT_EQ(logs.count(QStringLiteral("Ink Cartridge Notification not found!")), 2);
}

TEST(MVXVioletInkProbe, ModelsWithoutVioletVariantNeverLoadThePlugIn)
{
    ScriptedPlugin plugin;
    // The port would answer violet, so asking it by mistake would also change the result.
    plugin.script({port(addressWithSerial(QStringLiteral("X1")), statusBlock(0, 0))});
    const MVXVioletInkProbe probe{QString::fromUtf8(xioPlugin)};
    // The last name lacks the " Series" suffix and gets the standard answer without a query,
    // whereas the suffixed name does need the plug-in.
    for (const char *model : {"SC-P800 Series", "SC-P5070", "SC-P5000"}) {
        SCOPED_TRACE(model);
        EXPECT_EQ(probe.doesEpsonPrinterContainsVioletInk(QString::fromLatin1(model), {}), Answer::StandardInk);
    }
    EXPECT_EQ(plugin.instances(), 0);
    EXPECT_TRUE(plugin.calls().isEmpty());
}

TEST(MVXVioletInkProbe, AsksThePortsOfThePrinterTheBonjourUrlNames)
{
    LogCapture logs;
    ScriptedPlugin plugin;
    // Only port 0 holds standard ink. The two ports without a serial are violet, so wrongly
    // matching one would show in the answer as well as in the log.
    const QVariantList ports{port(addressWithSerial(QStringLiteral("X3AB001234.local")), statusBlock(20, -1)),
                             port(addressWithSerial(QStringLiteral("X3AB009999")), statusBlock(20, 8)),
                             port(MVXPropertyList::write(QVariantMap{}), statusBlock(20, 0)),
                             port(QByteArray("no property list"), statusBlock(20, 0))};
    const MVXVioletInkProbe probe{QString::fromUtf8(xioPlugin)};
    // One violet port outweighs a standard one. The USB case also shows that a violet answer does
    // not end the round: ports 2 and 3 are still opened after port 1.
    const struct
    {
        const char *name;
        const char *url;
        Answer answer;
        QStringList opened;
    } cases[] = {
        // The serial matches up to its first "." and in any letter case.
        {"first port", "http://epson-x3ab001234.local/", Answer::StandardInk, {"0 Open"}},
        {"second port", "http://EPSON-X3AB009999.local:80/", Answer::VioletInk, {"1 Open"}},
        {"both ports, the second violet", "http://x3ab001234+x3ab009999/", Answer::VioletInk, {"0 Open", "1 Open"}},
        // Ports without a serial cannot be told apart: never matched to a URL.
        {"no port of this printer", "http://epson-other.local/", Answer::Unknown, {}},
        // Found over USB: every listed port is asked.
        {"usb", "", Answer::VioletInk, {"0 Open", "1 Open", "2 Open", "3 Open"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        plugin.script(ports);
        EXPECT_EQ(probe.doesEpsonPrinterContainsVioletInk(QStringLiteral("SC-P9000 Series"), QString::fromLatin1(c.url)),
                  c.answer);
        QStringList opened;
        // Only the opens matter here; the full call sequence is checked in the next test.
        for (const QString &call : plugin.calls()) {
            if (call.endsWith(QLatin1String(" Open")))
                opened.append(call);
        }
        EXPECT_EQ(opened, c.opened);
    }
}

TEST(MVXVioletInkProbe, ResendsTheStatusCommandWhileReadsFailThenGivesUp)
{
    ScriptedPlugin plugin;
    const QString command = QString::fromLatin1(MVXVioletInkProbe::statusNotificationCommand().toHex());
    ASSERT_EQ(MVXVioletInkProbe::statusNotificationCommand().size(), 52);
    // The log holds written bytes as hex, so comparing this entry covers the whole command, not
    // just the fact of a write.
    const QString write = QStringLiteral("0 Write ") + command;
    const MVXVioletInkProbe probe{QString::fromUtf8(xioPlugin)};
    const QByteArray address = addressWithSerial(QStringLiteral("S1"));
    // A packet port is closed and reopened after the command before status is read again, while
    // other ports are read again on the same connection. A port that never answers gets three
    // resends, hence four status reads, and is still closed at the end.
    const struct
    {
        const char *name;
        int portType;
        int failingReads;
        Answer answer;
        QStringList calls;
    } cases[] = {
        {"packet port", 4, 1, Answer::VioletInk,
         {"0 Open", "0 Status", "0 Tab", write, "0 Tab", "0 Flush 1", "0 Close", "0 Open", "0 Status", "0 Close"}},
        {"other port", 1, 1, Answer::VioletInk, {"0 Open", "0 Status", write, "0 Flush 0", "0 Status", "0 Close"}},
        {"answers at once", 1, 0, Answer::VioletInk, {"0 Open", "0 Status", "0 Close"}},
        {"never answers", 1, -1, Answer::Unknown,
         {"0 Open", "0 Status", write, "0 Flush 0", "0 Status", write, "0 Flush 0", "0 Status", write, "0 Flush 0",
          "0 Status", "0 Close"}},
    };
    LogCapture logs;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        plugin.script({port(address, statusBlock(0, 4), c.portType, c.failingReads)});
        // The URL here is a bare lower-case serial without scheme or domain, and it still matches
        // "S1".
        EXPECT_EQ(probe.doesEpsonPrinterContainsVioletInk(QStringLiteral("SC-P7000 Series"), QStringLiteral("s1")),
                  c.answer);
        EXPECT_EQ(plugin.calls(), c.calls);
    }
}

TEST(MVXVioletInkProbe, WithoutPlugInOrPortsTheAnswerIsUnknown)
{
    LogCapture logs;
    ScriptedPlugin plugin;
    // The model must be one that has a violet variant; any other would get the standard answer
    // before the plug-in path mattered.
    EXPECT_EQ(MVXVioletInkProbe(QStringLiteral("/nonexistent/XIOP.plugin"))
                  .doesEpsonPrinterContainsVioletInk(QStringLiteral("SC-P5000 Series"), {}),
              Answer::Unknown);
    EXPECT_EQ(MVXVioletInkProbe({}).doesEpsonPrinterContainsVioletInk(QStringLiteral("SC-P5000 Series"), {}),
              Answer::Unknown);
    // Only the end of the path is compared, leaving the directory in front of it open.
    EXPECT_TRUE(MVXVioletInkProbe::defaultPluginPath().endsWith(QLatin1String("/XIO/XIOP.plugin")));
}
