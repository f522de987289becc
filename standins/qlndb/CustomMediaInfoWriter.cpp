/*
 * Formats custom-media information as tab-separated lines and builds the path of the folder for
 * such files.
 */
#include "CustomMediaInfoWriter.h"

namespace quillon::fixture {

std::string CustomMediaInfoWriter::text(const CustomMediaInfo &info)
{
    std::string out = info.printerLine + info.lineEnd;
    // A declaredCount replaces the real number of media, so the stated count can differ from the
    // lines that follow.
    out += std::to_string(info.declaredCount.value_or(static_cast<int>(info.media.size()))) + "\t" + info.format
        + info.lineEnd;
    for (const CustomMediaLine &m : info.media) {
        out += m.id + "\t" + m.name + "\t" + m.localizedName + "\t" + m.language + "\t" + m.base + "\t"
            + m.alternative + info.lineEnd;
    }
    return out;
}

std::string CustomMediaInfoWriter::folderBelow(const std::string &library)
{
    return library + "/Printers/Canon/QUILLON/PrnMediaInfo";
}

} // namespace quillon::fixture
