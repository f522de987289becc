#include "epson/xio/MVXXIOHandler.h"
#include "epson/xio/MVXXIOPluginLoader.h"
#include "epson/xio/MakeXIOPortInfo.h"

#include <QList>
#include <QPair>

#include <gtest/gtest.h>

namespace {

const char *const xioPlugin = FOLVIO_XIO_STANDIN;

// Serves as the callback's context by plain pointer, so it must outlive the handler, whose
// destructor can still report a close.
struct Reports
{
    QList<QPair<int, QByteArray>> calls;

    static std::int32_t callback(void *context, std::int32_t status, const char *text)
    {
        // The text is copied into the record, so it stays valid whatever becomes of the caller's
        // buffer.
        static_cast<Reports *>(context)->calls.append({status, QByteArray(text)});
        return 0;
    }
};

// The status comes as a length byte followed by the text: "ST:IDLE" puts 7 in buffer[0] and its
// characters from buffer[1]. A length of at most 255 plus its own byte just fits the 256 bytes.
QByteArray statusOf(MVXXIOHandler &handler)
{
    std::uint8_t buffer[256] = {};
    if (handler.Status(buffer) != 0)
        return "failed";
    return QByteArray(reinterpret_cast<const char *>(buffer + 1), buffer[0]);
}

} // namespace

TEST(MVXXIOHandler, WithoutAPlugInEveryOperationAnswersMinus1)
{
    for (const char *path : {static_cast<const char *>(nullptr), "", "/nonexistent/XIOP.plugin"}) {
        SCOPED_TRACE(path == nullptr ? "null" : path);
        Reports reports;
        MVXXIOHandler handler("port", &Reports::callback, &reports, path);
        EXPECT_FALSE(handler.isInitialized());
        EXPECT_EQ(handler.Open(), -1);
        EXPECT_EQ(handler.Cancel(), -1);
        std::uint64_t count = 1;
        EXPECT_EQ(handler.Write("x", &count), -1);
        // Close is the exception to the -1 answers: with nothing open there is nothing to undo,
        // and it reports success.
        EXPECT_EQ(handler.Close(), 0);
        // The dictionary is present though empty, unlike the std::nullopt case further down, so
        // here the list fails for want of a plug-in.
        MakeXIOPortInfo ports(QVariantMap{}, path);
        EXPECT_FALSE(ports.GetList());
    }
}

TEST(MVXXIOHandler, TalksToThePortOnlyWhileOpen)
{
    Reports reports;
    {
        MVXXIOHandler handler("ST:IDLE", &Reports::callback, &reports, xioPlugin);
        ASSERT_TRUE(handler.isInitialized());
        EXPECT_EQ(handler.Close(), 0) << "closing a handler that never opened";
        EXPECT_TRUE(reports.calls.isEmpty()) << "... calls nothing";
        std::uint64_t count = 2;
        EXPECT_EQ(handler.Write("ab", &count), -1);
        EXPECT_EQ(handler.Tab(), -1);
        EXPECT_EQ(statusOf(handler), QByteArray("failed"));

        ASSERT_EQ(handler.Open(), 0);
        EXPECT_EQ(statusOf(handler), QByteArray("ST:IDLE"));
        const QByteArray command("\x1B@NOTIFY ON", 10);
        count = std::uint64_t(command.size());
        ASSERT_EQ(handler.Write(command.constData(), &count), 0);
        EXPECT_EQ(count, std::uint64_t(command.size()));
        EXPECT_EQ(handler.Flush(1), 0);
        EXPECT_EQ(statusOf(handler), command) << "the scripted printer answers the last command";
        char buffer[4] = {};
        // The count goes in as the room in the buffer and comes back as the bytes read. The answer
        // is longer than 4 bytes, so only its start arrives, without a terminating null.
        count = sizeof buffer;
        ASSERT_EQ(handler.Read(buffer, &count), 0);
        EXPECT_EQ(QByteArray(buffer, int(count)), command.left(4));
        MVXXIOInfo info{};
        EXPECT_EQ(handler.GetInfo(&info), 0);
        EXPECT_EQ(info.first, 2);
        EXPECT_EQ(handler.Close(), 0);
        EXPECT_EQ(handler.Write(command.constData(), &count), -1);
        // Left open on purpose, so that the end of the block has to close it.
        ASSERT_EQ(handler.Open(), 0);
    }
    // The handler left open is closed when it goes.
    const QList<QPair<int, QByteArray>> expected{{1, "open"}, {0, "close"}, {1, "open"}, {0, "close"}};
    // Only real openings and closings report: the early Close, the refused calls and the traffic
    // in between add no entry.
    EXPECT_EQ(reports.calls, expected);
}

TEST(MVXXIOHandler, PortListPassesTheDictionariesThrough)
{
    MakeXIOPortInfo none(std::nullopt, xioPlugin);
    EXPECT_FALSE(none.isOpened());
    EXPECT_FALSE(none.GetList()) << "no parameter dictionary: nothing is loaded";

    const QVariantMap parameters{
        {QStringLiteral("InfoXIOPluginPath"), QString::fromUtf8(xioPlugin)},
        {QStringLiteral("InfoPrinterList"),
         QVariantList{QVariantMap{{QStringLiteral("InfoPrinterName"), QStringLiteral("SC-P5000 Series")},
                                  {QStringLiteral("InfoAddress"), QByteArray("usb:1")}}}}};
    MakeXIOPortInfo ports(parameters, xioPlugin);
    ASSERT_TRUE(ports.isOpened());
    const std::optional<QVariantMap> list = ports.GetList();
    ASSERT_TRUE(list);
    const QVariantList printers = list->value(QStringLiteral("InfoPrinterList")).toList();
    ASSERT_EQ(printers.size(), 1);
    const QVariantMap printer = printers.first().toMap();
    EXPECT_EQ(printer.value(QStringLiteral("InfoAddress")).toByteArray(), QByteArray("usb:1"));
    // Neither this key nor the next was in the parameters, so the list isn't merely the input
    // handed back.
    EXPECT_EQ(printer.value(QStringLiteral("InfoIOXType")).toInt(), 1);
    EXPECT_EQ(printer.value(QStringLiteral("InfoBiDType")).toInt(), 1);
}

TEST(MVXXIOPluginLoader, HandsOutInterfacesByIdentifier)
{
    const MVXXIOPluginLoader none = MVXXIOPluginLoader::initWithPath(xioPlugin, "");
    EXPECT_EQ(none.plugin(), nullptr);
    EXPECT_EQ(none.getInterface(MVXXIOPrnInterfaceID), nullptr);

    // An interface identifier is no factory type: the plug-in itself loads, but there is no base
    // object to ask for interfaces.
    const MVXXIOPluginLoader wrongType(QString::fromUtf8(xioPlugin), QString::fromLatin1(MVXXIOPrnInterfaceID));
    EXPECT_NE(wrongType.plugin(), nullptr);
    EXPECT_EQ(wrongType.iunknown(), nullptr) << "no factory for that type";
    EXPECT_EQ(wrongType.getInterface(MVXXIOPrnInterfaceID), nullptr);

    const MVXXIOPluginLoader loader(QString::fromUtf8(xioPlugin), QStringLiteral("{0a4ea960-53b8-11d6-9e3d-003065f95c1e}"));
    ASSERT_NE(loader.iunknown(), nullptr) << "identifiers parse in any UUID spelling";
    EXPECT_EQ(loader.getInterface("not a uuid"), nullptr);
    EXPECT_EQ(loader.getInterface("12345678-1234-1234-1234-123456789ABC"), nullptr);
    EXPECT_EQ(loader.getInterface(MVXIUnknownInterfaceID), loader.iunknown());
    // The result points to a pointer to a table of untyped entries, so the release below casts its
    // entry to a function type and passes the interface itself as the argument.
    void *printer = loader.getInterface(MVXXIOPrnInterfaceID);
    ASSERT_NE(printer, nullptr);
    // The caller owns one reference of the interface it got.
    reinterpret_cast<std::int32_t (*)(void *)>((*static_cast<MVXXIOInterfaceVtbl **>(printer))->entries[MVXXIOPrnRelease])(printer);
}
