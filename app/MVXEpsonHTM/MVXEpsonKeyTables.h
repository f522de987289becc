#pragma once

// The keys shared by the application and the plug-in service, in their fixed
// order: the `MVXEpson` keys name the entries of the print-info, colour-info,
// media-options and job-data dictionaries (their text is the key on the wire);
// the `MVXXPC` keys name the entries of the service protocol. Plain C++: the
// service uses the tables, the application its QString constants
// (MVXEpsonHTMKeys.h). X(name) is called once per key, in order.

#define MVX_EPSON_KEYS(X) \
    X(MVXEpsonInputFormat) \
    X(MVXEpsonOutputFormat) \
    X(MVXEpsonSourceResH) \
    X(MVXEpsonSourceResV) \
    X(MVXEpsonPrintResH) \
    X(MVXEpsonPrintResV) \
    X(MVXEpsonPaperWidth) \
    X(MVXEpsonPaperHeight) \
    X(MVXEpsonPrintWidth) \
    X(MVXEpsonPrintHeight) \
    X(MVXEpsonExtendedPrintArea) \
    X(MVXEpsonLeftMargin) \
    X(MVXEpsonTopMargin) \
    X(MVXEpsonMediaType) \
    X(MVXEpsonColorDepth) \
    X(MVXEpsonNumCopies) \
    X(MVXEpsonMicroWeave) \
    X(MVXEpsonExtendedOptions) \
    X(MVXEpsonMediaSource) \
    X(MVXEpsonMediaSize) \
    X(MVXEpsonRemoteCommand) \
    X(MVXEpsonLUTFormat) \
    X(MVXEpsonCutCommand) \
    X(MVXEpsonTrimLeftMargin) \
    X(MVXEpsonSBString) \
    X(MVXEpsonMediaOptions) \
    X(MVXEpsonJobData) \
    X(MVXEpsonTrimInfo) \
    X(MVXEpsonOutputTrayID) \
    X(MVXEpsonHeadInfo) \
    X(MVXEpsonExtendedOptions2) \
    X(MVXEpsonColorCorrection) \
    X(MVXEpsonHalftoneType) \
    X(MVXEpsonBrightness) \
    X(MVXEpsonContrast) \
    X(MVXEpsonSaturation) \
    X(MVXEpsonRStrength) \
    X(MVXEpsonGStrength) \
    X(MVXEpsonBStrength) \
    X(MVXEpsonGamma) \
    X(MVXEpsonOsCMM) \
    X(MVXEpsonPageOption) \
    X(MVXEpsonRemainingPages) \
    X(MVXEpsonDensityAdjustment) \
    X(MVXEpsonFeedingOffset) \
    X(MVXEpsonPathDelayTime) \
    X(MVXEpsonPaperThickness) \
    X(MVXEpsonVacuumIntensity) \
    X(MVXEpsonCuttingAdjustment) \
    X(MVXEpsonPageDelayTime) \
    X(MVXEpsonPlatenGapMode) \
    X(MVXEpsonFeedRollerType) \
    X(MVXEpsonAutoDuplexDelayTime) \
    X(MVXEpsonRollTensionMode) \
    X(MVXEpsonNumOverprint) \
    X(MVXEpsonInkSetData) \
    X(MVXEpsonOwnerName) \
    X(MVXEpsonDocumentName) \
    X(MVXEpsonHostName) \
    X(MVXEpsonHostNameType) \
    X(MVXEpsonJobID) \
    X(MVXEpsonVenderInfo) \
    X(MVXEpsonOSVerInfo) \
    X(MVXEpsonMediaInfo)

#define MVX_XPC_KEYS(X) \
    X(MVXXPCHTMCommand) \
    X(MVXXPCBundlePath) \
    X(MVXXPCSallyOpt) \
    X(MVXXPCHTFile) \
    X(MVXXPCMWFile) \
    X(MVXXPCResourceID) \
    X(MVXXPCPrtStruct) \
    X(MVXXPCExtPrintAreaX) \
    X(MVXXPCExtPrintAreaY) \
    X(MVXXPCCutCmdOption) \
    X(MVXXPCCutCmdTop) \
    X(MVXXPCCutCmdBottom) \
    X(MVXXPCMediaOptField) \
    X(MVXXPCTrimAreaX) \
    X(MVXXPCTrimAreaY) \
    X(MVXXPCTrimAreaExX) \
    X(MVXXPCTrimAreaExY) \
    X(MVXXPCTrimOffsetX) \
    X(MVXXPCTrimOffsetY) \
    X(MVXXPCHtStruct) \
    X(MVXXPCClipRect) \
    X(MVXXPCBandRect) \
    X(MVXXPCRectLeft) \
    X(MVXXPCRectRight) \
    X(MVXXPCRectTop) \
    X(MVXXPCRectBottom) \
    X(MVXXPCWidthBytes) \
    X(MVXXPCBitmapData) \
    X(MVXXPCSpoolData) \
    X(MVXXPCResult)

#define MVX_KEY_TEXT(name) #name,
inline constexpr const char *MVXEpsonKeys[] = {MVX_EPSON_KEYS(MVX_KEY_TEXT)};
inline constexpr const char *MVXXPCKeys[] = {MVX_XPC_KEYS(MVX_KEY_TEXT)};
#undef MVX_KEY_TEXT
static_assert(sizeof(MVXEpsonKeys) / sizeof(MVXEpsonKeys[0]) == 64);
static_assert(sizeof(MVXXPCKeys) / sizeof(MVXXPCKeys[0]) == 30);

// Each key also as a constant of its own name in namespace mvxkey, for the code
// that reads and writes entries without Qt: mvxkey::MVXXPCResult.
namespace mvxkey {
#define MVX_KEY_CONSTANT(name) inline constexpr const char name[] = #name;
MVX_EPSON_KEYS(MVX_KEY_CONSTANT)
MVX_XPC_KEYS(MVX_KEY_CONSTANT)
#undef MVX_KEY_CONSTANT
} // namespace mvxkey
