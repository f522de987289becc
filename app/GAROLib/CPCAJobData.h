#pragma once

/*
 * CPCA job-data encoder: the job envelope in which printer-language data
 * reaches a Canon printer. A caller-owned attribute record (attributesM2) is
 * opened, filled, turned into the job header, any number of data packets and
 * the job trailer, and closed.
 *
 * Every function returns a CPCA_Status, 0 for success. Output functions take a
 * caller-owned buffer and an in/out length: with length 0 (a size query) or a
 * buffer that is too small they answer CPCA_ERR_BUFFER_TOO_SMALL and set the
 * length to the size needed; otherwise they fill the buffer and set the length
 * to the bytes written. The record is never changed by a failing call. The
 * encoder keeps no state outside the record; calls are reentrant.
 *
 * Multi-byte numbers in packets are big-endian. This header compiles as C and C++.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum CPCA_Status {
    CPCA_OK = 0,
    CPCA_ERR_NOT_OPEN = 101,           /* the record carries no open M2 mark */
    CPCA_ERR_NO_MEMORY = 102,
    CPCA_ERR_BUFFER_TOO_SMALL = 103,   /* also the answer to a size query; the length holds the size needed */
    CPCA_ERR_MISSING_ARGUMENT = 104,
    CPCA_ERR_WRONG_KIND = 105,         /* an M1 record given to an M2 operation */
    CPCA_ERR_JOB_NAME = 1001,          /* JobName longer than 32 bytes */
    CPCA_ERR_JOB_OWNER = 1002,         /* JobOwner longer than 32 bytes */
    CPCA_ERR_PANEL_MESSAGE = 1004,     /* PanelMessage longer than 32 bytes */
    CPCA_ERR_JOB_IMPRESSIONS = 1005,   /* SetJobImpressions not -1, 1 or 2 */
    CPCA_ERR_JOB_DETAIL_NAME = 1006,   /* JobDetailName longer than 128 bytes */
    CPCA_ERR_JOB_TIME = 1011,          /* JobTimeOnClient.JobTime not -1, 1, 2 or 3 */
    CPCA_ERR_DAY = 1012,               /* Day outside 1 to 31 or beyond the month's length */
    CPCA_ERR_MONTH = 1013,
    CPCA_ERR_DATE_RANGE = 1014,        /* outside 1970-01-02 00:00:00 to 2036-02-07 00:00:00, or not convertible */
    CPCA_ERR_HOUR = 1015,
    CPCA_ERR_MINUTE = 1016,
    CPCA_ERR_SECOND = 1017,
    CPCA_ERR_COL_COUNT = 1018,         /* COL.Count above 1 */
    CPCA_ERR_SAME_BUFFER = 2001,       /* text conversion into the text itself */
    CPCA_ERR_MALFORMED_TEXT = 2002,    /* text not valid in its code page, or cut inside a character */
    CPCA_ERR_CONVERSION = 2003,        /* any other conversion failure (unknown code page) */
    CPCA_ERR_TEXT_TOO_LONG = 2004,     /* code page 65001 text of more than 256 UTF-16 units */
    CPCA_MORE_DATA = 9001              /* a data packet was produced and bytes of the chunk remain */
};

/* Character code of texts that are big-endian UTF-16. */
#define CPCA_CHARACTER_CODE_UTF16BE 1000
/* Largest data packet: a 21-byte head and 65534 data bytes. */
#define CPCA_MAX_DATA_PACKET 65555

typedef struct tagCOL {
    int16_t Mode; /* -1 = item not sent */
    uint16_t Count; /* 0 or 1 */
    uint32_t Handle;
    uint16_t Number;
    uint32_t Password;
} tagCOL;

typedef struct tagJOBTIMEONCLIENT {
    int16_t JobTime; /* -1 none, 1 now (UTC), 2 the date below as local time, 3 the date below converted to UTC */
    uint16_t Day;
    uint16_t Month;
    uint16_t Year;
    uint16_t Hour;
    uint16_t Minute;
    uint16_t Second;
} tagJOBTIMEONCLIENT;

typedef struct tagMDTYPE {
    int16_t Type;
    int16_t Color;
    uint16_t Size;   /* page-size ID */
    uint32_t Width;  /* tenths of a millimetre */
    uint32_t Height;
    int16_t Orientation;
} tagMDTYPE;

/* The job attribute record. Fields at -1 (or 0 where noted) are left out of the header. */
typedef struct attributesM2 {
    int32_t JobCreatorID;
    int16_t JobOutputMachineID;     /* 0 = not sent */
    int16_t JobGroupID;             /* 0 = not sent */
    int16_t JobStartExecutionMode;
    tagCOL COL;
    uint16_t CharacterCode;         /* of JobName, JobDetailName, JobOwner */
    uint16_t CharacterCode2;        /* of PanelMessage */
    char JobName[40];
    char JobDetailName[140];
    char JobOwner[40];
    int16_t SetClientJobID;         /* 1 = send ClientJobID */
    char ClientJobID[64];
    int16_t JobStartMode;
    uint16_t JobCopies;             /* 0 = not sent */
    char PanelMessage[40];
    int16_t TrayAlias;
    int16_t Medium;
    uint16_t MediumTypeEx;
    int16_t Quality;
    int16_t QualityOptimizedLevel;
    int16_t MediumCuttingType;
    int16_t HeadOneWayPrint;
    int16_t BorderlessPrint;
    int32_t RollWidth;
    int16_t SetJobImpressions;      /* -1, 1 or 2; 2 = the trailer sends JobImpressions2 */
    uint32_t JobImpressions2;
    uint32_t JobOctets;             /* bytes of the whole job, trailer included; 0 = not sent */
    tagJOBTIMEONCLIENT JobTimeOnClient;
    int16_t PageInkDryingTime;
    int16_t BandInkDryingTime;
    int16_t RollMediaTopBlank;
    int16_t PrintingSuction;
    int16_t CuttingSpeed;
    int16_t OutwardSizeFirst;
    int16_t Calibration;
    int16_t SetPathMode;
    int16_t Plex;
    int16_t PlexImagePositionAdjustment;
    int16_t DocFormat;
    int16_t LUTID;
    tagMDTYPE MdType;
    int16_t RecordJoblog;
    int16_t JobType;
    uint8_t UniqueMediaType[16];    /* all zero = MediumTypeEx is sent instead */
    uint8_t LibManage1[4];          /* "  M2" while open */
    int32_t LibManage2;
} attributesM2;

/* Sets the defaults and marks the record open (an open record is reset). */
uint16_t CPCA_OpenM2(attributesM2 *record);
uint16_t CPCA_CloseM2(attributesM2 *record);

/* The job header: the job-start packet and the attribute packets. */
uint16_t CPCA_CreateHeaderM2(const attributesM2 *record, uint8_t *buffer, uint32_t *length);
/* The job trailer. */
uint16_t CPCA_CreateTrailerM2(const attributesM2 *record, uint8_t *buffer, uint32_t *length);

/* Wraps the next bytes of a chunk (*data, *remaining) into one data packet in
 * `packet`, whose capacity is *capacity bytes (at most CPCA_MAX_DATA_PACKET are
 * used). Advances *data and *remaining past the bytes taken and sets *capacity
 * to the packet's length. last: the chunk is the last of the job. Answers
 * CPCA_MORE_DATA while bytes of the chunk remain, CPCA_OK when it is used up;
 * with a capacity of 21 or less CPCA_ERR_BUFFER_TOO_SMALL and *capacity =
 * CPCA_MAX_DATA_PACKET, consuming nothing. */
uint16_t CPCA_CreateDataM2(const attributesM2 *record, const uint8_t **data, uint32_t *remaining,
                           uint8_t *packet, uint32_t *capacity, int32_t last);

/* Converts a NUL-terminated text to big-endian UTF-16 without terminator.
 * codePage: 65001 UTF-8 (at most 256 UTF-16 units), 936 Simplified Chinese
 * (Windows code page 936), 949 Korean (Windows code page 949), 1251 Cyrillic
 * (Windows-1251); any other value, 1 included, the system's text encoding,
 * which is UTF-8. *length: in the buffer's size in bytes, out the bytes of UTF-16.
 * A negative *length answers CPCA_ERR_BUFFER_TOO_SMALL and keeps *length; an
 * empty code page 65001 text answers CPCA_OK and keeps *length. */
uint16_t CPCA_ConvertToUnicode(uint32_t codePage, const char *text, uint8_t *buffer, int32_t *length);

#ifdef __cplusplus
}
#endif
