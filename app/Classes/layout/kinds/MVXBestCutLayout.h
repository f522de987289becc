#pragma once

#include "MOGenerated/MVXBestCutLayout.h"

// A nested layout that packs in shelves (best area fit) only, which a
// straight cut across the sheet separates.
class MVXBestCutLayout : public gen::MVXBestCutLayout
{
public:
    using gen::MVXBestCutLayout::MVXBestCutLayout;

    // "free", not "bestcut", on purpose: it must count as a free layout wherever kinds
    // are compared, and its dictionaries (saved user templates) name "free".
    QString kind() const override { return QStringLiteral("free"); }
    QString fingerprint() const override { return QStringLiteral("BestCutLayout"); }
    const QList<MVXPackAlgorithmCode> &algorithmCodes() const override;
};
