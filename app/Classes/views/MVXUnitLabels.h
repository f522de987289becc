#pragma once

class QWidget;

// Writes the current unit label ("in" or "cm") into every text field or text
// view below `view` whose "tag" property equals `tag`. The walk covers all
// descendants in child order, not `view` itself; other widgets are left alone.
void updateUnitsInViewsWithTag(QWidget *view, int tag);
