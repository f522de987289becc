/*
 * Turns build-time macros into typed values; the numeric ID and the text key come from one
 * constant, so they cannot disagree.
 */
#include "MVXCanonBuildSettings.h"

namespace MVXCanonBuildSettings {

quint32 jobCreatorID()
{
    return static_cast<quint32>(FOLVIO_CANON_JOB_CREATOR);
}

QString ivecJobKey()
{
    return QStringLiteral("%1").arg(jobCreatorID(), 8, 16, QLatin1Char('0')).toUpper();
}

QString ivecCommonNamespace()
{
    return QStringLiteral(FOLVIO_IVEC_COMMON_NAMESPACE);
}

QString ivecVendorNamespace()
{
    return QStringLiteral(FOLVIO_IVEC_VENDOR_NAMESPACE);
}

} // namespace MVXCanonBuildSettings
