/*
 * Builds two sample databases by calling the writer's setters with literal values; encoding
 * happens later, in bytes(). The choice of capability setter fixes an item's width at 2 or 4
 * bytes, so swapping them changes the stored data even for the same value. Paper-source bits recur
 * across the trays, margins, page sizes and user sizes, so a change to one usually needs the
 * others changed too.
 */
#include "StandardModelDatabases.h"

namespace quillon::fixture {

ModelDatabaseWriter standardModelDatabase6400()
{
    ModelDatabaseWriter db;
    db.capability16(1, 12);
    db.capability16(2, 1);
    db.capability32(11, 6);
    db.capability16(12, 0);
    db.capability32(32, 0x0FF);
    db.capability32(33, 0x203);
    db.capability32(41, 0x83);
    const uint32_t drying[] = {1, 0x7, 1, 0x7, 2, 3, 1, 3, 1};
    // Capabilities 51 to 59 take the array in order, so 52 gets 7.
    for (uint16_t i = 0; i < 9; ++i)
        db.capability32(static_cast<uint16_t>(51 + i), drying[i]);
    db.capability16(64, 0x1234);
    db.capability32(512, 5);
    db.capability32(513, 5);
    db.capability32(515, 0xFF);
    db.capability16(516, 0x0F);
    // 1542 in all, the same four source bits that have a tray, margins and user sizes below.
    db.capability32(517, 2 | 4 | 512 | 1024);
    db.capability16(518, 1);
    db.capability32(519, 0xFFFF);
    db.capability16(528, 2);
    db.capability16(529, 3);
    db.capability16(530, 7);
    db.capability16(531, 3);
    db.capability32(600, 99);
    db.trays({{2, 1}, {4, 2}, {512, 10}, {1024, 11}});
    db.margins(129, {{2, 30, 30, 30, 50}, {4, 35, 35, 35, 55}, {512, 30, 0, 30, 0}, {1024, 31, 0, 31, 0}});
    db.margins(130, {{512, 0, 0, 0, 5}, {1024, 0, 0, 0, 6}});
    db.rollWidths(131, {6096, 4318, 2540});
    db.rollWidths(132, {6096, 4318});
    // The default refers to a page size by ID, so size 3 has to be among those added below.
    db.defaultSize(3);
    db.pageSize(1, {2100, 2970, 2 | 4, 0, 77});
    db.pageSize(2, {2970, 4200, 2 | 4, 0, 77});
    db.pageSize(3, {2159, 2794, 2 | 4 | 512, 1, 77});
    // Limits for every paper source the model offers, as a model database has them.
    db.userSizes({{2, 1000, 1000, 3300, 4830},
                  {4, 1000, 1000, 3300, 4830},
                  {512, 2540, 1000, 6096, 180000},
                  {1024, 2540, 1000, 6096, 180000}});
    db.pageSize(101, {3300, 4830, 2, 0, 77});
    db.pageSize(135, {6096, 9144, 512 | 1024, 2, 77});
    return db;
}

ModelDatabaseWriter standardModelDatabase8300()
{
    ModelDatabaseWriter db;
    db.version = "0101";
    db.capability16(1, 4);
    db.capability16(2, 0);
    db.capability32(41, 0);
    db.capability32(512, 4);
    db.capability32(513, 4);
    db.capability32(515, 0xFF);
    db.capability16(516, 0x0F);
    db.capability32(517, 2);
    db.capability16(518, 0);
    db.capability32(519, 0);
    db.capability16(529, 7);
    db.capability16(530, 7);
    db.capability16(531, 0);
    db.trays({{2, 1}});
    db.margins(129, {{2, 40, 40, 40, 40}});
    db.defaultSize(1);
    // Four values against five in the other database, so this record is 16 bytes long and not 20.
    db.pageSize(1, {2100, 2970, 2, 0});
    db.userSizes({{2, 1000, 1000, 2100, 2970}});
    return db;
}

} // namespace quillon::fixture
