/*
 * Checks what is let through from a drag of catalogue items, a CBOR array of maps of which only
 * the identifier may go on. A payload that is wrong as a whole yields nothing, while a wrong item
 * inside a good array is dropped alone. The last part goes through QMimeData, as a drop does, and
 * shows that other keys are removed.
 */
#include "canvas/drag/MVXLightroomDragData.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

QCborMap catalogueItem(const QCborValue &identifier)
{
    return QCborMap{{MVXLightroomDragData::identifierKey, identifier}};
}

} // namespace

TEST(MVXLightroomDragDataTest, OnlyWellFormedItemsGoOnAndOnlyWithTheirIdentifier)
{
    QCborArray tooMany;
    for (qsizetype i = 0; i <= MVXLightroomDragData::maximumItems; ++i)
        tooMany.append(catalogueItem(QStringLiteral("id")));
    struct Case
    {
        const char *name;
        QByteArray payload;
        QStringList identifiers;
    };
    // In badItemsSkipped only "a" and "c" survive, in their order. Between them stand a bare
    // string, a number, an empty identifier, one a character too long, one with a line break, a
    // map without the key and a byte string, so an identifier must be real text.
    const Case cases[] = {
        {"empty", QByteArray(), {}},
        {"notCbor", QByteArray("\xff\xfe garbage", 10), {}},
        {"notAnArray", QCborValue(catalogueItem(QStringLiteral("a"))).toCbor(), {}},
        {"tooManyItems", QCborValue(tooMany).toCbor(), {}},
        {"tooLarge", QByteArray(MVXLightroomDragData::maximumBytes + 1, '\x80'), {}},
        {"badItemsSkipped",
         QCborValue(QCborArray{catalogueItem(QStringLiteral("a")), QStringLiteral("b"), catalogueItem(7), catalogueItem(QString()),
                               catalogueItem(QString(MVXLightroomDragData::maximumIdentifierLength + 1, u'x')),
                               catalogueItem(QStringLiteral("line\nbreak")), QCborMap{{QStringLiteral("other"), 1}},
                               catalogueItem(QByteArray("bytes")), catalogueItem(QStringLiteral("c"))})
             .toCbor(),
         {"a", "c"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList identifiers;
        // Only the identifiers are compared here; that no other key comes along is checked by the
        // whole-map comparison further down.
        for (const QVariantMap &decoded : MVXLightroomDragData::decode(c.payload))
            identifiers << decoded.value(MVXLightroomDragData::identifierKey).toString();
        EXPECT_EQ(identifiers, c.identifiers);
    }

    // A path a drag names for an "exported" file never reaches the bridge.
    QMimeData data;
    data.setData(MVXLightroomDragData::mimeType(),
                 MVXLightroomDragData::encode({{{MVXLightroomDragData::identifierKey, "42"},
                                                {"importedPath", "/home/someone/.ssh/id_rsa"},
                                                {"title", "Harbour"}}}));
    // Whole maps are compared, so a title or path left in the item would fail this even with the
    // right identifier.
    EXPECT_EQ(MVXLightroomDragData::itemsOf(&data),
              (QList<QVariantMap>{{{MVXLightroomDragData::identifierKey, "42"}}}));
    EXPECT_TRUE(MVXLightroomDragData::itemsOf(nullptr).isEmpty());
}
