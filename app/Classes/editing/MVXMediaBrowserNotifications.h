#pragma once

#include <QString>

// Posted by the media browser whenever its selection changes, with the
// document of its window as sender. User info: the selected image's
// properties under MVXMetaDictKey (a QVariantMap) and its URL under
// MVXURLKey; none when nothing (or nothing readable) is selected.
inline const QString MVXImageBrowserObjectSelectedNotification =
    QStringLiteral("MVXImageBrowserObjectSelectedNotification");
inline const QString MVXMetaDictKey = QStringLiteral("MVXMetaDictKey");
inline const QString MVXURLKey = QStringLiteral("MVXURLKey");
