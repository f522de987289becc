/*
 * Supplies start values for three canvas settings; zoom level 0 means fit.
 */
#include "canvas/MVXCanvasNotifications.h"

QVariantMap canvasDefaultSettings()
{
    return QVariantMap{
        {MVXPreferencesShowPrintableArea, true},
        {MVXPreferencesLayoutRectanglesVisible, true},
        {MVXPreferencesZoomLevel, 0},
    };
}
