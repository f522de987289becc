// Page start and end, the special-job block and the cursor commands.

#include "GAROLibHandle.h"

#include "BigEndianBytes.h"

#include <new>
#include <vector>

namespace {

// Sends the commands that open and close a page, a complete special job, and single cursor or row
// movements. GAROLib_StartPage with a print setting applies it, sends the job header, a reset and
// the tables, and then the page command; without one it sends just the page command.
// GAROLib_SendSJobData runs a whole job in one call, from header to closing reset, around a binary
// block that sJobBlock lays out. Steps run in stream order, and the first failing status ends the
// call.
std::vector<uint8_t> sJobBlock(const GAROLib_SJobData_t_ &job)
{
    BigEndianBytes out;
    out.u8(job.Header1);
    out.u8(job.Header2);
    out.zeros(6);
    out.u8(job.Header3);
    out.u8(job.Header4);
    out.u16(job.Header5);
    out.u32(job.Header6);
    out.u32(job.Header7);
    out.u8(job.Header8);
    out.zeros(3);
    out.u32(job.Header9);
    out.zeros(12);
    out.u8(job.EntryCount);
    out.zeros(3);
    // The part before the entries takes 44 bytes and each entry 56, zero padding included, so two
    // entries give 44 + 2 * 56 = 156 bytes.
    for (size_t index = 0; index < job.EntryCount; ++index) {
        const GAROLib_SJobEntry_t_ &entry = job.Entries[index];
        out.u8(entry.Value1);
        out.zeros(3);
        out.u32(entry.Value2);
        out.u32(entry.Value3);
        out.u32(entry.Value4);
        out.u16(entry.Value5);
        out.u16(entry.Value6);
        out.u16(entry.Value7);
        out.u16(entry.Value8);
        // Fields follow the order of the block, not their numbers: Value11 and Value12 come before
        // Value10, and Value9 is last.
        out.u32(entry.Value11);
        out.u32(entry.Value12);
        out.u8(entry.Value10);
        out.u8(entry.Value13);
        out.u8(entry.Value14);
        out.u8(entry.Value15);
        out.u8(entry.Value16);
        out.u8(entry.Value9);
        out.zeros(18);
    }
    return out.bytes();
}

// Relies on GAROLib_StartPage having checked each table's size and data pointer.
int32_t sendTables(GAROLib_Handle_t_ *garo, const GAROLib_PrintSetting_t_ &setting)
{
    for (const GAROLib_ImageProcTable_t_ *table : setting.ImgProcTables) {
        if (table == nullptr)
            continue;
        // A table of size 0 is still announced, as "$b0W", whereas a null table is skipped
        // entirely.
        if (const int32_t status = garo::writeEscape(garo, "$b%dW", table->Size))
            return status;
        if (table->Size > 0) {
            if (const int32_t status = garo::writeBytes(garo, table->Data, size_t(table->Size)))
                return status;
        }
    }
    return GAROLIB_OK;
}

} // namespace

int32_t GAROLib_StartPage(GAROLib_Handle_t_ *inoutGAROLib, const GAROLib_PrintSetting_t_ *inPrintSetting)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    GAROLib_Handle_t_ *const garo = inoutGAROLib;
    if (inPrintSetting != nullptr) {
        // All tables are checked before the setting is applied, so a bad one leaves both the
        // handle and the stream unchanged.
        for (const GAROLib_ImageProcTable_t_ *table : inPrintSetting->ImgProcTables) {
            if (table != nullptr && (table->Size < 0 || (table->Size > 0 && table->Data == nullptr)))
                return garo::preconditionFailed(__func__, "inPrintSetting->ImgProcTables");
        }
        // GAROLib_Low_SendJobStart formats its lines from the handle, so the setting has to be
        // applied first.
        garo::applyPrintSetting(garo, *inPrintSetting);
        if (const int32_t status = GAROLib_Low_SendJobStart(garo))
            return status;
        if (const int32_t status = garo::writeEscape(garo, "E"))
            return status;
        if (const int32_t status = sendTables(garo, *inPrintSetting))
            return status;
    }
    if (const int32_t status = garo::writeEscape(garo, "&a1N"))
        return status;
    // Reset only once the page command has been accepted, so no count of blank rows carries over
    // from the page before.
    garo->blankRowCount = 0;
    return GAROLIB_OK;
}

int32_t GAROLib_EndPage(GAROLib_Handle_t_ *inoutGAROLib, int32_t formFlag)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    return garo::writeEscape(inoutGAROLib, formFlag == 0 ? "$E" : "E");
}

int32_t GAROLib_InitSJobData(GAROLib_SJobData_t_ *inoutSJob)
{
    GAROLIB_REQUIRE(inoutSJob, "inoutSJob");
    *inoutSJob = GAROLib_SJobData_t_{};
    // Must come after the assignment above, which clears every field. The result has no entries
    // and can be passed to GAROLib_SendSJobData as it is.
    inoutSJob->Header1 = 10;
    return GAROLIB_OK;
}

int32_t GAROLib_SendSJobData(GAROLib_Handle_t_ *inoutGAROLib, const GAROLib_PrintSetting_t_ *inPrintSetting,
                             const GAROLib_SJobData_t_ *inSJob)
{
    // A missing instance is tested first and has its own error code, whatever the other arguments
    // are.
    if (inoutGAROLib == nullptr)
        return GAROLIB_ERR_NO_INSTANCE;
    GAROLIB_REQUIRE(inPrintSetting, "inPrintSetting");
    GAROLIB_REQUIRE(inSJob, "inSJob");
    // Entries may be null as long as EntryCount is 0.
    if (inSJob->EntryCount > 0)
        GAROLIB_REQUIRE(inSJob->Entries, "inSJob->Entries");
    GAROLib_Handle_t_ *const garo = inoutGAROLib;

    garo::applyPrintSetting(garo, *inPrintSetting);
    if (const int32_t status = GAROLib_Low_SendJobStart(garo))
        return status;
    if (const int32_t status = garo::writeEscape(garo, "E"))
        return status;
    garo->blankRowCount = 0;
    if (const int32_t status = garo::sendRasterFormat(garo))
        return status;
    if (const int32_t status = garo::writeEscape(garo, "*r1A"))
        return status;
    // -1 sends no compression command. 256 is a value of the handle only and goes out as method 2;
    // other values are sent unchanged, so 3 gives "*b3M".
    if (garo->compressionMode != -1) {
        const int method = garo->compressionMode == 256 ? 2 : garo->compressionMode;
        if (const int32_t status = garo::writeEscape(garo, "*b%dM", method))
            return status;
    }
    std::vector<uint8_t> block;
    try {
        block = sJobBlock(*inSJob);
    } catch (const std::bad_alloc &) {
        return GAROLIB_ERR_NO_MEMORY;
    }
    // The announced length is taken from the finished block, because the printer reads exactly
    // that many bytes as data before it looks for commands again.
    if (const int32_t status = garo::writeEscape(garo, "$b%zuW", block.size()))
        return status;
    if (const int32_t status = garo::writeBytes(garo, block.data(), block.size()))
        return status;
    if (const int32_t status = garo::writeEscape(garo, "*rC"))
        return status;
    return garo::writeEscape(garo, "E");
}

// A negative count is accepted and sends nothing, while 0 is sent as "*b0Y".
int32_t GAROLib_Low_SkipRows(GAROLib_Handle_t_ *inoutGAROLib, int32_t rows)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    return rows < 0 ? GAROLIB_OK : garo::writeEscape(inoutGAROLib, "*b%dY", rows);
}

int32_t GAROLib_Low_SkipRowsBy(GAROLib_Handle_t_ *inoutGAROLib, int32_t rows)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    if (rows < 0)
        return GAROLIB_OK;
    // The plus sign is written for positive counts, so 5 gives "*b+5Y"; 0 goes without a sign.
    return rows == 0 ? garo::writeEscape(inoutGAROLib, "*b0Y") : garo::writeEscape(inoutGAROLib, "*b+%dY", rows);
}

int32_t GAROLib_Low_SetCursorX(GAROLib_Handle_t_ *inoutGAROLib, int32_t x)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    return garo::writeEscape(inoutGAROLib, "*p%dX", x);
}

int32_t GAROLib_Low_SetCursorY(GAROLib_Handle_t_ *inoutGAROLib, int32_t y)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    return garo::writeEscape(inoutGAROLib, "*p%dY", y);
}

// PCL takes a signed number as a relative move. A negative dx brings its own minus, but a positive
// one needs the plus written out: 5 gives "*p+5X" and -5 gives "*p-5X".
int32_t GAROLib_Low_MoveCursorXBy(GAROLib_Handle_t_ *inoutGAROLib, int32_t dx)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    return garo::writeEscape(inoutGAROLib, dx > 0 ? "*p+%dX" : "*p%dX", dx);
}

int32_t GAROLib_Low_MoveCursorYBy(GAROLib_Handle_t_ *inoutGAROLib, int32_t dy)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    return garo::writeEscape(inoutGAROLib, dy > 0 ? "*p+%dY" : "*p%dY", dy);
}

// Both positions share one escape sequence: in PCL a lower-case letter continues it and an
// upper-case letter ends it, so 120 and 40 give "*p120x40Y".
int32_t GAROLib_Low_SetCursor(GAROLib_Handle_t_ *inoutGAROLib, int32_t x, int32_t y)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    return garo::writeEscape(inoutGAROLib, "*p%dx%dY", x, y);
}

int32_t GAROLib_Low_EndRaster(GAROLib_Handle_t_ *inoutGAROLib)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    return garo::writeEscape(inoutGAROLib, "*rC");
}
