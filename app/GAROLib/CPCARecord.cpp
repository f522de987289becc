// Opening and closing the attribute record, and what its operations share.

#include "CPCARecord.h"

#include <cstring>

namespace {

constexpr uint8_t markM2[4] = {' ', ' ', 'M', '2'};
constexpr uint8_t markM1[4] = {' ', ' ', 'M', '1'};

} // namespace

namespace cpca {

// Writes exactly 20 bytes at out; the caller makes sure they fit.
void putPacketHeader(uint8_t *out, uint16_t operation, uint16_t payloadLength, uint8_t flag)
{
    // Clearing first supplies the zeros of bytes 10 to 19, which no line below sets.
    std::memset(out, 0, packetHeaderBytes);
    out[0] = 0xCD;
    out[1] = 0xCA;
    out[2] = 0x10;
    out[3] = flag;
    out[4] = uint8_t(operation >> 8);
    out[5] = uint8_t(operation);
    out[6] = 0x00;
    out[7] = 0x01;
    // High byte first: a payload of 300 bytes is stored as 01 2C.
    out[8] = uint8_t(payloadLength >> 8);
    out[9] = uint8_t(payloadLength);
}

bool isOpenM2(const attributesM2 &record)
{
    return std::memcmp(record.LibManage1, markM2, sizeof markM2) == 0;
}

bool isM1(const attributesM2 &record)
{
    return std::memcmp(record.LibManage1, markM1, sizeof markM1) == 0;
}

uint16_t checkOutputCall(const attributesM2 *record, const uint8_t *buffer, const uint32_t *length)
{
    // A null buffer passes only with length 0, the size query. This test comes first because the
    // later ones read the record.
    if (record == nullptr || length == nullptr || (buffer == nullptr && *length != 0))
        return CPCA_ERR_MISSING_ARGUMENT;
    // An M1 record also fails the open test below, so testing it later would answer "not open"
    // instead of "wrong kind".
    if (isM1(*record))
        return CPCA_ERR_WRONG_KIND;
    if (!isOpenM2(*record))
        return CPCA_ERR_NOT_OPEN;
    return CPCA_OK;
}

size_t textLength(const char *field, size_t fieldBytes, uint16_t characterCode, size_t limit)
{
    if (characterCode != CPCA_CHARACTER_CODE_UTF16BE)
        return strnlen(field, fieldBytes);
    size_t length = 0;
    // Both bytes must be zero to end the text, since 00 41 is a valid unit with a zero high byte.
    // The bytes 00 41 00 42 00 00 give 4; a 40-byte field without a 00 00 unit and a limit of 32
    // gives 32.
    while (length + 2 <= fieldBytes && length < limit && (field[length] != 0 || field[length + 1] != 0))
        length += 2;
    return length;
}

} // namespace cpca

uint16_t CPCA_OpenM2(attributesM2 *record)
{
    if (record == nullptr)
        return CPCA_ERR_MISSING_ARGUMENT;
    // The mark is read before the reset, so LibManage1 must hold defined bytes even on the first
    // open.
    if (cpca::isM1(*record))
        return CPCA_ERR_WRONG_KIND;
    *record = attributesM2{};
    // The reset above left texts empty and numbers 0; the fields set to -1 from here on need it
    // because 0 would not mean "not sent" for them.
    record->JobCreatorID = -1;
    record->JobStartExecutionMode = -1;
    record->COL.Mode = -1;
    record->CharacterCode = 3;
    record->CharacterCode2 = 3;
    record->SetClientJobID = -1;
    record->JobStartMode = -1;
    record->TrayAlias = -1;
    record->Medium = -1;
    record->MediumTypeEx = 0xFFFE;
    record->Quality = -1;
    record->QualityOptimizedLevel = -1;
    record->MediumCuttingType = -1;
    record->HeadOneWayPrint = -1;
    record->BorderlessPrint = -1;
    record->RollWidth = -1;
    record->SetJobImpressions = -1;
    record->JobImpressions2 = 1;
    record->JobTimeOnClient = tagJOBTIMEONCLIENT{1, 2, 1, 1970, 0, 0, 0};
    record->PageInkDryingTime = -1;
    record->BandInkDryingTime = -1;
    record->RollMediaTopBlank = -1;
    record->PrintingSuction = -1;
    record->CuttingSpeed = -1;
    record->OutwardSizeFirst = -1;
    record->Calibration = -1;
    record->SetPathMode = -1;
    record->Plex = -1;
    record->PlexImagePositionAdjustment = -1;
    record->DocFormat = 123;
    record->LUTID = -1;
    record->MdType = tagMDTYPE{-1, -2, 0xFFFE, 0, 0, 1};
    record->RecordJoblog = -1;
    record->JobType = -1;
    // Has to follow the reset, which clears the mark along with everything else.
    std::memcpy(record->LibManage1, markM2, sizeof markM2);
    record->LibManage2 = -1;
    return CPCA_OK;
}

uint16_t CPCA_CloseM2(attributesM2 *record)
{
    if (record == nullptr)
        return CPCA_ERR_MISSING_ARGUMENT;
    if (!cpca::isOpenM2(*record))
        return CPCA_ERR_NOT_OPEN;
    // FF bytes match neither mark, so a second close answers "not open" while a new open is
    // accepted. The other fields keep their values.
    std::memset(record->LibManage1, 0xFF, sizeof record->LibManage1);
    return CPCA_OK;
}
