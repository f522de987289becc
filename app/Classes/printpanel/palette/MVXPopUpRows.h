#pragma once

#include <QList>
#include <QString>

class QComboBox;

// One row of a print-palette pop-up.
struct MVXPopUpRow
{
    enum class Kind { Item, IndentedItem, Heading, Separator };
    Kind kind = Kind::Item;
    QString title;
    friend bool operator==(const MVXPopUpRow &, const MVXPopUpRow &) = default;
};

// Shows `rows` in `popUp` with the row `current` (-1: none) chosen, without
// announcing it as the user's choice. The rows are filled anew only when they
// differ from those shown, so a pop-up the user works in keeps its items.
// A heading chooses nothing and is bold; indented items sit under headings.
void showPopUpRows(QComboBox *popUp, const QList<MVXPopUpRow> &rows, qsizetype current);
