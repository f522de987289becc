/*
 * Checks how the text of a desktop entry yields the program behind it when that entry handles the
 * image editor's file types; in the other cases the answer is an empty string.
 */
#include "shell/application/MVXPhotoshopApplications.h"

#include <gtest/gtest.h>

TEST(PhotoshopApplicationsTest, FindsTheProgramOfEntriesThatEditPhotoshopFiles)
{
    const struct
    {
        const char *name;
        const char *entry;
        const char *editor;
    } rows[] = {
        {"Photoshop type",
         "[Desktop Entry]\nName=Photoshop\nExec=\"/opt/Adobe Photoshop/Photoshop\" %F\n"
         "MimeType=image/png;image/vnd.adobe.photoshop;\n",
         "/opt/Adobe Photoshop/Photoshop"},
        {"other types only", "[Desktop Entry]\nExec=/usr/bin/viewer %F\nMimeType=image/png;image/jpeg;\n", ""},
        {"type in another group",
         "[Desktop Entry]\nExec=/usr/bin/editor %F\n[Desktop Action new]\nMimeType=image/x-photoshop;\n", ""},
        {"no program", "[Desktop Entry]\nMimeType=image/vnd.adobe.photoshop;\n", ""},
    };
    // The quotes around the program path and the %F after it are dropped, while the space inside
    // the quotes stays. The type counts only in the [Desktop Entry] group.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MVXPhotoshopApplications::editorInEntry(QString::fromUtf8(row.entry)), QString::fromUtf8(row.editor));
    }
}
