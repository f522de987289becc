/*
 * Checks how an MVXPrinter derives its queue name and device URI from an address, keeps its data
 * through encode and decode, resolves ink sets, filters media and sorts page sizes. The queue name
 * ties several of these together: the disabled media in the defaults are stored under it, so two
 * printers at different addresses have separate lists. Media lists are read from the model once
 * per printer and kept until mediaTypesChanged is called. Most tests therefore depend on the order
 * of their calls.
 */
#include "printers/manager/MVXPrinter.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/models/MVXPrinterModel.h"
#include "printers/qualities/MVXPrintQualityEpson.h"
#include "platform/UserDefaults.h"

#include <QCborValue>
#include <QUrl>

#include "FixedPrinterModel.h"

#include <gtest/gtest.h>

namespace {

// Only the address and the model vary between tests; manufacturer, ink set, description and ink
// type stay fixed, so a different queue name comes from one of these two.
MVXPrinter printerAt(const QString &address, const QString &model = QStringLiteral("SC-P800"))
{
    return MVXPrinter(model, QStringLiteral("EPSON"), QStringLiteral("Photo Black"), QStringLiteral("Studio"), address,
                      0);
}

} // namespace

TEST(MVXPrinter, QueueNamesAndDeviceUris)
{
    // queue is the name expected for the print queue, device the URI expected for reaching the
    // printer. The same address feeds both, but they keep different parts of it.
    struct Case
    {
        const char *name;
        QString model;
        QString address;
        QString queue;
        QString device;
    };
    // USB addresses pass through as the device URI unchanged, and the queue name takes maker and
    // model from the URI: the row with "SC-P800" in its path drops the "Series" of the model
    // argument. Network names use the model argument and the host without its port. The socket URI
    // keeps a typed 9100 or 9101, but drops 515 and a port that is no number.
    const Case cases[] = {
        {"usb with serial", "SC-P800 Series", "usb://EPSON/SC-P800%20Series?serial=X42",
         "Folvio_EPSON_USB_SC-P800_Series_X42", "usb://EPSON/SC-P800%20Series?serial=X42"},
        // Only the text between the first and second "=" is the serial; its "&" is no queue-name character.
        {"usb serial and interface", "SC-P800 Series", "usb://EPSON/SC-P800%20Series?serial=X42&interface=1",
         "Folvio_EPSON_USB_SC-P800_Series_X42_interface",
         "usb://EPSON/SC-P800%20Series?serial=X42&interface=1"},
        {"usb without query", "SC-P800 Series", "usb://EPSON/SC-P800%20Series", "Folvio_EPSON_USB_SC-P800_Series",
         "usb://EPSON/SC-P800%20Series"},
        {"usb query without serial", "SC-P800 Series", "USB://EPSON/SC-P800?interface", "Folvio_EPSON_USB_SC-P800",
         "USB://EPSON/SC-P800?interface"},
        {"address without port", "SC-P800", "192.0.2.10", "Folvio_SC-P800_IP_192.0.2.10", "socket://192.0.2.10/"},
        {"port 9100 typed", "SC-P800", "192.0.2.10:9100", "Folvio_SC-P800_IP_192.0.2.10",
         "socket://192.0.2.10:9100/"},
        {"own port typed", "SC-P800", "192.0.2.10:9101", "Folvio_SC-P800_IP_192.0.2.10",
         "socket://192.0.2.10:9101/"},
        {"bonjour lpd port", "SC-P800", "printer.local:515", "Folvio_SC-P800_IP_printer.local",
         "socket://printer.local/"},
        {"port that is not a number", "SC-P800", "192.0.2.10:abc", "Folvio_SC-P800_IP_192.0.2.10",
         "socket://192.0.2.10/"},
        {"ipv6 with port", "SC-P800", "[2001:db8::5]:9101", "Folvio_SC-P800_IP_2001_db8__5",
         "socket://[2001:db8::5]:9101/"},
        {"bare ipv6", "SC-P800", "2001:db8::5", "Folvio_SC-P800_IP_2001_db8__5", "socket://[2001:db8::5]/"},
        {"blanks in the model", "Stylus Pro 3880", "192.0.2.10", "Folvio_Stylus_Pro_3880_IP_192.0.2.10",
         "socket://192.0.2.10/"},
        {"empty address", "SC-P800", "", "Folvio_SC-P800_IP_", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The IPv6 rows show both conversions of one address: the colons turn into underscores in
        // the queue name, giving 2001_db8__5, while the URI keeps them and puts brackets around
        // the host even if none were typed.
        const MVXPrinter printer = printerAt(c.address, c.model);
        EXPECT_EQ(printer.printingQueueName(), c.queue);
        EXPECT_EQ(printer.deviceURI(), c.device);
    }
}

TEST(MVXPrinter, HostileDeviceDataGivesSafeQueueNames)
{
    // The addresses bring path separators, percent-encoded control characters, a very long host
    // and letters outside ASCII. Each must still give a name made of the few permitted characters.
    const QString hostile[] = {
        QStringLiteral("usb://EPSON/SC P800/../../admin?serial=a b/c#d"),
        QStringLiteral("usb://EVIL%2F..%2Fjobs/printer%00%0A%1B?serial=%0D%0Ax"),
        QStringLiteral("usb://") + QString(300, QLatin1Char('E')) + QStringLiteral("/P?serial=1"),
        QStringLiteral("usb://Ünïcødé/プリンタ?serial=№1"),
    };
    for (const QString &address : hostile) {
        SCOPED_TRACE(address.toStdString());
        const QString queue = printerAt(address).printingQueueName();
        EXPECT_TRUE(queue.startsWith(u"Folvio_"));
        // The limit holds for the finished name, prefix included. The row with 300 letters in the
        // host is the one that reaches it.
        EXPECT_LE(queue.size(), MVXPrinter::kMaxQueueNameLength);
        // isLetterOrNumber alone accepts letters such as "ü" and Japanese characters, hence the
        // extra bound of 128.
        for (const QChar c : queue)
            EXPECT_TRUE((c.isLetterOrNumber() && c.unicode() < 128) || c == u'_' || c == u'.' || c == u'-')
                << "character " << int(c.unicode());
    }
    // Two long names that differ only after the cut stay apart.
    const QString longA = QStringLiteral("usb://EPSON/") + QString(200, QLatin1Char('P')) + QStringLiteral("?serial=A");
    // The only difference from longA is the final letter of the serial, so simply cutting the name
    // off would make both queues the same.
    const QString longB = QStringLiteral("usb://EPSON/") + QString(200, QLatin1Char('P')) + QStringLiteral("?serial=B");
    EXPECT_NE(printerAt(longA).printingQueueName(), printerAt(longB).printingQueueName());

    // Serial numbers that differ only in case name one queue on the server.
    const MVXPrinter lower = printerAt(QStringLiteral("usb://EPSON/SC-P800?serial=ab12"));
    const MVXPrinter upper = printerAt(QStringLiteral("usb://EPSON/SC-P800?serial=AB12"));
    // A collision means two names that are equal apart from case, here from the serials ab12 and
    // AB12.
    EXPECT_TRUE(MVXPrinter::queueNamesCollide(lower, upper));
    // Identical names are no collision, so a printer can be compared with itself or with its own
    // record without being reported.
    EXPECT_FALSE(MVXPrinter::queueNamesCollide(lower, lower));
    EXPECT_FALSE(MVXPrinter::queueNamesCollide(lower, printerAt(QStringLiteral("usb://EPSON/SC-P800?serial=CD34"))));
}

TEST(MVXPrinter, DescriptionChangesKeepTheQueueName)
{
    MVXPrinter printer = printerAt(QStringLiteral("192.0.2.10"));
    // Stored settings are found by queue name, so renaming a printer must leave that name alone or
    // its disabled media would no longer be found.
    const QString queue = printer.printingQueueName();
    printer.setPrinterDescription(QStringLiteral("Back room"));
    EXPECT_EQ(printer.printingQueueName(), queue);
    // The description shown is put together from the new text and the ink set, joined by " - ".
    EXPECT_EQ(printer.description(), QStringLiteral("Back room - Photo Black"));
    EXPECT_EQ(printer.fullModelName(), QStringLiteral("EPSON SC-P800"));
}

TEST(MVXPrinter, RecordsRoundTripAndOldFormsRead)
{
    // The values differ from the defaults a sparse record gets, such as ink type 2 instead of 0,
    // so a field lost on the way shows up.
    MVXPrinter printer(QStringLiteral("SC-P5000 Series"), QStringLiteral("EPSON"), QStringLiteral("Violet"),
                       QStringLiteral("Lab"), QStringLiteral("192.0.2.7:9101"), 2);
    printer.setLastSelectedMediaName(QStringLiteral("Premium Luster"));
    // The record goes through real CBOR bytes and not just through the map in memory, so the types
    // must survive being written and read.
    const std::optional<MVXPrinter> back =
        MVXPrinter::decode(QCborValue::fromCbor(QCborValue(printer.encode()).toCbor()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->encode(), printer.encode());
    // Comparing the two encoded forms cannot show a field that encode leaves out on both sides.
    // These accessors check the values themselves.
    EXPECT_EQ(back->epsonInkType(), 2);
    EXPECT_EQ(back->lastSelectedMediaName(), QStringLiteral("Premium Luster"));

    // Records whose address was archived as a URL (CBOR tag 32).
    const auto urlValue = [](const char *text) {
        return QCborValue::fromCbor(QCborValue(QCborKnownTags::Url, QString::fromLatin1(text)).toCbor());
    };
    QCborMap old;
    // Only model and address are given. The manufacturer, ink type and last media checked further
    // down are what decode fills in by itself.
    old.insert(QStringLiteral("printerModel"), QStringLiteral("SC-P800 Series"));
    old.insert(QStringLiteral("ipAddress"), urlValue("usb://EPSON/SC-P800%20Series"));
    // Makes sure the map really holds a URL value. With a plain string the checks below would not
    // touch the older form.
    ASSERT_TRUE(old.value(QStringLiteral("ipAddress")).isUrl());
    const std::optional<MVXPrinter> usb = MVXPrinter::decode(old);
    ASSERT_TRUE(usb);
    // A URL holds its host in lower case.
    EXPECT_EQ(usb->address(), QStringLiteral("usb://epson/SC-P800%20Series"));
    // The lower-case host goes on into the queue name as "epson", while manufacturer() still
    // answers "EPSON".
    EXPECT_EQ(usb->printingQueueName(), QStringLiteral("Folvio_epson_USB_SC-P800_Series"));
    EXPECT_EQ(usb->manufacturer(), QStringLiteral("EPSON"));
    EXPECT_EQ(usb->epsonInkType(), 0);
    EXPECT_TRUE(usb->lastSelectedMediaName().isEmpty());

    // Inserting under the same key replaces the USB address. A socket URL is reduced to the bare
    // host, without scheme, port 9100 or final slash.
    old.insert(QStringLiteral("ipAddress"), urlValue("socket://192.0.2.10:9100/"));
    EXPECT_EQ(MVXPrinter::decode(old)->address(), QStringLiteral("192.0.2.10"));

    // A value that is no map gives no printer at all, rather than one with empty fields.
    EXPECT_FALSE(MVXPrinter::decode(QCborValue(QStringLiteral("not a record"))));
}

TEST(MVXPrinter, InkSets)
{
    FixedPrinterModel model;
    EXPECT_TRUE(MVXPrinter::defaultInkSet(&model).isEmpty());
    EXPECT_TRUE(MVXPrinter::defaultInkSet(nullptr).isEmpty());
    model.entries = {QVariantMap{{"name", "PK"}, {"descriptive-name", "Photo Black"}},
                     QVariantMap{{"name", "MK"}, {"descriptive-name", "Matte Black"}}};
    // With no entry named "Default" the first one counts, and its descriptive name is returned,
    // not "PK".
    EXPECT_EQ(MVXPrinter::defaultInkSet(&model), QStringLiteral("Photo Black"));
    // The "Default" entry is added last and still wins, so the name goes before the position.
    model.entries.append(QVariantMap{{"name", "Default"}, {"descriptive-name", "Standard"}});
    EXPECT_EQ(MVXPrinter::defaultInkSet(&model), QStringLiteral("Standard"));

    const MVXPrinter printer = printerAt(QStringLiteral("192.0.2.10"));
    EXPECT_EQ(printer.inkSetName(&model), QStringLiteral("PK"));
    MVXPrinter other = printer;
    // Changes a copy, as printer is const. No entry of the model describes "Violet", so there is
    // no short name to return.
    other.setInkSet(QStringLiteral("Violet"));
    EXPECT_TRUE(other.inkSetName(&model).isEmpty());
}

TEST(MVXPrinter, EnabledAndDisabledMediaPerQueue)
{
    FixedPrinterModel model;
    // The second argument tells whether the media has quality settings. The one without them
    // appears in neither the enabled nor the disabled list.
    model.media = {std::make_shared<FixedMedia>("Matte", true, "MK"), std::make_shared<FixedMedia>("Luster", true),
                   std::make_shared<FixedMedia>("No qualities", false), std::make_shared<FixedMedia>("Glossy", true)};
    platform::UserDefaults defaults(platform::UserDefaults::makeMemoryBackend());
    MVXPrinter first = printerAt(QStringLiteral("192.0.2.10"));
    MVXPrinter second = printerAt(QStringLiteral("192.0.2.11"));
    // The list holds media types ("Luster type"), not the names shown, and is filed under the
    // first printer's queue name only.
    defaults.setValue(MVXPrinter::DisabledPrintMediaKey,
                      QVariantMap{{first.printingQueueName(), QStringList{"Luster type"}}});

    EXPECT_EQ(mediaNames(first.mediaTypes(&model, defaults)), (QStringList{"Matte", "Glossy"}));
    EXPECT_EQ(mediaNames(first.disabledMediaTypes(&model, defaults)), QStringList{"Luster"});
    EXPECT_EQ(mediaNames(second.mediaTypes(&model, defaults)), (QStringList{"Matte", "Luster", "Glossy"}));
    // The list is the model's, asked once until the media change.
    EXPECT_EQ(model.mediaAsked, 2);
    first.mediaTypes(&model, defaults);
    EXPECT_EQ(model.mediaAsked, 2);
    // Drops the kept list of this printer, so the next call reads the model a third time.
    first.mediaTypesChanged();
    first.mediaTypes(&model, defaults);
    EXPECT_EQ(model.mediaAsked, 3);

    // "Photo Black" is the PK ink set, which the matte media does not allow.
    model.entries = {QVariantMap{{"name", "PK"}, {"descriptive-name", "Photo Black"}}};
    // Matte refuses PK and Luster is disabled for this queue, which leaves Glossy. The second
    // queue has Luster enabled and stops there.
    EXPECT_EQ(first.defaultMediaType(&model, defaults)->mediaName(), QStringLiteral("Glossy"));
    EXPECT_EQ(second.defaultMediaType(&model, defaults)->mediaName(), QStringLiteral("Luster"));

    first.setLastSelectedMediaName(QStringLiteral("Luster"));
    // The name stays stored, but a media disabled for this queue is not returned as the last one.
    EXPECT_EQ(first.lastSelectedMedia(&model, defaults), nullptr);
    second.setLastSelectedMediaName(QStringLiteral("Luster"));
    // This compares pointers: the result is the model's own object and not a copy with the same
    // name.
    EXPECT_EQ(second.lastSelectedMedia(&model, defaults), model.media.at(1));
    EXPECT_EQ(second.mediaTypeForName(&model, defaults, QStringLiteral("No qualities")), nullptr);
    EXPECT_TRUE(second.mediaTypes(nullptr, defaults).isEmpty());
}

TEST(MVXPrinter, PageSizesByRegionDefaultAndSize)
{
    const auto size = [](const char *name, const char *region, double w, double h, bool isDefault) {
        return std::shared_ptr<MVXPageSize>(MVXPageSize::initWithDictionary(
            {{"name", name}, {"region", region}, {"width", w}, {"height", h}, {"default", isDefault}}));
    };
    // The table is deliberately out of order, and A5 and "A5 long" share a width of 148 mm so that
    // only their heights can separate them.
    const QList<std::shared_ptr<MVXPageSize>> sizes = {
        size("Letter", "us", 215.9, 279.4, true), size("A3", "international", 297, 420, false),
        size("L", "japan", 89, 127, true),         size("A4", "international", 210, 297, true),
        size("A5", "international", 148, 210, false), size("4x6", "us", 101.6, 152.4, false),
        size("A5 long", "international", 148, 230, false)};
    QStringList order;
    for (const auto &s : MVXPrinter::sortPageSizes(sizes, {"us", "international"}))
        order.append(s->name());
    // The order is decided in steps. Regions follow the given list, and one that is missing from
    // it goes last, as Japan's L does although it is a default. Within a region the defaults lead,
    // so A4 stands before the smaller A5. The rest go from small to large: A5, A5 long (230
    // against 210 mm), A3.
    EXPECT_EQ(order, (QStringList{"Letter", "4x6", "A4", "A5", "A5 long", "A3", "L"}));
}
