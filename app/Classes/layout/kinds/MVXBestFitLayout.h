#pragma once

#include "MOGenerated/MVXBestFitLayout.h"

// A nested layout that packs with MaxRects and the bottom-left rule only.
class MVXBestFitLayout : public gen::MVXBestFitLayout
{
public:
    using gen::MVXBestFitLayout::MVXBestFitLayout;

    // "free", not "bestfit", on purpose: it must count as a free layout wherever kinds
    // are compared, and its dictionaries (saved user templates) name "free".
    QString kind() const override { return QStringLiteral("free"); }
    QString fingerprint() const override { return QStringLiteral("BestFitLayout"); }
    const QList<MVXPackAlgorithmCode> &algorithmCodes() const override;
};
