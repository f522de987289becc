/*
 * Fills a dictionary with id, name and version; media and zip stay absent and read as empty.
 */
#include "PackagePlistEntry.h"

PackagePlistEntry PackagePlistEntry::entryWithName(const QString &name)
{
    return PackagePlistEntry(QVariantMap{{"id", name}, {"name", name}, {"version", 1}});
}
