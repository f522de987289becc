/*
 * Checks the client time of a job record and packs it into eight bytes. checkJobTime comes first,
 * since encodeJobTime copies the record's fields without testing them. The time comes from the
 * clock or from the record's local time, and each route ends in putDate, which packs a filled
 * std::tm.
 */
#include "CPCADate.h"

#include <ctime>

namespace {

constexpr int16_t timeNone = -1;
constexpr int16_t timeNow = 1;
constexpr int16_t timeLocal = 2;
constexpr int16_t timeLocalToUTC = 3;

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int month, int year)
{
    switch (month) {
    case 2:
        return isLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

// Friday 15 March 2024 starts 7E 83 7D: 2024 is 126 x 16 + 8, then 8 x 16 + 3, then 15 x 8 + 5.
// The largest day byte, 31 x 8 + 7 = 255, still fits.
void putDate(const std::tm &date, uint8_t (&bytes)[8])
{
    const int year = date.tm_year + 1900;
    const int month = date.tm_mon + 1;
    const int weekday = date.tm_wday == 0 ? 7 : date.tm_wday;
    // 59 seconds make 59000, which fits the two bytes.
    const int milliseconds = date.tm_sec * 1000;
    bytes[0] = uint8_t(year >> 4);
    bytes[1] = uint8_t((year % 16) * 16 + month);
    bytes[2] = uint8_t(date.tm_mday * 8 + weekday);
    bytes[3] = 0;
    bytes[4] = uint8_t(date.tm_hour);
    bytes[5] = uint8_t(date.tm_min);
    bytes[6] = uint8_t(milliseconds >> 8);
    bytes[7] = uint8_t(milliseconds);
}

} // namespace

namespace cpca {

uint16_t checkJobTime(const tagJOBTIMEONCLIENT &time)
{
    // The date fields are not looked at in these two modes.
    if (time.JobTime == timeNone || time.JobTime == timeNow)
        return CPCA_OK;
    if (time.JobTime != timeLocal && time.JobTime != timeLocalToUTC)
        return CPCA_ERR_JOB_TIME;
    if (time.Day < 1 || time.Day > 31)
        return CPCA_ERR_DAY;
    if (time.Month < 1 || time.Month > 12)
        return CPCA_ERR_MONTH;
    if (time.Year < 1970 || time.Year > 2036)
        return CPCA_ERR_DATE_RANGE;
    if (time.Hour > 23)
        return CPCA_ERR_HOUR;
    if (time.Minute > 59)
        return CPCA_ERR_MINUTE;
    if (time.Second > 59)
        return CPCA_ERR_SECOND;
    // The printer takes dates from 1970-01-02 00:00:00 to 2036-02-07 00:00:00 only.
    if (time.Year == 1970 && time.Month == 1 && time.Day == 1)
        return CPCA_ERR_DATE_RANGE;
    if (time.Year == 2036 && time.Month > 2)
        return CPCA_ERR_DATE_RANGE;
    if (time.Year == 2036 && time.Month == 2
        && (time.Day > 7 || (time.Day == 7 && (time.Hour != 0 || time.Minute != 0 || time.Second != 0))))
        return CPCA_ERR_DATE_RANGE;
    // Day 30 of February passes the 1 to 31 test above and is caught here; the month is already
    // known to be valid.
    if (time.Day > daysInMonth(time.Month, time.Year))
        return CPCA_ERR_DAY;
    return CPCA_OK;
}

uint16_t encodeJobTime(const tagJOBTIMEONCLIENT &time, uint8_t (&bytes)[8])
{
    std::tm date{};
    if (time.JobTime == timeNow) {
        const std::time_t now = std::time(nullptr);
        if (gmtime_r(&now, &date) == nullptr)
            return CPCA_ERR_DATE_RANGE;
        putDate(date, bytes);
        return CPCA_OK;
    }
    date.tm_year = time.Year - 1900;
    date.tm_mon = time.Month - 1;
    date.tm_mday = time.Day;
    date.tm_hour = time.Hour;
    date.tm_min = time.Minute;
    date.tm_sec = time.Second;
    // A negative value lets mktime work out whether daylight saving applies.
    date.tm_isdst = -1;
    // mktime normalises the fields (a time in a daylight-saving gap moves on) and finds the weekday.
    const std::time_t local = std::mktime(&date);
    if (local == std::time_t(-1))
        return CPCA_ERR_DATE_RANGE;
    // For JobTime 3 this replaces the local fields, weekday included, with those in UTC; for
    // JobTime 2 the normalised local fields stay.
    if (time.JobTime == timeLocalToUTC && gmtime_r(&local, &date) == nullptr)
        return CPCA_ERR_DATE_RANGE;
    putDate(date, bytes);
    return CPCA_OK;
}

} // namespace cpca
