#pragma once

#include <QString>
#include <QVariantMap>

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

// Settings of the canvas. The zoom level in percent, 0 for fitting the
// current page into the window: the last one used in any window.
inline const QString MVXPreferencesZoomLevel = QStringLiteral("MVXPreferencesZoomLevel");
inline const QString MVXPreferencesShowPrintableArea = QStringLiteral("MVXPreferencesShowPrintableArea");
inline const QString MVXPreferencesLayoutRectanglesVisible = QStringLiteral("MVXPreferencesLayoutRectanglesVisible");
inline const QString MVXPreferencesRulersVisible = QStringLiteral("MVXPreferencesRulersVisible");
// Moving cells snap to the other cells' edges and centres; the colour of the lines (a colour name).
inline const QString MVXPreferencesAlignmentOnEdges = QStringLiteral("MVXPreferencesAlignmentOnEdges");
inline const QString MVXPreferencesAlignmentOnCenter = QStringLiteral("MVXPreferencesAlignmentOnCenter");
inline const QString MVXPreferencesAlignmentColor = QStringLiteral("MVXPreferencesAlignmentColor");

// The defaults of the canvas settings registered at launch: printable area
// and layout rectangles shown, rulers hidden, fit.
QVariantMap canvasDefaultSettings();
