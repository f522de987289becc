/*
 * Checks the byte message that carries file paths from one start of the program to another, in
 * both directions. What write makes, read gives back unchanged; write answers a list it cannot
 * carry with an empty array, and read answers bytes it cannot accept with an error. The message is
 * a header, then each path ended by a zero byte, then one more zero byte.
 */
#include "shell/application/MVXInstanceMessage.h"

#include <gtest/gtest.h>

TEST(InstanceMessageTest, PathsComeBackAsSent)
{
    const QList<QStringList> lists{
        {},
        {QStringLiteral("/home/u/a.folvio")},
        {QStringLiteral("/home/u/Fotos März/Ä b.folvio"), QStringLiteral("/tmp/line\nbreak.jpg"),
         QStringLiteral("/")},
    };
    for (const QStringList &paths : lists) {
        SCOPED_TRACE(qPrintable(paths.join(u',')));
        const QByteArray message = MVXInstanceMessage::write(paths);
        // Even the empty list makes a message, so an empty array can only mean a refusal.
        ASSERT_FALSE(message.isEmpty());
        const platform::Result<QStringList> read = MVXInstanceMessage::read(message);
        ASSERT_TRUE(read.ok()) << qPrintable(read.error().description);
        EXPECT_EQ(*read, paths);
    }
}

TEST(InstanceMessageTest, WritesNothingBeyondTheLimits)
{
    EXPECT_TRUE(MVXInstanceMessage::write({QStringLiteral("relative.folvio")}).isEmpty());
    // One slash and 4096 letters make 4097 characters.
    EXPECT_TRUE(MVXInstanceMessage::write({QStringLiteral("/") + QString(4096, u'a')}).isEmpty());
    EXPECT_TRUE(MVXInstanceMessage::write(QStringList(1001, QStringLiteral("/a"))).isEmpty());
    // Each path is within its limit, all of them together are not.
    EXPECT_TRUE(MVXInstanceMessage::write(QStringList(100, QStringLiteral("/") + QString(4000, u'a'))).isEmpty());
}

TEST(InstanceMessageTest, RefusesGarbledMessages)
{
    // The lengths are given because the text holds zero bytes: 13 characters and the one that ends
    // the header make 14.
    const QByteArray header("folvio-open 2\0", 14);
    const QByteArray end(1, '\0');
    const struct
    {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        {"empty", QByteArray()},
        {"another header", QByteArray("folvio-open 1\0/a\0\0", 18)},
        {"header not ended", QByteArray("folvio-open 2")},
        {"last path not ended", header + "/a"},
        {"no end", header + QByteArray("/a\0", 3)},
        {"empty path", header + QByteArray("/a\0\0/b\0\0", 8)},
        {"relative path", header + QByteArray("a.folvio\0", 9) + end},
        {"path too long", header + "/" + QByteArray(4096, 'a') + '\0' + end},
        {"too many paths", header + QByteArray("/a\0", 3).repeated(1001) + end},
        {"too large", header + QByteArray("/a\0", 3).repeated(MVXInstanceMessage::MaxBytes / 3) + end},
    };
    // In the row "too large", three bytes a path fill MaxBytes to within two, and the header's 14
    // bytes with the last zero byte push the message past it.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const platform::Result<QStringList> read = MVXInstanceMessage::read(row.bytes);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().domain, QStringLiteral("folvio.instance"));
    }
}
