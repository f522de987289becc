#pragma once

#include <QString>

// What the canvas of a document window announces to the window and its palettes.

// The current page of a document's canvas changed. Object: the document.
// User info: "pageIndex" (the page's index in page order) and, when the
// canvas should scroll to it, MVXUpdateScrollPositionKey = true.
inline const QString MVXCurrentPageChangedNotification = QStringLiteral("MVXCurrentPageChangedNotification");
inline const QString MVXPageIndexKey = QStringLiteral("pageIndex");
inline const QString MVXUpdateScrollPositionKey = QStringLiteral("MVXUpdateScrollPositionKey");
// The page overview should draw its thumbnails again. Object: the document;
// posted when idle, coalesced on the name.
inline const QString MVXOverviewRefreshNotification = QStringLiteral("MVXOverviewRefreshNotification");

// The cut marks of the document's pages should be worked out again. Object:
// the document; posted when idle, coalesced on the name.
inline const QString MVXPageCutmarkRefreshNotification = QStringLiteral("MVXPageCutmarkRefreshNotification");

// The print settings switched the paper source between a roll and sheets.
// Object: the document. User info: MVXPrinterRollPaperSelectedKey, a bool,
// true when a roll is now selected. The pages show or hide their cut guides
// and the canvas its automatic-cut bar.
inline const QString MVXPrinterPaperSourceChangeNotification =
    QStringLiteral("MVXPrinterPaperSourceChangeNotification");
inline const QString MVXPrinterRollPaperSelectedKey = QStringLiteral("MVXPrinterRollPaperSelected");

// The canvas's zoom changed. Object: the canvas controller.
inline const QString MVXDocumentViewZoomChangedNotification = QStringLiteral("MVXDocumentViewZoomChangedNotification");
