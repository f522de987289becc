#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {
class UserDefaults;
}

// The default settings of the whole application, registered at launch in
// one call: the canvas's (alignment, printable area, layout rectangles,
// rulers, zoom), the document window's image information pane hidden
// (MVXPreferencesMainSplitViewHideMeta), the print manager's and the
// Lightroom exports'. Registered values answer only for keys the user never
// set; nothing is written to the stored settings.
class MVXApplicationDefaults
{
public:
    MVXApplicationDefaults() = delete;

    static QVariantMap settings();
    static void registerIn(platform::UserDefaults &defaults);
};
