/*
 * Builds a new map with a default for each canvas setting, keyed by the header's names; zoom level
 * 0 means fit.
 */
#include "canvas/MVXCanvasSettings.h"

QVariantMap canvasDefaultSettings()
{
    return QVariantMap{
        {MVXPreferencesShowPrintableArea, true},
        {MVXPreferencesLayoutRectanglesVisible, true},
        {MVXPreferencesRulersVisible, false},
        {MVXPreferencesZoomLevel, 0},
        {MVXPreferencesAlignmentOnEdges, true},
        {MVXPreferencesAlignmentOnCenter, true},
        {MVXPreferencesAlignmentColor, QStringLiteral("#0000ff")},
    };
}
