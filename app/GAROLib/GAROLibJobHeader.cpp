// The PJL job header and the job end.

#include "GAROLibHandle.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Builds and sends the text that opens a print job, and the short sequence that closes it.
// sendJobStart turns the handle's fields into PJL lines in a HeaderLines object, checks them, and
// only then writes the exit sequence, the lines and the language switch through garo::writeBytes.
// The optional lines come either from the print setting's name/value pairs or, without a setting,
// from the handle's low-level fields and its queue of extra entries. That queue belongs to the
// handle and is used up as its lines are written.
constexpr char universalExit[] = "\x1b%-12345X";
// Must follow the last PJL line, since it takes the printer out of PJL and into PCL for the
// commands that come after the header.
constexpr char enterLanguage[] = "\x1b%0A";

// The printer reads PJL lines of at most 255 characters.
constexpr size_t maxLineLength = 255;

// The header's lines, formatted before anything is written so that a line the
// printer could not read refuses the whole header instead of cutting it.
class HeaderLines
{
public:
    // The limit applies to the whole text of one call, line feeds included, even when the call
    // holds several PJL lines.
    void add(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        char line[maxLineLength + 1];
        va_list arguments;
        va_start(arguments, format);
        const int length = std::vsnprintf(line, sizeof line, format, arguments);
        va_end(arguments);
        // vsnprintf returns the length the full text needs, not what it stored, so a cut text
        // shows up here: 255 characters fit beside the terminator, 256 are refused.
        if (length < 0 || size_t(length) > maxLineLength)
            _tooLong = true;
        else
            _lines.emplace_back(line, size_t(length));
    }

    // Once set it stays set, so callers may add every line first and test once at the end.
    bool tooLong() const { return _tooLong; }
    const std::vector<std::string> &lines() const { return _lines; }

private:
    std::vector<std::string> _lines;
    bool _tooLong = false;
};

const char *onOff(uint8_t value)
{
    return value == 0 ? "OFF" : "ON";
}

// The lines of the low-level path; the extra PJL entries follow them.
void addLowLevelValues(HeaderLines &lines, const GAROLib_Handle_t_ *garo)
{
    // 255 in a byte field, -1 in an integer and an empty string all mean "not set", and such a
    // value gets no line at all.
    if (garo->banner != 255)
        lines.add("@PJL SET BANNER=%s\n", onOff(garo->banner));
    if (garo->savePaper != 255)
        lines.add("@PJL SET SAVE_PAPER=%s\n", onOff(garo->savePaper));
    if (garo->cutMediaCenter != -1)
        lines.add("@PJL SET CUTMEDIA_CENTER=%d\n", garo->cutMediaCenter);
    if (garo->rollMediaCenter != -1)
        lines.add("@PJL SET ROLLMEDIA_CENTER=%d\n", garo->rollMediaCenter);
    if (garo->dMask != 255)
        lines.add("@PJL SET DMASK=%s\n", onOff(garo->dMask));
    // These three are signed 8-bit values on the printer: 200 is sent as -56.
    if (garo->inkType != 255)
        lines.add("@PJL SET INKTYPE=%d\n", int(int8_t(garo->inkType)));
    if (garo->machineID[0] != '\0')
        lines.add("@PJL SET MACHINEID=%s\n", garo->machineID);
    if (garo->rollWidth[0] != '\0')
        lines.add("@PJL SET ROLLWIDTH=%s\n", garo->rollWidth);
    if (garo->singleSSC != 255)
        lines.add("@PJL SET SINGLE_SSC=%d\n", int(int8_t(garo->singleSSC)));
    if (garo->printStopOff != 255)
        lines.add("@PJL SET PRINTSTOPOFF=%d\n", int(int8_t(garo->printStopOff)));
}

int32_t sendJobStart(GAROLib_Handle_t_ *garo)
{
    const char *const function = "GAROLib_Low_SendJobStart";

    HeaderLines lines;
    lines.add("@PJL\n@PJL RESET\n");
    lines.add("@PJL SET HRESOLUTION=%d\n@PJL SET VRESOLUTION=%d\n", garo->printerResolution[0],
              garo->printerResolution[1]);
    lines.add("@PJL SET PAPER=%s\n", garo->paperName);
    if (std::strcmp(garo->paperName, "CUSTOM") == 0) {
        lines.add("@PJL SET PAPERLENGTH=%d\n", garo->paperLength);
        lines.add("@PJL SET PAPERWIDTH=%d\n", garo->paperWidth);
    } else {
        lines.add("@PJL SET PAPERORIENT=%s\n", garo->orientation == 1 ? "SHORTEDGE" : "LONGEDGE");
    }
    lines.add("@PJL SET TOPMARGIN=%d\n@PJL SET BOTTOMMARGIN=%d\n@PJL SET LEFTMARGIN=%d\n@PJL SET RIGHTMARGIN=%d\n",
              garo->marginTop, garo->marginBottom, garo->marginLeft, garo->marginRight);

    // The two sources exclude each other: with a print setting, the low-level fields are not sent
    // and the extra entries stay queued.
    const bool withSetting = garo->printSetting != nullptr;
    size_t extraLines = 0;
    if (withSetting) {
        const GAROLib_Env_t_ &environment = garo->printSetting->GAROEnv;
        if (environment.Count > 0 && environment.Var == nullptr)
            return garo::preconditionFailed(function, "GAROEnv.Var");
        // Count is the number of pairs, not of strings: a Count of 2 reads Var[0] to Var[3], names
        // at even and values at odd positions.
        for (size_t pair = 0; pair < environment.Count; ++pair) {
            const char *const name = environment.Var[2 * pair];
            const char *const value = environment.Var[2 * pair + 1];
            if (name == nullptr || value == nullptr)
                return garo::preconditionFailed(function, "GAROEnv.Var");
            lines.add("@PJL SET %s=%s\n", name, value);
        }
    } else {
        addLowLevelValues(lines, garo);
        for (const GAROLib_PJLEntry_t_ *entry = garo->extraPJL; entry != nullptr; entry = entry->Next) {
            // The precision limits the read to the size of Text, so an entry that fills the field
            // without a terminator is still handled.
            lines.add("@PJL SET %.*s\n", int(strnlen(entry->Text, sizeof entry->Text)), entry->Text);
            ++extraLines;
        }
    }
    // Tested before the first write, so a refused header sends no bytes and keeps its extra
    // entries.
    if (lines.tooLong())
        return garo::preconditionFailed(function, "PJL lines of at most 255 characters");

    if (const int32_t status = garo::writeBytes(garo, universalExit, sizeof universalExit - 1))
        return status;
    const std::vector<std::string> &text = lines.lines();
    // Extra lines are at the end of the list. With 5 fixed lines and 2 extras, size is 7 and this
    // is 5, so indexes 5 and 6 each release one entry.
    const size_t firstExtraLine = text.size() - extraLines;
    for (size_t index = 0; index < text.size(); ++index) {
        if (const int32_t status = garo::writeBytes(garo, text[index].data(), text[index].size()))
            return status;
        // Each extra entry is sent once: it goes as soon as its line is out.
        if (index >= firstExtraLine) {
            // The head is moved on before the entry is freed, so after a failed write the list
            // still starts at the first unsent entry. Entries must come from malloc because free
            // releases them.
            GAROLib_PJLEntry_t_ *const sent = garo->extraPJL;
            garo->extraPJL = sent->Next;
            std::free(sent);
        }
    }
    return garo::writeBytes(garo, enterLanguage, sizeof enterLanguage - 1);
}

} // namespace

int32_t GAROLib_Low_SendJobStart(GAROLib_Handle_t_ *inoutGAROLib)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    // All lines are built before the first write, so running out of memory while building them
    // sends nothing.
    try {
        return sendJobStart(inoutGAROLib);
    } catch (const std::bad_alloc &) {
        return GAROLIB_ERR_NO_MEMORY;
    }
}

// The final 1 marks the end of the stream, which also pushes out whatever is still buffered. The
// null check is left to GAROLib_Low_Write.
int32_t GAROLib_Low_SendJobEnd(GAROLib_Handle_t_ *inoutGAROLib)
{
    return GAROLib_Low_Write(inoutGAROLib, reinterpret_cast<const uint8_t *>(universalExit),
                             sizeof universalExit - 1, 1);
}

// Writes nothing; the job header goes out with GAROLib_StartPage or GAROLib_SendSJobData.
int32_t GAROLib_StartData(GAROLib_Handle_t_ *inoutGAROLib)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    return GAROLIB_OK;
}

int32_t GAROLib_EndData(GAROLib_Handle_t_ *inoutGAROLib)
{
    return GAROLib_Low_SendJobEnd(inoutGAROLib);
}
