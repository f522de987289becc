/*
 * Offers the packer a single algorithm code from a static list.
 */
#include "MVXBestFitLayout.h"

const QList<MVXPackAlgorithmCode> &MVXBestFitLayout::algorithmCodes() const
{
    static const QList<MVXPackAlgorithmCode> codes = {0x10100080000};
    return codes;
}
