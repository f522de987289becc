/*
 * Checks how one list of handed-over paths is split into documents and plug-in pictures. The test
 * creates none of the files it names, so the split rests on the text of each path. Both results
 * keep the order of the input.
 */
#include "shell/application/MVXFileHandOver.h"

#include <gtest/gtest.h>

// Each path is judged by itself: a mark that two paths only make together,
// or a "temp_" inside a document's name, changes nothing.
TEST(FileHandOverTest, SortsEachPathByItself)
{
    const struct
    {
        const char *name;
        QStringList paths;
        QStringList documents;
        QStringList plugInImages;
    } rows[] = {
        {"two plug-in pictures", {"/tmp/temp_1.tif", "/tmp/temp_2.tif"}, {}, {"/tmp/temp_1.tif", "/tmp/temp_2.tif"}},
        {"a document named like a mark", {"/home/u/attempt_2.folvio"}, {"/home/u/attempt_2.folvio"}, {}},
        {"two paths meeting as the mark", {"/home/u/late", "/mp_notes.jpg"}, {}, {}},
        {"two documents", {"/d/a.folvio", "/d/B.FOLVIO"}, {"/d/a.folvio", "/d/B.FOLVIO"}, {}},
        {"a document beside plug-in pictures",
         {"/tmp/temp_1.tif", "/d/a.folvio", "/tmp/temp_2.tif"},
         {"/d/a.folvio"},
         {"/tmp/temp_1.tif", "/tmp/temp_2.tif"}},
        {"anything else", {"/d/photo.jpg", "/d/a.folvio.bak"}, {}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A path that is neither kind lands in neither list: photo.jpg and a.folvio.bak both drop
        // out, the second because .folvio has to come last. The ending matches in either case, so
        // B.FOLVIO is a document.
        const MVXFileHandOver handOver = MVXFileHandOver::sort(row.paths);
        EXPECT_EQ(handOver.documents, row.documents);
        EXPECT_EQ(handOver.plugInImages, row.plugInImages);
    }
}
