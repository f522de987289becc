#include "DatabaseVersions.h"

#include "HandleBuilder.h"
#include "modeldb/QLNDBReader.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quillon {

namespace {

// Reads a version written as hexadecimal digits, as far as they go.
uint32_t hexVersion(const std::string &text)
{
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

} // namespace

QLN_Status DatabaseVersions::read(const HandleBuilder &builder, DatabaseVersions &versions)
{
    for (int database : {1, 2}) {
        const auto &data = builder.mediaData(database);
        if (data.size() < 15)
            continue;
        // Major and minor digit of the file header's database version.
        char text[16];
        std::snprintf(text, sizeof text, "0x00000%c0%c", data[12], data[14]);
        versions.media[database - 1] = hexVersion(text);
    }
    QLNDBReader reader;
    std::string version;
    if (!reader.DecodeBinary(builder.modelDatabase()) || !reader.GetDBVersion(version))
        return QLN_ERROR;
    versions.model = hexVersion("0x0000" + version);
    return QLN_OK;
}

} // namespace quillon
