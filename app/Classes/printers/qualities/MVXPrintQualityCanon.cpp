/*
 * Builds a Canon quality from its resolution variants, taking the name and output resolution from
 * the first. The factory turns an empty list away because the constructor and the detail lookup
 * use first() unchecked.
 */
#include "MVXPrintQualityCanon.h"

#include "platform/Assert.h"

std::shared_ptr<MVXPrintQualityCanon> MVXPrintQualityCanon::initWithSubtypes(const QList<MVXQualitySubtype> &subtypes,
                                                                             const QUrl &iccProfile)
{
    FOLVIO_ASSERT(subtypes.size() >= 1, return nullptr);
    return std::shared_ptr<MVXPrintQualityCanon>(new MVXPrintQualityCanon(subtypes, iccProfile));
}

MVXPrintQualityCanon::MVXPrintQualityCanon(const QList<MVXQualitySubtype> &subtypes, const QUrl &iccProfile)
    : _subtypes(subtypes), _iccProfile(iccProfile), _outputResolution(subtypes.first().outputResolution)
{
    const quint16 mode = subtypes.first().qualityResolution.printMode;
    // The lowest of the three bits wins: mode 6 has bits 2 and 4 set and is named "Normal".
    if (mode & 1)
        _name = QStringLiteral("Draft");
    else if (mode & 2)
        _name = QStringLiteral("Normal");
    else if (mode & 4)
        _name = QStringLiteral("High");
}

const MVXQualitySubtype &MVXPrintQualityCanon::subtypeForDetailSetting(bool finest) const
{
    // allowsFinestDetails() guarantees a second element for at(1). The reference points into this
    // object's list, so it must not outlive the quality.
    return finest && allowsFinestDetails() ? _subtypes.at(1) : _subtypes.first();
}

QSizeF MVXPrintQualityCanon::inputResolutionForDetailSetting(bool finest) const
{
    return subtypeForDetailSetting(finest).inputResolution;
}
