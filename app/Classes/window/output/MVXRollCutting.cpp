/*
 * Works out how a run is cut: the first page with guides on a roll sets the mode, and every page
 * adds one entry to the piece list.
 */
#include "window/output/MVXRollCutting.h"

MVXRollCutting MVXRollCutting::forPages(bool roll, const QList<Page> &pages)
{
    MVXRollCutting cutting;
    bool cut = false;
    for (const Page &page : pages) {
        const bool guides = roll && page.hasCutGuides;
        if (guides && !cut) {
            cut = true;
            cutting.mode = page.autocutMode;
        }
        cutting.piecesPerPage.append(guides ? page.cutSections : 1);
    }
    return cutting;
}
