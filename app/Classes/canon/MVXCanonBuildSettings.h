#pragma once

#include <QString>

// The printer maker's fixed values, supplied at build time (CMake cache
// variables of app/Classes/canon).
namespace MVXCanonBuildSettings {

// The 32-bit job-creator constant: the CPCA job-creator ID and, as 8 upper-case
// hexadecimal digits, the IVEC job key.
quint32 jobCreatorID();
QString ivecJobKey();

// Namespace URIs of the IVEC command documents.
QString ivecCommonNamespace();
QString ivecVendorNamespace();

} // namespace MVXCanonBuildSettings
