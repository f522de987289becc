#pragma once

/*
 * GARO library: writes the GARO printer language of Canon large-format
 * printers (PJL job header, printer-control escape sequences, image-processing
 * tables and compressed raster rows).
 *
 * Every call works on one instance created by GAROLib_Create; the library has
 * no global state and no locks, so an instance is used by one thread at a time.
 * An instance given a task runner (GAROLib_SetTaskRunner) compresses the rows
 * of a band side by side through it; each task touches only its own rows.
 * Every byte leaves through the user write function given at creation.
 *
 * Statuses: every function returns 0 for success or one of GAROLib_Status, or
 * passes on unchanged the non-zero status of the user write or read function.
 * A missing required pointer or an argument outside its documented range is a
 * programming error: it is reported on stderr with the parameter's name and the
 * call returns GAROLIB_ERR_PRECONDITION without doing anything.
 *
 * Once the user write function has refused bytes, the stream has a hole: the
 * instance keeps that first failure status and every later call that would
 * write returns it without handing anything over, so a job can never end with
 * success after losing data.
 *
 * This header compiles as C and as C++.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum GAROLib_Status {
    GAROLIB_OK = 0,
    /* GAROLib_SendSJobData without an instance. */
    GAROLIB_ERR_NO_INSTANCE = 1,
    /* Image request not 0, 2, 3 or 256; blank-row mode above 1; a band with rows but no width. */
    GAROLIB_ERR_REQUEST = 201,
    /* The compression work buffer cannot be allocated. */
    GAROLIB_ERR_NO_MEMORY = 202,
    /* A missing required pointer or an argument outside its range (see the functions). */
    GAROLIB_ERR_PRECONDITION = 203,
    /* GAROLib_Low_SendTableFile could not open, read or send the file. */
    GAROLIB_ERR_TABLE_FILE = -1
};

/* Number of plane slots of a raster row; slot 8, 9 and 10 are red, green and blue. */
#define GAROLIB_PLANE_SLOTS 11
/* Number of image-processing table slots of a print setting. */
#define GAROLIB_TABLE_SLOTS 10
/* Depth value of a plane slot that is not used. */
#define GAROLIB_DEPTH_UNUSED 255

typedef struct GAROLib_Handle_t_ GAROLib_Handle_t_;

/* Receives every output chunk: (user context, bytes, byte count, last chunk 0 or 1).
 * Returns 0 when it took the bytes, any other value to refuse them. */
typedef int32_t (*GAROLib_UserWriteFunc_t_)(void *userContext, const uint8_t *bytes,
                                            uint64_t byteCount, int32_t last);

/* One extra PJL line ("@PJL SET <Text>"), in a singly linked list. Entries are
 * allocated with malloc; the library takes the list over and frees them. */
typedef struct GAROLib_PJLEntry_t_ {
    char Text[256];
    struct GAROLib_PJLEntry_t_ *Next;
} GAROLib_PJLEntry_t_;

/* PJL environment variables: Count pairs of C strings (name, value), one after the other in Var. */
typedef struct GAROLib_Env_t_ {
    uint16_t Count;
    const char *const *Var;
} GAROLib_Env_t_;

/* An image-processing table sent at page start; Data may be null when Size is 0. */
typedef struct GAROLib_ImageProcTable_t_ {
    const uint8_t *Data;
    int32_t Size;
} GAROLib_ImageProcTable_t_;

/* How a job describes its pages. Owned by the caller, who keeps it and everything
 * it points to alive until the job ends: the instance keeps a reference. */
typedef struct GAROLib_PrintSetting_t_ {
    uint16_t HResolution; /* dots per inch */
    uint16_t VResolution;
    char PaperSizeName[32]; /* GARO paper name, "CUSTOM" for PaperWidth x PaperHeight; empty keeps the current name */
    uint32_t PaperWidth;    /* tenths of a millimetre */
    uint32_t PaperHeight;
    uint16_t Orientation; /* 1 short edge, anything else long edge */
    int32_t MarginTop;    /* tenths of a millimetre */
    int32_t MarginBottom;
    int32_t MarginLeft;
    int32_t MarginRight;
    GAROLib_Env_t_ GAROEnv;
    GAROLib_ImageProcTable_t_ *ImgProcTables[GAROLIB_TABLE_SLOTS]; /* null = slot empty */
    uint8_t ColorMode;     /* raster format, 1 to 12; 3 = 8-bit red, green and blue planes */
    uint8_t PrinterColors; /* number of printer inks; only 8 and 12 change anything */
} GAROLib_PrintSetting_t_;

/* One plane slot of a band, filled by the user read function. Data points at
 * the band's first row of the plane; RowBytes is the distance from one row to
 * the next and also the number of bytes of a row that are sent; a slot whose
 * Rows is 0 or less has no data for the band. */
typedef struct GAROLib_RowBuffer_t_ {
    const uint8_t *Data;
    int32_t RowBytes;
    int32_t Rows;
    int32_t Width; /* pixels per row */
} GAROLib_RowBuffer_t_;

/* Fills the slots it serves with the next band (the library has cleared all
 * GAROLIB_PLANE_SLOTS records before the call). Returns 0 for success; a band
 * without rows ends the image; any other value stops the image and is returned.
 * The data must stay valid until the next call of the read function. */
typedef int32_t (*GAROLib_UserReadFunc_t_)(void *userContext,
                                           GAROLib_RowBuffer_t_ rowBuffers[GAROLIB_PLANE_SLOTS]);

/* One entry of a special-job block; the library gives the values no meaning. */
typedef struct GAROLib_SJobEntry_t_ {
    uint8_t Value1;
    uint32_t Value2;
    uint32_t Value3;
    uint32_t Value4;
    uint16_t Value5;
    uint16_t Value6;
    uint16_t Value7;
    uint16_t Value8;
    uint8_t Value9;
    uint8_t Value10;
    uint32_t Value11;
    uint32_t Value12;
    uint8_t Value13;
    uint8_t Value14;
    uint8_t Value15;
    uint8_t Value16;
} GAROLib_SJobEntry_t_;

/* A special-job record: header values and EntryCount entries at Entries (caller-owned). */
typedef struct GAROLib_SJobData_t_ {
    uint8_t Header1;
    uint8_t Header2;
    uint8_t Header3;
    uint8_t Header4;
    uint16_t Header5;
    uint32_t Header6;
    uint32_t Header7;
    uint8_t Header8;
    uint32_t Header9;
    uint8_t EntryCount;
    const GAROLib_SJobEntry_t_ *Entries;
} GAROLib_SJobData_t_;

/* Runs task(taskContext, index) once for every index from 0 to count - 1, in
 * any order and possibly side by side on other threads, and returns when every
 * call has returned. */
typedef void (*GAROLib_TaskFunc_t_)(void *taskContext, int32_t index);
typedef void (*GAROLib_UserRunTasksFunc_t_)(void *userContext, GAROLib_TaskFunc_t_ task, void *taskContext,
                                            int32_t count);

/* ---- Instance, job and output ---------------------------------------------------------- */

/* A new instance, or null when memory runs out. outputBufferSize is the chunk
 * size in bytes (0 or less: every write goes straight to UserWriteFunc, which is
 * required). The caller frees it with GAROLib_Free. */
GAROLib_Handle_t_ *GAROLib_Create(int32_t outputBufferSize, void *userContext,
                                  GAROLib_UserWriteFunc_t_ UserWriteFunc);
/* Releases the instance, its buffers and a pending extra PJL list; null is a no-op.
 * Bytes still buffered are discarded: end the job with GAROLib_EndData first. */
void GAROLib_Free(GAROLib_Handle_t_ *inoutGAROLib);

/* GAROLib_SendImageData compresses the rows of each band through `run` (user
 * context `userContext`); null, the default, compresses them one after the other
 * on the calling thread. The stream is the same either way. Writes nothing. */
int32_t GAROLib_SetTaskRunner(GAROLib_Handle_t_ *inoutGAROLib, void *userContext, GAROLib_UserRunTasksFunc_t_ run);
/* Writes nothing; 0. */
int32_t GAROLib_StartData(GAROLib_Handle_t_ *inoutGAROLib);
/* Ends the job: GAROLib_Low_SendJobEnd. */
int32_t GAROLib_EndData(GAROLib_Handle_t_ *inoutGAROLib);

/* Writes the PJL job header. With a print setting applied its GAROEnv pairs are
 * written, otherwise the low-level values and the extra PJL list (which is then
 * consumed). Every header line must fit 255 characters: a longer one is refused
 * with GAROLIB_ERR_PRECONDITION before anything is written. */
int32_t GAROLib_Low_SendJobStart(GAROLib_Handle_t_ *inoutGAROLib);
/* Writes the universal exit as the last bytes of the job and flushes. */
int32_t GAROLib_Low_SendJobEnd(GAROLib_Handle_t_ *inoutGAROLib);

/* Fills the defaults: 600 x 600 dpi, no paper name, sizes and margins 0,
 * Orientation 1, no environment, no tables, ColorMode 3, PrinterColors 0. */
int32_t GAROLib_InitPrintSetting(GAROLib_PrintSetting_t_ *inPrintSetting);

/* Buffered write: chunks before the last carry exactly the buffer size; with
 * last set the buffered bytes go out as the last chunk. */
int32_t GAROLib_Low_Write(GAROLib_Handle_t_ *inoutGAROLib, const uint8_t *bytes, uint64_t length,
                          int32_t last);
/* GAROLib_Low_Write of the C string without its terminator. */
int32_t GAROLib_Low_WriteString(GAROLib_Handle_t_ *inoutGAROLib, const char *string, int32_t last);
/* Hands the buffered bytes, if any, over as the last chunk. */
int32_t GAROLib_Low_Flush(GAROLib_Handle_t_ *inoutGAROLib);

/* ---- Low-level settings: each stores its value and writes nothing ------------------------ */
/* The 8-bit setters keep the low byte of their argument. */

int32_t GAROLib_Low_SetColorSpace(GAROLib_Handle_t_ *inoutGAROLib, int32_t colorSpace); /* 'f' or 'g' */
int32_t GAROLib_Low_SetNumOfPlanes(GAROLib_Handle_t_ *inoutGAROLib, int32_t planes);
/* bitsPerPixel 1 to 127, 0 or GAROLIB_DEPTH_UNUSED; slot 0 to 10. */
int32_t GAROLib_Low_SetPixelDepth(GAROLib_Handle_t_ *inoutGAROLib, int32_t bitsPerPixel, int32_t slot);
/* Method last announced to the printer; -1 = none. */
int32_t GAROLib_Low_SetCompressionMode(GAROLib_Handle_t_ *inoutGAROLib, int32_t method);
int32_t GAROLib_Low_SetPrinterResolution(GAROLib_Handle_t_ *inoutGAROLib, int32_t horizontalDpi,
                                         int32_t verticalDpi);
int32_t GAROLib_Low_SetGraphicResolution(GAROLib_Handle_t_ *inoutGAROLib, int32_t horizontalDpi,
                                         int32_t verticalDpi);
int32_t GAROLib_Low_SetPrintableWidthInPixel(GAROLib_Handle_t_ *inoutGAROLib, int32_t pixels);
int32_t GAROLib_Low_SetPaperSizeInDeciMilliMeter(GAROLib_Handle_t_ *inoutGAROLib, int32_t width,
                                                 int32_t length);
int32_t GAROLib_Low_SetPaperOrientToLongEdge(GAROLib_Handle_t_ *inoutGAROLib);
int32_t GAROLib_Low_SetPaperOrientToShortEdge(GAROLib_Handle_t_ *inoutGAROLib);
/* Tenths of a millimetre; the instance keeps the low 16 bits. */
int32_t GAROLib_Low_SetMargins(GAROLib_Handle_t_ *inoutGAROLib, int32_t top, int32_t left,
                               int32_t bottom, int32_t right);
/* Cut to 32 characters. */
int32_t GAROLib_Low_SetPaperName(GAROLib_Handle_t_ *inoutGAROLib, const char *inPaperName);
/* 0 off, 255 not set, anything else on. */
int32_t GAROLib_Low_SetBanner(GAROLib_Handle_t_ *inoutGAROLib, int32_t value);
int32_t GAROLib_Low_SetSavePaper(GAROLib_Handle_t_ *inoutGAROLib, int32_t value);
/* -1 not set. */
int32_t GAROLib_Low_SetCutmediaCenter(GAROLib_Handle_t_ *inoutGAROLib, int32_t value);
int32_t GAROLib_Low_SetRollmediaCenter(GAROLib_Handle_t_ *inoutGAROLib, int32_t value);
/* 255 not set. */
int32_t GAROLib_Low_SetDMask(GAROLib_Handle_t_ *inoutGAROLib, int32_t value);
int32_t GAROLib_Low_SetInkType(GAROLib_Handle_t_ *inoutGAROLib, int32_t value);
/* Cut to 32 characters; empty = not set. */
int32_t GAROLib_Low_SetMachineID(GAROLib_Handle_t_ *inoutGAROLib, const char *text);
int32_t GAROLib_Low_SetRollWidth(GAROLib_Handle_t_ *inoutGAROLib, const char *text);
/* 255 not set. */
int32_t GAROLib_Low_SetSingleSSC(GAROLib_Handle_t_ *inoutGAROLib, int32_t value);
int32_t GAROLib_Low_SetPrintStopOff(GAROLib_Handle_t_ *inoutGAROLib, int32_t value);
/* The library owns the list from then on (a list set before is freed). */
int32_t GAROLib_Low_SetNewPJL(GAROLib_Handle_t_ *inoutGAROLib, GAROLib_PJLEntry_t_ *inNewPJLP);

/* ---- Pages, images and tables -------------------------------------------------------------- */

/* Page start. With a print setting (kept by reference): applies it, writes the
 * job header, a reset and the setting's image-processing tables. Always writes
 * the page command. */
int32_t GAROLib_StartPage(GAROLib_Handle_t_ *inoutGAROLib, const GAROLib_PrintSetting_t_ *inPrintSetting);
/* Page end: formFlag 0 ends the page, anything else resets the printer. */
int32_t GAROLib_EndPage(GAROLib_Handle_t_ *inoutGAROLib, int32_t formFlag);

/* Sends one raster image at (x, y) pixels, band by band from UserReadFunc.
 * compression: 0 unencoded, 2 run-length, 3 or 256 run-length for the first
 * row of a band and delta rows after it. blankRows: 0 send every row, 1 skip
 * white rows. Every plane's RowBytes must fit (largest depth x band width + 7) / 8
 * when the rows are compressed (GAROLIB_ERR_PRECONDITION otherwise), and a slot
 * with rows must have Data. */
int32_t GAROLib_SendImageData(GAROLib_Handle_t_ *inoutGAROLib, int32_t x, int32_t y,
                              int32_t compression, int32_t blankRows, void *userContext,
                              GAROLib_UserReadFunc_t_ UserReadFunc);

/* Header value 1 = 10, everything else 0, no entries. */
int32_t GAROLib_InitSJobData(GAROLib_SJobData_t_ *inoutSJob);
/* Applies the setting and sends the job header with the special-job block. */
int32_t GAROLib_SendSJobData(GAROLib_Handle_t_ *inoutGAROLib, const GAROLib_PrintSetting_t_ *inPrintSetting,
                             const GAROLib_SJobData_t_ *inSJob);

/* Sends the file as one table block; GAROLIB_ERR_TABLE_FILE when it cannot be
 * opened or read whole (nothing written then) or the write fails. */
int32_t GAROLib_Low_SendTableFile(GAROLib_Handle_t_ *inoutGAROLib, const char *inFilePath);

/* ---- Cursor and raster commands ------------------------------------------------------------ */

int32_t GAROLib_Low_SkipRows(GAROLib_Handle_t_ *inoutGAROLib, int32_t rows);   /* nothing for rows < 0 */
int32_t GAROLib_Low_SkipRowsBy(GAROLib_Handle_t_ *inoutGAROLib, int32_t rows); /* nothing for rows < 0 */
int32_t GAROLib_Low_SetCursorX(GAROLib_Handle_t_ *inoutGAROLib, int32_t x);
int32_t GAROLib_Low_SetCursorY(GAROLib_Handle_t_ *inoutGAROLib, int32_t y);
int32_t GAROLib_Low_MoveCursorXBy(GAROLib_Handle_t_ *inoutGAROLib, int32_t dx);
int32_t GAROLib_Low_MoveCursorYBy(GAROLib_Handle_t_ *inoutGAROLib, int32_t dy);
int32_t GAROLib_Low_SetCursor(GAROLib_Handle_t_ *inoutGAROLib, int32_t x, int32_t y);
int32_t GAROLib_Low_EndRaster(GAROLib_Handle_t_ *inoutGAROLib);

#ifdef __cplusplus
}
#endif
