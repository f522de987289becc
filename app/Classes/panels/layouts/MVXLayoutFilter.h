#pragma once

#include <QString>

class MVXLayout;

// Which templates the layout browser lists: a template group, chosen by the
// tag of the group pop-up, and a search text. GUI thread only, like layouts.
class MVXLayoutFilter final
{
public:
    // The tags of the group pop-up.
    enum GroupTag : int {
        AllSwitchedOn = 0,
        Free = 1, // free kinds that are not gallery wraps
        Grid = 2,
        Pack = 3,
        User = 4,
        GalleryWrap = 5,
        SwitchedOff = 10,
        // Any other tag lists every template.
    };

    // Whether the group `tag` holds `layout` (switched on or not) and, for a
    // non-empty `search`, its name contains `search` as plain text, whatever
    // the letter case.
    static bool admits(int tag, const QString &search, const MVXLayout &layout, bool switchedOn);
};
