/*
 * Checks that the media browser's fixed list of source identifiers has twelve entries and that a
 * lookup accepts listed names and refuses others.
 */
#include "window/mediabrowser/MVXMediaBrowserParsers.h"

#include <gtest/gtest.h>

TEST(MediaBrowserParsersTest, OnlyTheListedSourcesAreOffered)
{
    EXPECT_EQ(MVXMediaBrowserParsers::allowedIdentifiers().size(), 12);
    for (const char *identifier : {"com.folvio.folder.Pictures", "com.folvio.Lightroom6Parser",
                                   "com.folvio.folder.Desktop", "com.folvio.iPhoneParser"}) {
        SCOPED_TRACE(identifier);
        EXPECT_TRUE(MVXMediaBrowserParsers::isAllowed(QString::fromLatin1(identifier)));
    }
    // The Lightroom entry differs from an accepted one only in its digit, so matching by a shared
    // beginning would fail here.
    for (const char *identifier : {"com.folvio.folder.Music", "com.folvio.Lightroom7Parser", ""}) {
        SCOPED_TRACE(identifier);
        EXPECT_FALSE(MVXMediaBrowserParsers::isAllowed(QString::fromLatin1(identifier)));
    }
}
