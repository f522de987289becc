/*
 * quillon: the printer-media library.
 *
 * Answers questions about one Canon printer model from Canon's data files: the model database,
 * up to two vazo3 media databases and the model-database folder's information files. Every
 * file is untrusted input; a damaged file gives a status code, never a crash.
 *
 * Calling order for one model:
 *   QLN_EnumModels (size, then list) -> QLN_Create (size, then fill) -> QLN_Init -> queries
 *   -> QLN_Terminate -> the caller frees the block.
 *
 * Conventions
 * - Every QLN_ function but QLN_GetLibVersion returns a QLN_Status. No function throws.
 * - Two-call pattern: a call without a buffer stores the number of bytes needed in the length;
 *   the call with a buffer reads the length as the buffer's capacity, refuses a buffer that is
 *   too small with QLN_ERR_BUFFER_TOO_SMALL (storing the size needed, writing nothing else)
 *   and otherwise fills the buffer and stores the number of bytes written.
 * - A NULL pointer that a function requires gives QLN_ERR_NULL_ARGUMENT before anything is read
 *   or written.
 * - The handle block is caller-owned memory (any alignment). The library keeps no pointer into
 *   it and no per-model state; the one value kept between calls is the optimize mode last given
 *   to QLN_FilterOptimizeMode. Queries that filter media write into the block, so a block is
 *   used by one thread at a time.
 * - Multi-byte numbers in the block's header are in the machine's byte order; media data and
 *   model-database sections keep the files' little-endian order.
 *
 * This header compiles as C and as C++ and shows only C types.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(QUILLON_BUILDING)
#define QLN_API __attribute__((visibility("default")))
#else
#define QLN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status of the QLN_ functions. Callers compare the low 16 bits and must expect codes they do
 * not know yet. */
typedef enum QLN_Status {
    QLN_ERROR = 0,                    /* failure without a specific code: a data file or section
                                         could not be read or decoded, a look-up inside the data
                                         failed, a capability needed for the answer is unreadable */
    QLN_OK = 1,
    QLN_NO_MODELS = 10,               /* QLN_EnumModels found no model (the size is still set) */
    QLN_ERR_OPEN = 101,               /* an information file exists but cannot be opened, or a
                                         text cannot be converted */
    QLN_ERR_NULL_ARGUMENT = 102,
    QLN_ERR_NO_MEMORY = 103,
    QLN_ERR_OUT_OF_RANGE = 104,       /* argument out of range, path too long for its field, or the
                                         media database is not in the block */
    QLN_ERR_NO_DATA = 105,            /* the model database has no data for the request */
    QLN_ERR_BUFFER_TOO_SMALL = 106,   /* fill call with a buffer smaller than the size needed */
    QLN_ERR_NO_MEDIUM = 111,          /* the media ID names no medium of the media database */
    QLN_ERR_NO_PAGE_SIZE = 112,
    QLN_ERR_MODEL_NOT_LISTED = 120,
    QLN_ERR_NO_INFO_FILE = 121,       /* neither the per-model nor the folder's information file */
    QLN_ERR_INFO_READ = 122,
    QLN_ERR_INFO_FORMAT = 123,
    QLN_ERR_FILE_MISSING = 124,       /* a data file named by the information file is missing */
    QLN_ERR_NO_MEDIA_DATA = 125,      /* a media database yielded no data */
    QLN_ERR_NO_LANGUAGE = 140         /* the media database has no strings in that language */
} QLN_Status;

/* Library version: major in the high byte, minor in the low byte. */
#define QLN_LIB_VERSION 0x0150

/* Section identifiers of the handle block, in block order after the 28-byte header. */
enum {
    QLN_SECTION_MEDIA_DB1 = 1,
    QLN_SECTION_MEDIA_DB2 = 2,
    QLN_SECTION_MODEL_DB = 3,
    QLN_SECTION_CPCA_TABLE1 = 4100,
    QLN_SECTION_CPCA_TABLE2 = 4101,
    QLN_SECTION_CUSTOM_MEDIA = 4102
};

/* The start of a handle block. sectionSize[i] is the size in bytes of the section of word i + 1
 * (0: absent); section k starts at byte headerSize plus the sizes of the sections before it.
 * The block's total size is 28 plus the six sizes. */
typedef struct DEF_QLN_HANDLE {
    uint32_t headerSize; /* always 28 */
    uint32_t sectionSize[6];
} DEF_QLN_HANDLE;

/* The caller's name for a medium (20 bytes). */
typedef struct DEF_QLN_MEDIAID {
    uint16_t cpcaType;           /* CPCA media type; 50 for a custom medium */
    uint16_t cpcaTypeEx;         /* media number; the custom-media ID for a custom medium */
    uint8_t cpcaTypeUnique[16];  /* extended bytes */
} DEF_QLN_MEDIAID;

#define QLN_CUSTOM_MEDIA_TYPE 50
#define QLN_CPCA_ENTRY_SIZE 22     /* media ID + 16-bit medium number */
#define QLN_CUSTOM_MEDIA_RECORD 144

/* A print quality: print mode (1, 2 or 4) and resolution (1, 2, 4 or 8). */
typedef struct QLN_QUALITY {
    uint16_t printMode;
    uint16_t resolution;
} QLN_QUALITY;

/* A print quality as the vazo3 queries take it; halftoning is 1 (error diffusion) or 16
 * (dither) and only read by the error-diffusion and dither-parameter tables. */
typedef struct VAZO3_QUALITY {
    uint16_t printMode;
    uint16_t resolution;
    uint16_t halftoning;
} VAZO3_QUALITY;

/* ---------------------------------------------------------------------------------------------
 * Frame
 * ------------------------------------------------------------------------------------------- */

/* QLN_LIB_VERSION. */
QLN_API uint16_t QLN_GetLibVersion(void);

/* Prepares both media databases of a block: hides the media with medium hint 16, filters each
 * database by its own ink systems and fills the CPCA tables. QLN_OK; QLN_ERROR when neither media
 * database is present or a step fails; 102; 103. Run once per block. */
QLN_API QLN_Status QLN_Init(DEF_QLN_HANDLE *handle);

/* Ends the use of a block; changes and frees nothing. QLN_OK, or 102 for NULL. */
QLN_API QLN_Status QLN_Terminate(DEF_QLN_HANDLE *handle);

/* Zero-filled allocation (NULL when memory runs out) and its release (NULL is ignored). */
QLN_API void *QLN_HeapAlloc(size_t size);
QLN_API void QLN_HeapFree(void *memory);

/* Address of a section (identifier QLN_SECTION_*), NULL when it is absent or unknown. */
QLN_API void *getDB_2(const DEF_QLN_HANDLE *handle, uint16_t section);
/* Media database 1 or 2; NULL for any other number or an absent section. */
QLN_API void *getDB(const DEF_QLN_HANDLE *handle, uint16_t database);

/* Medium number of the medium that a media ID names in media database 1 or 2, through the CPCA
 * table that QLN_Init filled. A custom medium (type 50) is found through the base or alternative
 * medium of its valid custom-media record; an unknown custom medium matches nothing. 1 or 0. */
QLN_API int getMediaID(const DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id,
                       uint16_t *mediumNumber);
/* The same, comparing the media number alone. 1 or 0. */
QLN_API int getMediaIDEx(const DEF_QLN_HANDLE *handle, uint16_t database, uint16_t mediaNumber,
                         uint16_t *mediumNumber);

/* Custom-media table helpers over section 4102 (all 0 when it is absent). Indexes count from 1;
 * a record is valid when its kind is 0 (base) or 1 (alternative). */
QLN_API uint32_t getCustomMediaCount(const DEF_QLN_HANDLE *handle);
QLN_API uint32_t getCustomMediaValidCount(const DEF_QLN_HANDLE *handle);
QLN_API uint16_t getCustomMediaValidIDAtIndex(const DEF_QLN_HANDLE *handle, uint32_t index);
/* Base medium number (kind 0), alternative medium number (kind 1), else 0. */
QLN_API uint16_t getCustomMediaBaseID(const DEF_QLN_HANDLE *handle, uint16_t customMediaID);
QLN_API uint16_t getCustomMediaBaseIDAtIndex(const DEF_QLN_HANDLE *handle, uint32_t index);

/* ---------------------------------------------------------------------------------------------
 * Model-database folder and handle creation
 * ------------------------------------------------------------------------------------------- */

/* Lists the models of a model-database folder: a 32-bit count N, N 32-bit offsets (from the list
 * start) and the zero-terminated names. Two-call. QLN_OK; QLN_NO_MODELS (size still set); 102;
 * 104 folder path too long; 101, 122, 123 for a "QLN.inf" that cannot be opened, read or parsed
 * (size 0). Prints "QLN::model=<name>" on standard output for each name it writes. */
QLN_API QLN_Status QLN_EnumModels(const char *folder, void *list, uint32_t *size);

/* Reads one model's files into a handle block. Two-call on handle/size. customMedia 1 also
 * reads the user's custom media into section 4102 and, in the call with a block, writes the media
 * logs (see "Custom-media information files" below); what it cannot read changes no answer.
 * errorPath (capacity *errorPathLength, both may be NULL) gets
 * the path behind 121 to 125; *errorPathLength receives the text's length plus one, or 0. */
QLN_API QLN_Status QLN_Create(const char *model, const char *folder, DEF_QLN_HANDLE *handle,
                              uint32_t *size, uint32_t customMedia, char *errorPath,
                              uint32_t *errorPathLength);

/* Versions of the model's databases (0x0M0m; 0xFFFFFFFF for an absent media database). QLN_OK;
 * 102; QLN_ERROR when the block cannot be made or the model database cannot be decoded; else the
 * code of QLN_Create. */
QLN_API QLN_Status QLN_GetDBVersion(const char *model, const char *folder, uint32_t *modelDBVersion,
                                    uint32_t *mediaDB2Version, uint32_t *mediaDB1Version);

/* ---------------------------------------------------------------------------------------------
 * Model-database queries. Paper sources are single bits (2, 4, 8, 128, 512, 1024, 2048, 8192);
 * lengths are in tenths of a millimetre.
 * ------------------------------------------------------------------------------------------- */

/* One capability value. *size receives the value's size; a value of 2 or 4 bytes is copied into
 * value (read as a 16- or 32-bit number) when value is given. QLN_OK; 105 absent; 0; 102; 106. */
QLN_API QLN_Status QLN_DeviceCapabilities(const DEF_QLN_HANDLE *handle, uint16_t capability,
                                          void *value, uint32_t *size);
QLN_API QLN_Status QLN_OutputMachineID(const DEF_QLN_HANDLE *handle, uint16_t *id);
/* 104 when more than one bit is set; 105 when the model lacks the source or its tray. */
QLN_API QLN_Status QLN_CPCATrayID(const DEF_QLN_HANDLE *handle, uint16_t paperSource,
                                  uint16_t *trayID);
/* The first four 32-bit values of the page size's record; 112 (record zeroed) when unknown. */
QLN_API QLN_Status QLN_MediaSize(const DEF_QLN_HANDLE *handle, uint16_t sizeID, uint32_t record[4]);
QLN_API QLN_Status QLN_MediaSizeDefault(const DEF_QLN_HANDLE *handle, uint16_t *sizeID,
                                        uint32_t record[4]);
/* Two-call: a 16-bit count followed by the 16-bit page-size IDs. */
QLN_API QLN_Status QLN_MediaSizeID(const DEF_QLN_HANDLE *handle, uint16_t *list, uint32_t *size);
QLN_API QLN_Status QLN_MediaSizeUser(const DEF_QLN_HANDLE *handle, uint16_t paperSource,
                                     uint32_t minSize[2], uint32_t maxSize[2]);
QLN_API QLN_Status QLN_Size_Margin(const DEF_QLN_HANDLE *handle, uint16_t paperSource,
                                   uint16_t margins[4]);
/* Only for the paper sources 512, 1024 and 2048 (else 105). */
QLN_API QLN_Status QLN_Size_MarginBorderless(const DEF_QLN_HANDLE *handle, uint16_t paperSource,
                                             uint16_t margins[4]);
/* Two-call: a 16-bit count followed by the widths. 105 when the model has none. */
QLN_API QLN_Status QLN_Size_SupportedRollWidth(const DEF_QLN_HANDLE *handle, uint16_t *list,
                                               uint32_t *size);
QLN_API QLN_Status QLN_Size_SupportedRollWidthBorderless(const DEF_QLN_HANDLE *handle,
                                                         uint16_t *list, uint32_t *size);
/* From the header of media database 1 (else 2). 105 when 0; QLN_ERROR without media database. */
QLN_API QLN_Status QLN_ImageProcGroupID(const DEF_QLN_HANDLE *handle, uint16_t *id);

/* ---------------------------------------------------------------------------------------------
 * Media-database queries. database is 1 or 2 (104 otherwise or when absent); a media ID that
 * names no medium gives 111.
 * ------------------------------------------------------------------------------------------- */

/* Visible media plus valid custom media. */
QLN_API QLN_Status QLN_MediaCount(const DEF_QLN_HANDLE *handle, uint16_t database, uint16_t *count);
/* The index-th medium (from 1): database media first, then valid custom media (type 50). */
QLN_API QLN_Status QLN_MediaID(const DEF_QLN_HANDLE *handle, uint16_t database, uint16_t index,
                               DEF_QLN_MEDIAID *id);
/* The medium's name in a language ("JA", "EN", "FR", "IT", "DE", "ES", "KO", "SC", "TC", "RU";
 * only the first two characters count) as zero-terminated UTF-8. *length: in, the buffer's
 * capacity; out, the UTF-8 length plus one. A text longer than the capacity is cut to capacity
 * - 1 bytes and terminated. 140 when the database has no strings in that language; 101 when the
 * text cannot be converted. */
QLN_API QLN_Status QLN_MediaString(const DEF_QLN_HANDLE *handle, uint16_t database,
                                   const DEF_QLN_MEDIAID *id, const char *language, char *buffer,
                                   uint32_t *length);
/* Hides the media with medium hint 16 first (changes the block). */
QLN_API QLN_Status QLN_MediaOption(DEF_QLN_HANDLE *handle, uint16_t database,
                                   const DEF_QLN_MEDIAID *id, uint32_t *options);
QLN_API QLN_Status QLN_MediaMargin(const DEF_QLN_HANDLE *handle, uint16_t database,
                                   const DEF_QLN_MEDIAID *id, uint32_t *flag);
/* selector: 0 default, 1 supported. */
QLN_API QLN_Status QLN_PaperSource(const DEF_QLN_HANDLE *handle, uint16_t database,
                                   const DEF_QLN_MEDIAID *id, uint16_t selector, uint16_t *sources);
QLN_API QLN_Status QLN_Finisher(const DEF_QLN_HANDLE *handle, uint16_t database,
                                const DEF_QLN_MEDIAID *id, uint16_t selector, uint16_t *finishers);
QLN_API QLN_Status QLN_ResolutionOption(const DEF_QLN_HANDLE *handle, uint16_t database,
                                        const DEF_QLN_MEDIAID *id, const QLN_QUALITY *quality,
                                        uint16_t *options);
/* params: input-resolution code, second code, output-resolution code, number of colours. */
QLN_API QLN_Status QLN_SupportedResoParam(const DEF_QLN_HANDLE *handle, uint16_t database,
                                          const DEF_QLN_MEDIAID *id, const QLN_QUALITY *quality,
                                          uint16_t params[4]);
QLN_API QLN_Status QLN_SupportedResolution(const DEF_QLN_HANDLE *handle, uint16_t database,
                                           const DEF_QLN_MEDIAID *id, uint16_t printMode,
                                           uint16_t *resolutions);
QLN_API QLN_Status QLN_SupportedPrintQuality(const DEF_QLN_HANDLE *handle, uint16_t database,
                                             const DEF_QLN_MEDIAID *id, uint16_t *printModes);
/* Hides the media without an optimize mode of the mask (1 to 7) and selects it for the others
 * (changes the block). *count: the media that offer it. */
QLN_API QLN_Status QLN_DBFilterOptimizeMode(DEF_QLN_HANDLE *handle, uint16_t database,
                                            uint32_t mask, uint16_t *count);
QLN_API QLN_Status QLN_DBOptimizeMode(const DEF_QLN_HANDLE *handle, uint16_t database,
                                      uint32_t *modes, uint16_t *scanResult);
/* Selects an optimize mode (mask 1 to 7) for one medium (changes the block) and keeps the mask
 * as the library-wide optimize mode. QLN_OK when the medium offers it, else QLN_ERROR. */
QLN_API QLN_Status QLN_FilterOptimizeMode(DEF_QLN_HANDLE *handle, uint16_t database,
                                          const DEF_QLN_MEDIAID *id, uint32_t mask);
/* selector: 0 default modes, 1 supported modes. Does not change the block. */
QLN_API QLN_Status QLN_OptimizeMode(const DEF_QLN_HANDLE *handle, uint16_t database,
                                    const DEF_QLN_MEDIAID *id, uint16_t selector, uint32_t *modes,
                                    uint16_t *result);
/* params are written also when the answer is QLN_ERROR. */
QLN_API QLN_Status QLN_OptimizeModeDefParam(const DEF_QLN_HANDLE *handle, uint16_t database,
                                            const DEF_QLN_MEDIAID *id, uint16_t printMode,
                                            uint16_t params[2]);
QLN_API QLN_Status QLN_OptimizeModeOption(const DEF_QLN_HANDLE *handle, uint16_t database,
                                          const DEF_QLN_MEDIAID *id, uint32_t *options);

/* ---------------------------------------------------------------------------------------------
 * Table queries. The media databases keep a table file per medium and quality; a query reads it
 * from the database files again on every call and takes the named table out of it (hbc2_log),
 * decoding a compressed table for its controller. Two-call on buffer/length: without a buffer
 * *length receives the table's size; with one, *length is read as its capacity, a smaller
 * buffer gives 106 (and the size), otherwise the table is written and *length set to its size.
 * ------------------------------------------------------------------------------------------- */

/* Table kinds of QLN_TableCommon. */
enum {
    QLN_TABLE_CSC = 2,
    QLN_TABLE_OUTPUT_GAMMA = 3,
    QLN_TABLE_RESOLUTION_CONVERSION = 4,
    QLN_TABLE_ERROR_DIFFUSION = 5,
    QLN_TABLE_INDEX_DATA = 6
};

/* Table modes: 1 plain; 2 economy (the model's economy mode 2 asks for "<name>_eco" of a
 * colour-space table, economy mode 1 for "x_std_eprn" of output gamma, error diffusion and index
 * data); 3 black keeping (colour family 131: "x_kkeep"); 4 optimize; 5 optimize and black
 * keeping. The optimize modes select the medium's optimize mode 1 and print mode 4 for the query
 * and put the medium back to the optimize mode last given to QLN_FilterOptimizeMode afterwards;
 * a medium without optimize mode 1 answers 105.
 * Colour families (kind 2): 128 "x_srgb_per", 129 "x_srgb_sat", 130 "x_srgb_col", 131 "x_std".
 * cscSelector must be 1 for kind 2. QLN_OK; 102; 104 (kind, mode, family, selector, database,
 * or a colour-space table of database 1 in mode 3 or 5 of a family other than 131); 111; 105;
 * 106; QLN_ERROR when the model has no economy-mode capability (528) of at most 2 bytes, or the
 * table is missing or cannot be decoded; 103. The quality's print mode and resolution pick the
 * table file. Changes the block only in the optimize modes. */
QLN_API QLN_Status QLN_TableCommon(DEF_QLN_HANDLE *handle, uint16_t database, uint16_t mode, uint16_t family,
                                   const DEF_QLN_MEDIAID *id, const QLN_QUALITY *quality, void *buffer,
                                   uint32_t *length, uint16_t kind, uint16_t cscSelector);
QLN_API QLN_Status QLN_TableIndexData(DEF_QLN_HANDLE *handle, uint16_t database, uint16_t mode,
                                      const DEF_QLN_MEDIAID *id, const QLN_QUALITY *quality, void *buffer,
                                      uint32_t *length);
QLN_API QLN_Status QLN_TableED(DEF_QLN_HANDLE *handle, uint16_t database, uint16_t mode,
                               const DEF_QLN_MEDIAID *id, const QLN_QUALITY *quality, void *buffer,
                               uint32_t *length);
QLN_API QLN_Status QLN_TableResConv(DEF_QLN_HANDLE *handle, uint16_t database, uint16_t mode,
                                    const DEF_QLN_MEDIAID *id, const QLN_QUALITY *quality, void *buffer,
                                    uint32_t *length);
QLN_API QLN_Status QLN_TableOutputGamma(DEF_QLN_HANDLE *handle, uint16_t database, uint16_t mode,
                                        const DEF_QLN_MEDIAID *id, const QLN_QUALITY *quality, void *buffer,
                                        uint32_t *length);
/* The colour-space table of media database 1 (kind 2). */
QLN_API QLN_Status QLN_TableCSC(DEF_QLN_HANDLE *handle, uint16_t mode, uint16_t cscSelector, uint16_t family,
                                const DEF_QLN_MEDIAID *id, const QLN_QUALITY *quality, void *buffer,
                                uint32_t *length);
/* The model's input gamma from media database 1: "x_08" (depth 0, 8-bit input) or "x_10" (1,
 * 10-bit input). QLN_OK; 102; 104 other depths; 106; QLN_ERROR without media database 1 or
 * table; 103. */
QLN_API QLN_Status QLN_TableInputGamma(const DEF_QLN_HANDLE *handle, uint16_t depth, void *buffer,
                                       uint32_t *length);
/* Bi-level enlargement table of a medium of media database 2: "x_4x4" (selector 0), "x_2x2" (1),
 * "x_4x2" (2), from the medium's csc1 table file of its lowest print mode and resolution.
 * QLN_OK; 102; 104 (selector, or no print mode or resolution); 105 no media database 2; 111;
 * 106; QLN_ERROR; 103. */
QLN_API QLN_Status QLN_TableBiLevelEnlarge(const DEF_QLN_HANDLE *handle, const DEF_QLN_MEDIAID *id,
                                           uint16_t selector, void *buffer, uint32_t *length);
/* The model's economy mode (capability 528, 0 when it is narrower than 2 bytes). QLN_OK; 102;
 * QLN_ERROR when the capability is wider than 2 bytes; else the code of QLN_DeviceCapabilities
 * (105 when the model lacks it). */
QLN_API QLN_Status GetSupportedEcomode(const DEF_QLN_HANDLE *handle, uint16_t *economyMode);

/* ---------------------------------------------------------------------------------------------
 * vazo3 media data. The functions below take the media data of one media database (section 1 or
 * 2 of a block, or a buffer filled by vazo3GetMediaData) and trust its structure, which the
 * builder checked. They return 1 or a value for success and 0 for failure unless stated.
 * Media are named by list position (1 to the medium count), visible index (1 to
 * vazo3MediumCount) or medium number (the first visible medium with that number).
 * ------------------------------------------------------------------------------------------- */

/* Builds the media data of a CIP file (and its base file "baseXXXX.med" beside it). Returns its
 * length; with a buffer of at least that capacity also fills it. 0 on any failure or when the
 * capacity is too small. */
QLN_API uint32_t vazo3GetMediaData(const char *cipPath, void *buffer, uint32_t capacity);
/* The same with an explicit MED path ("" for none). */
QLN_API uint32_t vazo3GetMediaDataEx(const char *cipPath, const char *medPath, void *buffer,
                                     uint32_t capacity);
/* Writes the MED path of a CIP path (when its file name has 12 characters) into output of
 * capacity bytes; returns the length of the CIP path plus one, 0 for NULL or an empty path. */
QLN_API uint32_t vazo3_generateMedName(const char *cipPath, char *output, uint32_t capacity);

/* 36-byte header record from the media data's file header. */
QLN_API int vazo3GetHeaderPart(const void *mediaData, uint8_t record[36]);
/* The same from a file's first 32 bytes; 1 when its magic is "clip". */
QLN_API int vazo3GetHeaderPartDirect(const char *path, uint8_t record[36]);

/* Count and size of control-header entry block (1 to 28). */
QLN_API uint16_t vazo3Get_DataCount(const void *controlHeader, uint16_t block);
QLN_API uint32_t vazo3Get_DataSize(const void *controlHeader, uint16_t block);
/* Position in the media data of block 13, 15, 16, 17, 18 or 19 (28: the user blocks) of the
 * part whose control header is given; base is 32 or a user block's start plus 6. 0 otherwise. */
QLN_API uint32_t vazo3Get_DataOffset(const void *controlHeader, uint16_t block, uint32_t base);
QLN_API uint32_t vazo3Get_UserDataSize(const void *userControlHeader);
QLN_API uint32_t vazo3Get_UserMediaCount(const void *mediaData);
QLN_API uint32_t vazo3Get_TotalSizeOfUserMediaBlocks(const void *mediaData);
/* Position of the user block of a medium number; 0 when no user block has it. */
QLN_API uint32_t vazo3Get_UserDataOffset(const void *mediaData, uint16_t mediumNumber);
QLN_API const char *vazo3Get_CipPathFromMediaData(const void *mediaData);
QLN_API const char *vazo3Get_MedPathFromMediaData(const void *mediaData);
QLN_API uint16_t vazo3Get_16bitValue(const void *bytes);
QLN_API uint32_t vazo3Get_32bitValue(const void *bytes);

/* Member access by list position. Head members: 8-bit 2, 3; 16-bit 0, 4, 14 ... 24, 30, 32;
 * 32-bit 6, 10, 26, 34, 38, 42; member 46 reads the medium string of language index *out16
 * (0 to 19) into the 64 bytes at out8. */
QLN_API int vazo3Get_MediumMember(const void *mediaData, uint16_t position, uint16_t member,
                                  uint8_t *out8, uint16_t *out16, uint32_t *out32);
QLN_API int vazo3Put_MediumMember(void *mediaData, uint16_t position, uint16_t member,
                                  uint8_t value8, uint16_t value16, uint32_t value32);
/* List position of a visible index; 0 when there is none. */
QLN_API uint16_t vazo3Convert_Index(const void *mediaData, uint16_t visibleIndex);
QLN_API int vazo3Get_OptimizeMember(const void *mediaData, uint16_t position, uint16_t member,
                                    uint16_t *out16, uint32_t *out32);
QLN_API int vazo3Get_ResolutionMember(const void *mediaData, uint16_t position, uint16_t printMode,
                                      uint16_t resolution, uint16_t member, uint16_t *out16,
                                      uint32_t *out32);
QLN_API int vazo3Get_HalftoneMember(const void *mediaData, uint16_t position,
                                    const VAZO3_QUALITY *quality, uint16_t member, uint16_t *out16);
QLN_API uint16_t vazo3Get_SupportedResolution(const void *mediaData, uint16_t position,
                                              uint16_t printMode);
QLN_API uint16_t vazo3Get_SupportedHalftone(const void *mediaData, uint16_t position,
                                            uint16_t printMode, uint16_t resolution);

/* Medium queries by medium number. */
QLN_API uint16_t vazo3MediumCount(const void *mediaData);
QLN_API int vazo3MediumID(const void *mediaData, uint16_t visibleIndex, uint16_t *mediumNumber);
QLN_API int vazo3CpcaID(const void *mediaData, uint16_t mediumNumber, DEF_QLN_MEDIAID *id);
QLN_API int vazo3BaseMediumID(const void *mediaData, uint16_t mediumNumber, uint16_t *base);
QLN_API int vazo3MediumHint(const void *mediaData, uint16_t mediumNumber, uint32_t *hint);
QLN_API uint32_t vazo3GetInkSystem(const void *mediaData, uint16_t mediumNumber);
QLN_API uint16_t vazo3DefaultGamma(const void *mediaData, uint16_t mediumNumber);
/* kind: 0 default, 1 supported. */
QLN_API uint16_t vazo3PaperSource(const void *mediaData, uint16_t mediumNumber, uint16_t kind);
QLN_API uint16_t vazo3Finisher(const void *mediaData, uint16_t mediumNumber, uint16_t kind);
/* Sets *modes (kind 0 default, 1 supported) and returns the number of optimize blocks. */
QLN_API uint16_t vazo3OptimizeMode(const void *mediaData, uint16_t mediumNumber, uint16_t kind,
                                   uint32_t *modes);
QLN_API int vazo3OptimizeModeDefParam(const void *mediaData, uint16_t mediumNumber,
                                      uint32_t optimizeMode, uint16_t *param1, uint16_t *param2,
                                      uint16_t *param3);
QLN_API uint16_t vazo3SupportedPrintMethod(const void *mediaData, uint16_t mediumNumber);
QLN_API int vazo3OptimizeModeHint(const void *mediaData, uint16_t mediumNumber, uint32_t *hint);
QLN_API uint16_t vazo3SupportedResolution(const void *mediaData, uint16_t mediumNumber,
                                          uint16_t printMode);
QLN_API uint16_t vazo3SupportedHalfTone(const void *mediaData, uint16_t mediumNumber,
                                        uint16_t printMode, uint16_t resolution);
QLN_API int vazo3SupportedResoParam(const void *mediaData, uint16_t mediumNumber,
                                    uint16_t printMode, uint16_t resolution, uint16_t params[6]);
QLN_API int vazo3ResolutionHint(const void *mediaData, uint16_t mediumNumber, uint16_t printMode,
                                uint16_t resolution, uint16_t *hint);
QLN_API uint16_t vazo3DataCompression(const void *mediaData, uint16_t mediumNumber,
                                      uint16_t printMode, uint16_t resolution);
/* kind 1 or 2. */
QLN_API uint16_t vazo3CSC2ColorNum(const void *mediaData, uint16_t mediumNumber, uint16_t kind,
                                   const VAZO3_QUALITY *quality);
/* Copies the name in a two-letter language into out (64 bytes) and returns its length (bytes
 * before the first zero); 0xFFFFFFFF when the database lacks the language; 0 on failure. */
QLN_API uint32_t vazo3MediumString(const void *mediaData, uint16_t mediumNumber,
                                   const char *language, char out[64]);

/* Resolution-slot hints of a quality. */
QLN_API int vazo3PreprocHint(const void *mediaData, uint16_t mediumNumber,
                             const VAZO3_QUALITY *quality, uint32_t *hint);
QLN_API int vazo3CSC1Hint(const void *mediaData, uint16_t mediumNumber,
                          const VAZO3_QUALITY *quality, uint32_t *hint);
QLN_API int vazo3CSC2Hint(const void *mediaData, uint16_t mediumNumber,
                          const VAZO3_QUALITY *quality, uint32_t *hint);
QLN_API int vazo3PostprocHint(const void *mediaData, uint16_t mediumNumber,
                              const VAZO3_QUALITY *quality, uint32_t *hint);
QLN_API int vazo3HalftoneHint(const void *mediaData, uint16_t mediumNumber,
                              const VAZO3_QUALITY *quality, uint32_t *hint);
QLN_API int vazo3ICCHint(const void *mediaData, uint16_t mediumNumber,
                         const VAZO3_QUALITY *quality, uint32_t *hint);
QLN_API int vazo3MonoHint(const void *mediaData, uint16_t mediumNumber,
                          const VAZO3_QUALITY *quality, uint32_t *hint);

/* Database-wide queries and filters (the filters write into the media data). */
QLN_API uint16_t vazo3DBOptimizeMode(const void *mediaData, uint32_t *modes);
/* Distinct ink systems of the visible media (at most 20; 0 counts as an ink system). */
QLN_API uint16_t vazo3SupportedInkSystem(const void *mediaData, uint32_t inkSystems[20]);
/* mode 1 hides the media whose hint shares a bit with the mask, mode 2 those whose hint does
 * not. Returns the number of media left visible. */
QLN_API uint16_t vazo3FilterMediumHint(void *mediaData, uint32_t mask, uint16_t mode);
/* mode 1 hides media of other ink systems; mode 2 keeps one medium per number. */
QLN_API uint16_t vazo3FilterInkSystem(void *mediaData, uint32_t inkSystem, uint16_t mode);
QLN_API uint16_t vazo3DBFilterOptimizeMode(void *mediaData, uint32_t mask);
QLN_API int vazo3FilterOptimizeMode(void *mediaData, uint16_t mediumNumber, uint32_t mask);

/* Image-processing tables, read from the database files named in the media data. Each returns
 * the table's unpacked length; with an output of at least that capacity it also copies the
 * table. 0 when the medium, its table or the file is missing or damaged, or the capacity is too
 * small. */
QLN_API uint32_t vazo3InputGamma(const void *mediaData, void *out, uint32_t capacity);
QLN_API uint32_t vazo3PhotoGray(const void *mediaData, uint16_t mediumNumber, void *out,
                                uint32_t capacity);
QLN_API uint32_t vazo3TableHS(const void *mediaData, uint16_t mediumNumber,
                              const VAZO3_QUALITY *quality, void *out, uint32_t capacity);
QLN_API uint32_t vazo3ResolutionConv(const void *mediaData, uint16_t mediumNumber,
                                     const VAZO3_QUALITY *quality, void *out, uint32_t capacity);
QLN_API uint32_t vazo3EDTable(const void *mediaData, uint16_t mediumNumber,
                              const VAZO3_QUALITY *quality, void *out, uint32_t capacity);
QLN_API uint32_t vazo3DitherParam(const void *mediaData, uint16_t mediumNumber,
                                  const VAZO3_QUALITY *quality, void *out, uint32_t capacity);
QLN_API uint32_t vazo3TableCSC1(const void *mediaData, uint16_t mediumNumber,
                                const VAZO3_QUALITY *quality, void *out, uint32_t capacity);
QLN_API uint32_t vazo3TableCSC2(const void *mediaData, uint16_t mediumNumber,
                                const VAZO3_QUALITY *quality, void *out, uint32_t capacity);
QLN_API uint32_t vazo3TableOutputGamma(const void *mediaData, uint16_t mediumNumber,
                                       const VAZO3_QUALITY *quality, void *out, uint32_t capacity);
QLN_API uint32_t vazo3TableIndexData(const void *mediaData, uint16_t mediumNumber,
                                     const VAZO3_QUALITY *quality, void *out, uint32_t capacity);
QLN_API uint32_t vazo3TableHeadRank(const void *mediaData, uint16_t mediumNumber,
                                    const VAZO3_QUALITY *quality, void *out, uint32_t capacity);

/* ICC profile list entries of a quality: writes the entry's second value and its file name
 * (name holds 65 bytes) and returns its first value; 0 on failure. */
QLN_API uint32_t vazo3InputICC(const void *mediaData, uint16_t mediumNumber,
                               const VAZO3_QUALITY *quality, uint32_t *value, char name[65]);
QLN_API uint32_t vazo3OutputICC(const void *mediaData, uint16_t mediumNumber,
                                const VAZO3_QUALITY *quality, uint32_t *value, char name[65]);
QLN_API int vazo3ImageprocFlag(const void *mediaData, uint32_t *flag);

/* ---------------------------------------------------------------------------------------------
 * Custom-media information files and media logs. A user's custom media of a model are described
 * in "QLNCMED_<model without "zAV">.inf" in the folder Printers/Canon/QUILLON/PrnMediaInfo of
 * the user's Library folder (the XDG data folder: $XDG_DATA_HOME, else ~/.local/share).
 * QLN_Create with customMedia 1 copies them into section 4102 and writes one media log per media
 * database, "QLNCMED<3 or 4>_<model>_<n>.log", beside them. These functions return 1 (or a count)
 * for success and 0 for failure or a NULL argument, unless stated.
 * ------------------------------------------------------------------------------------------- */

/* An information file read into memory; made by CMedInfCreateWithPath, freed by CMedInfRelease. */
typedef struct CMedInf CMedInf;

/* Line 0: model name, "Firm=" firmware version, "MIT=" value, "SN=" serial number. */
typedef struct CMedInfPrnInfo {
    char modelName[1001];
    double firmwareVersion;
    double mitValue;
    uint32_t serialNumber;
} CMedInfPrnInfo;

/* Line 1: the number of media lines (cut to 8 bits) and "Format=" version. */
typedef struct CMedInfMediaFileInfo {
    uint8_t mediaCount;
    double formatVersion;
} CMedInfMediaFileInfo;

/* One custom medium: the 144-byte record of section 4102. kind: 0 its base medium is in the
 * media database ("Base"), 1 its alternative medium is ("Alternative"), 2 neither ("Ignore"). */
typedef struct CMedInfCustomMedia {
    uint16_t mediaID;        /* 0xFF00 to 0xFFFD */
    char name[65];           /* zero-terminated; longer names are cut to 64 bytes */
    char localizedName[65];
    char language[4];        /* two-letter code of the localized name */
    uint16_t baseNumber;
    uint16_t alternativeNumber;
    uint32_t kind;
} CMedInfCustomMedia;

/* The texts of one media line. */
typedef struct CMedInfPrnMediaInfo {
    char name[65];
    char localizedName[65];
    char language[4];
} CMedInfPrnMediaInfo;

/* What a media log records (zero-terminated texts). */
typedef struct CMedInfLogInfo {
    char logPath[1001];
    char logFolder[1001];
    char logRelativePath[1001];       /* logPath below logFolder */
    char databaseFolder[1000];        /* the model-database folder ("MediaDBPath=") */
    char applicationPath[1000];       /* ("AppPath=") */
    char modelName[1001];
    uint32_t libraryVersion;          /* major in the high byte of the low 16 bits */
    char mediaDatabaseName[1001];     /* below the model-database folder */
    uint32_t mediaDatabaseVersion;
    char infoPath[1001];              /* the custom-media information file */
    char infoRelativePath[1001];      /* below the PrnMediaInfo folder */
    const DEF_QLN_MEDIAID *mediaIDs;  /* the media database's visible media */
    int32_t mediaIDCount;
} CMedInfLogInfo;

/* Keys and words of the files. */
QLN_API extern const char *const kPrnMedInfKey_Firm;          /* "Firm=" */
QLN_API extern const char *const kPrnMedInfKey_MIT;           /* "MIT=" */
QLN_API extern const char *const kPrnMedInfKey_SN;            /* "SN=" */
QLN_API extern const char *const kPrnMedInfKey_Format;        /* "Format=" */
QLN_API extern const char *const kPrnMedLogKey_MediaDBPath;   /* "MediaDBPath=" */
QLN_API extern const char *const kPrnMedLogKey_AppPath;       /* "AppPath=" */
QLN_API extern const char *const kPrnMedLogKey_Format;        /* "Format=" */
QLN_API extern const char *const kCustomMedia_Base;           /* "Base" */
QLN_API extern const char *const kCustomMedia_Alternative;    /* "Alternative" */
QLN_API extern const char *const kCustomMedia_Ignore;         /* "Ignore" */
QLN_API extern const char *const kCustomMedia_NotCustom;      /* "(Not Custom)" */
QLN_API extern const char *const kCanonDirName;               /* "Canon" */
QLN_API extern const char *const kQUILLONDirName;             /* "QUILLON" */
QLN_API extern const char *const kPrnMediaInfoDirName;        /* "PrnMediaInfo" */

/* Reads an information file: its lines (a line of more than 1023 bytes becomes several), each
 * trimmed of spaces, CR, LF and the bytes 0x81 and 0x40 at both ends. NULL for a NULL path or a
 * file that cannot be opened. */
QLN_API CMedInf *CMedInfCreateWithPath(const char *path);
/* NULL is ignored. */
QLN_API void CMedInfRelease(CMedInf *file);
/* Missing fields leave the record's texts empty and its numbers 0; both still give 1. */
QLN_API int CMedInfGetPrnInfo(const CMedInf *file, CMedInfPrnInfo *info);
QLN_API int CMedInfGetPrnMediaFileInfo(const CMedInf *file, CMedInfMediaFileInfo *info);
/* The smaller of the count line 1 declares and the number of lines after it (0 or less: none). */
QLN_API int32_t CMedInfGetPrnMediaCount(const CMedInf *file);
/* The media lines (up to the media count) whose media ID lies in 0xFF00 to 0xFFFD. */
QLN_API int32_t CMedInfGetCustomMediaCount(const CMedInf *file);
/* The custom media whose base or alternative medium the media ID table (count records) holds;
 * 0 for a NULL or empty table. */
QLN_API int32_t CMedInfGetCustomMediaValidCount(const CMedInf *file, const DEF_QLN_MEDIAID *mediaIDs,
                                                int32_t count);
/* One record per custom medium in file order into records, which holds capacity records (at
 * least CMedInfGetCustomMediaCount; 0 and nothing written otherwise). Without the kind (left as
 * it was) and with only the first two characters of the language code. */
QLN_API int CMedInfGetCustomMediaInfo(const CMedInf *file, CMedInfCustomMedia *records, uint32_t capacity);
/* The same, complete, with the kind classified against the media ID table (NULL: all 2). */
QLN_API int CMedInfGetCustomMediaInfoTbl(const CMedInf *file, const DEF_QLN_MEDIAID *mediaIDs, int32_t count,
                                         CMedInfCustomMedia *records, uint32_t capacity);
/* The index-th custom medium (from 1) into record, kind left as it was; 1 also when there is no
 * such medium, leaving the record unchanged. */
QLN_API int CMedInfGetCustomMediaInfoAtIndex(const CMedInf *file, int32_t index, CMedInfCustomMedia *record);
/* The texts of media line index (from 0, custom or not). 0 when there is no such line. */
QLN_API int CMedInfGetPrnMediaInfoAtIndex(const CMedInf *file, int32_t index, CMedInfPrnMediaInfo *record);
/* Writes the log at info->logPath anew; file may be NULL (the log then says that the
 * information file cannot be found). 0 when it cannot be created or written completely. */
QLN_API int CMedInfWriteLog(const CMedInf *file, const CMedInfLogInfo *info);
/* Reads a log's "MediaDBPath=" (second line) and "AppPath=" (third line) into
 * info->databaseFolder and info->applicationPath; other fields stay. 0 when it cannot be opened. */
QLN_API int CMedInfGetLogInfo(const char *path, CMedInfLogInfo *info);
/* 1 when a record of the media ID table has the media number. */
QLN_API int isBaseMedia(const DEF_QLN_MEDIAID *mediaIDs, int32_t count, uint16_t mediaNumber);
/* The PrnMediaInfo folder into buffer (1000 bytes). 0 for NULL, no home folder, or a path of
 * 1000 bytes or more. GetLogDirPath gives the same folder, where the logs live. */
QLN_API int GetPrnMediaInfoDirPath(char *buffer);
QLN_API int GetLogDirPath(char *buffer);
/* The running program's executable path in UTF-8 into buffer of size bytes. 0 for NULL or when
 * it is unavailable or does not fit. */
QLN_API int GetExecutableFilePathUTF8(char *buffer, uint32_t size);

/* ---------------------------------------------------------------------------------------------
 * Table decoder and colour engines. They work only in memory the caller owns, allocate nothing
 * and keep nothing between calls; different instances may run on different threads. They
 * return 0 for success and -1 for failure (the creation functions a size, 0 for failure).
 * Numbers inside table files and colour tables are big-endian; 16-bit pixel samples are native
 * words.
 * ------------------------------------------------------------------------------------------- */

/* A length and a pointer to bytes: a table file, a table, or an output buffer (in: its
 * capacity; out: the length written or needed). */
typedef struct hbc2t_buffer {
    uint32_t length;
    uint8_t *data;
} hbc2t_buffer;

/* Takes the table called name (compared on its first 31 characters) out of a table file. A
 * stored table comes out as it is; a compressed colour-space-conversion table ("csc2" chunk) is
 * decoded into the layout of its printer controller. With output->data NULL, only sets
 * output->length to the extracted size; otherwise extracts the table into output->data, which
 * must hold output->length >= that size bytes, and sets output->length to the size. 0, or -1
 * for any failure (output->length unchanged; the buffer may hold part of a table). */
QLN_API int32_t hbc2_log(const hbc2t_buffer *file, hbc2t_buffer *output, const char *name);

/* Flags of the colour engines. 16-bit samples always run in high quality (flag 4 is added). */
#define HBC2_FLAG_INPUT16 1u
#define HBC2_FLAG_OUTPUT16 2u
#define HBC2_FLAG_HIGH_QUALITY 4u  /* 14-bit values inside */
#define HBC2_FLAG_INVERTED 16u     /* inverted gray or black output (csc1) */

/* Pixel layouts; any other value is taken as RGB. Input and output use the same layout; the
 * filler sample of an output pixel is not written. */
#define HBC2_LAYOUT_RGB 0u
#define HBC2_LAYOUT_BGR 1u
#define HBC2_LAYOUT_BGR0 2u
#define HBC2_LAYOUT_0RGB 3u

/* csc1: RGB to RGB through a 3-D table with tetrahedral interpolation (versions up to "001z";
 * 3 inputs, 3 outputs, data types 0, 1, 2, 3 and 7), or the table-less modes "gray" (one
 * luminance sample a pixel), "blck" (one sample: the maximum for a pure white pixel, else 0) and
 * "thrh" (pass-through). Inputs outside a grid axis are clamped to its ends.
 *
 * hbc2_create_csc1: with instance NULL returns the size of the instance; with an instance of
 * instanceSize >= that size bytes (aligned as malloc aligns) builds it there and returns the size
 * again. 0 when the table is refused (not csc1, newer version, short, counts, data type, fewer
 * than 2 grid points, an axis that does not strictly increase) or the instance is too small.
 * The instance may not be moved once built; the caller frees it (hbc2_free_csc1 does nothing). */
QLN_API uint32_t hbc2_create_csc1(uint32_t tableLength, const void *table, uint32_t flags, void *instance,
                                  uint32_t instanceSize);
/* The flags as the instance keeps them (flag 8 cleared, flag 4 added for 16-bit samples). */
QLN_API uint32_t hbc2_query_csc1_hint(const void *instance);
QLN_API void hbc2_set_csc1_rgb(void *instance, uint32_t layout);
/* Converts count pixels. mask may be NULL: one bit per pixel, most significant bit of each byte
 * first; a pixel whose bit is set comes out as 0. 0, or -1 for a NULL pointer or memory that
 * holds no csc1 instance. An instance belongs to one thread at a time. */
QLN_API int32_t hbc2_xform_csc1(void *instance, const void *source, const uint8_t *mask, uint32_t count,
                                void *destination);
QLN_API void hbc2_free_csc1(void);

/* csc2: RGB to up to 12 output channels through a plain csc2 table (versions up to "001z";
 * 3 inputs; data types 0, 4 and 5). Output pixels are the channels in order. As csc1 otherwise,
 * without a mask. */
QLN_API uint32_t hbc2_create_csc2(uint32_t tableLength, const void *table, uint32_t flags, void *instance,
                                  uint32_t instanceSize);
QLN_API uint32_t hbc2_query_csc2_hint(const void *instance);
QLN_API void hbc2_set_csc2_rgb(void *instance, uint32_t layout);
QLN_API int32_t hbc2_xform_csc2(void *instance, const void *source, uint32_t count, void *destination);
QLN_API void hbc2_free_csc2(void);

/* Composes a decoded controller table (hbc2_log's output for a compressed table) with a csc1
 * table into a controller table of the same type on destinationGrid (16, or 32 for a type-4
 * table of one sub-table). Every call sets destination->length to the destination's size. With
 * workArea NULL returns the work area's size; with a work area of workAreaSize >= that size bytes
 * and destination->data of (in) destination->length >= the destination's size bytes writes the
 * table and returns the work area's size. 0 when a table or the grid is not accepted or a
 * buffer is too small; the destination may then hold a partial result. */
QLN_API uint32_t hbc2_compose_csc(const hbc2t_buffer *csc1, const hbc2t_buffer *controller,
                                  hbc2t_buffer *destination, uint32_t destinationGrid, void *workArea,
                                  uint32_t workAreaSize);

#ifdef __cplusplus
}
#endif
