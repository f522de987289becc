#pragma once

#include <QList>

#include <memory>

class MVXPrinter;

// One change of the printer manager's configured printers, as the lists that
// show them need it: what happened, where (positions in the list, sorted: the
// new positions of inserted printers, the old ones of removed and replaced
// printers) and which printers. A replaced printer keeps its object and takes
// over the replacement's values, so it is in both lists.
struct MVXConfiguredPrintersChange
{
    enum class Kind { Insertion, Removal, Replacement };

    Kind kind = Kind::Insertion;
    QList<qsizetype> indexes;
    // The printers that left (removal) or were replaced, by position.
    QList<std::shared_ptr<MVXPrinter>> oldPrinters;
    // The printers that came (insertion) or replaced, by position.
    QList<std::shared_ptr<MVXPrinter>> newPrinters;
};
