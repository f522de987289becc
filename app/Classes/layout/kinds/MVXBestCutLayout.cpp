/*
 * Limits packing to one algorithm code, kept in a static list.
 */
#include "MVXBestCutLayout.h"

const QList<MVXPackAlgorithmCode> &MVXBestCutLayout::algorithmCodes() const
{
    static const QList<MVXPackAlgorithmCode> codes = {0x40100040000};
    return codes;
}
