#pragma once

#include "CPCAJobData.h"

#include <cstdint>

// The job's time on the client: checks of the record's date and its 8-byte form.
namespace cpca {

// CPCA_OK, or the status of the first field that fails: 1011 for an unknown
// JobTime, then day, month, year, hour, minute, second, the accepted range
// 1970-01-02 00:00:00 to 2036-02-07 00:00:00 and the length of the month.
uint16_t checkJobTime(const tagJOBTIMEONCLIENT &time);

// The 8 bytes of the job-start item: year and month in 12 + 4 bits, day x 8 +
// weekday (Monday 1 to Sunday 7), 0, hour, minute, milliseconds (2 bytes).
// JobTime 1 takes the current time in UTC, 2 the record's time as local time,
// 3 the record's local time converted to UTC. CPCA_ERR_DATE_RANGE when the
// date cannot be converted.
uint16_t encodeJobTime(const tagJOBTIMEONCLIENT &time, uint8_t (&bytes)[8]);

} // namespace cpca
