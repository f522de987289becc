#pragma once

#include <QString>
#include <QVariantMap>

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
