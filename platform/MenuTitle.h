#pragma once

#include <QString>

namespace platform {

// The title under which a menu item, a menu or a button shows `text` that
// comes from outside (a file name, a printer's paper source, a media name, a
// profile's description) as it stands: Qt takes "&" in such a title as the
// mark of a shortcut letter ("Manual & Fine Art" would show "Manual _Fine Art").
QString menuTitleForText(const QString &text);

} // namespace platform
