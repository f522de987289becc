/*
 * Builds paper sizes from table entries, roll widths or entered sizes, and converts, compares and
 * hashes them. The factories store width and height once, as const members in millimetres;
 * sizeInMillimeters() rounds them to single precision and fills in a missing one, and the other
 * units, the equality test and the hash all start from its result. These lengths are read without
 * a lock, while the name, region and ids go through accessors that take the guard for one value at
 * a time. A number that cannot be read is logged and dropped without failing its entry.
 */
#include "MVXPageSize.h"

#include "platform/Log.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr double kPointsPerMillimeter = 2.834645669291339; // 72 points per inch, 25.4 mm per inch
constexpr double kMillimetersPerInch = 25.4;

// The value as the table's single-precision number. Magnitudes beyond the
// float range become infinite here rather than in an undefined conversion.
double asSingle(double value)
{
    if (std::isfinite(value) && std::fabs(value) > double(FLT_MAX))
        return std::copysign(std::numeric_limits<double>::infinity(), value);
    // Rounds to the nearest float, so 215.9 becomes about 215.899994. NaN fails the finite test
    // above and passes through as NaN.
    return double(float(value));
}

// Whole tenths of points, truncated. Negative and NaN lengths count as 0, and
// lengths past the integer range as its largest value.
quint64 truncatedTenths(double points)
{
    const double tenths = points * 10.0;
    // Written as a negated comparison so that NaN, which compares false with everything, returns
    // here and never reaches the integer conversion.
    if (!(tenths > 0.0))
        return 0;
    // The largest quint64 has no exact double; 2^64 is the first value that does not fit, hence >=
    // against it.
    if (tenths >= 18446744073709551616.0) // 2^64
        return std::numeric_limits<quint64>::max();
    return quint64(tenths);
}

// Tenths of points of width and height; an unbounded height counts as 0, so
// rolls of one width compare equal.
std::pair<quint64, quint64> comparableSize(const QSizeF &points)
{
    // Without the 0, an infinite height would saturate to the largest integer and hash() would
    // return its cap for every roll.
    return {truncatedTenths(points.width()), std::isinf(points.height()) ? 0 : truncatedTenths(points.height())};
}

// Zero counts as one digit, so a roll's height of 0 still takes up a place in hash().
int decimalDigits(quint64 value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// 0 to 15 for a hexadecimal digit, -1 for any other character.
int hexDigitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// A hexadecimal number at the start of `text`: leading white space skipped,
// an optional 0x prefix, the largest 32-bit value on overflow. None when the
// text holds no hexadecimal digit there.
std::optional<quint32> scanHexInt(const QString &text)
{
    // Yields -1 past the end of the text, so the tests and the loop below need no bounds checks of
    // their own.
    const auto digitAt = [&](qsizetype i) { return i < text.size() ? hexDigitValue(text[i]) : -1; };
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    // The prefix is skipped only when a hexadecimal digit follows it; otherwise its 0 is read as
    // the number, so "0xZ" gives 0.
    if (digitAt(i) == 0 && i + 1 < text.size() && (text[i + 1] == u'x' || text[i + 1] == u'X') && digitAt(i + 2) >= 0)
        i += 2;
    if (digitAt(i) < 0)
        return std::nullopt;

    quint64 value = 0;
    // Stops at the first character that is no digit and ignores the rest: "12G" gives 0x12, which
    // is 18. The value is capped as soon as it passes 32 bits, so the 64-bit sum cannot overflow.
    for (; digitAt(i) >= 0; ++i) {
        value = value * 16 + quint64(digitAt(i));
        if (value > std::numeric_limits<quint32>::max())
            return std::numeric_limits<quint32>::max();
    }
    return quint32(value);
}

// A missing key is silent, while a value that does not convert is logged under the entry's name.
// Both come back as none.
std::optional<double> numberValue(const QVariantMap &entry, const QString &key)
{
    if (!entry.contains(key))
        return std::nullopt;
    bool ok = false;
    const double value = entry.value(key).toDouble(&ok);
    if (!ok) {
        qCWarning(lcFolvio) << "page size" << entry.value("name").toString() << ": ignoring" << key << "that is not a number";
        return std::nullopt;
    }
    return value;
}

std::optional<int> intValue(const QVariantMap &entry, const QString &key)
{
    const auto value = numberValue(entry, key);
    if (!value)
        return std::nullopt;
    // The negated range test also rejects NaN, and it has to come before the cast, which is
    // undefined for values outside int.
    if (!(*value >= double(std::numeric_limits<int>::min()) && *value <= double(std::numeric_limits<int>::max()))) {
        qCWarning(lcFolvio) << "page size" << entry.value("name").toString() << ": ignoring" << key << "out of range";
        return std::nullopt;
    }
    // Drops the fraction: 7.9 becomes 7.
    return int(*value);
}

// The IVEC values in the order the language reads them. The first one the
// entry lacks ends the list.
constexpr std::pair<const char *, const char *> kIvecKeys[] = {
    {"IVEC", "IVEC_ID"},
    {"IVEC_Borderless", "IVEC_Borderless"},
    {"IVEC_MediaWidth", "IVEC_MediaWidth"},
    {"IVEC_MediaHeight", "IVEC_MediaHeight"},
    {"IVEC_Left", "IVEC_Left"},
    {"IVEC_Top", "IVEC_Top"},
    {"IVEC_Width", "IVEC_Width"},
    {"IVEC_Height", "IVEC_Height"},
};

} // namespace

MVXPageSize::MVXPageSize(std::optional<double> width, std::optional<double> height,
                         std::optional<bool> isRegionDefault)
    : _width(width), _height(height), _isRegionDefault(isRegionDefault)
{}

// 210 x 297 mm at 72 points per inch: 210 / 25.4 * 72 = 595.2756.
QSizeF MVXPageSize::defaultPointSize()
{
    return QSizeF(595.2755905511812, 841.8897637795277);
}

std::unique_ptr<MVXPageSize> MVXPageSize::initWithDictionary(const QVariantMap &entry)
{
    std::optional<bool> isDefault;
    if (entry.contains("default"))
        isDefault = entry.value("default").toBool();
    // Uses new because the constructor is private, out of reach of std::make_unique.
    std::unique_ptr<MVXPageSize> size(
        new MVXPageSize(numberValue(entry, "width"), numberValue(entry, "height"), isDefault));

    size->_name = entry.value("name").toString();
    size->_region = entry.value("region").toString();
    size->_garoID = entry.value("GARO").toString();
    size->_pageID = intValue(entry, "id");
    if (entry.contains("CPCA")) {
        const QVariant cpca = entry.value("CPCA");
        // Only text is scanned; an id stored as a number is refused with the warning below, as is
        // text without a leading hexadecimal number.
        size->_cpcaID = cpca.typeId() == QMetaType::QString ? scanHexInt(cpca.toString()) : std::nullopt;
        if (!size->_cpcaID)
            qCWarning(lcFolvio) << "page size" << size->_name << ": CPCA id" << cpca << "is not a hexadecimal number";
    }
    // "IVEC" is stored as "IVEC_ID", the others under their own key. The break makes order matter:
    // an entry with "IVEC" and "IVEC_Width" but no "IVEC_Borderless" keeps only "IVEC_ID".
    for (const auto &[key, ivecKey] : kIvecKeys) {
        if (!entry.contains(key))
            break;
        size->_ivecPageSizeDict.insert(ivecKey, entry.value(key));
    }
    return size;
}

std::unique_ptr<MVXPageSize> MVXPageSize::initWithRollWidthCustom(double widthMm, bool custom)
{
    std::unique_ptr<MVXPageSize> size(new MVXPageSize(widthMm, std::nullopt, std::nullopt));
    size->_region = custom ? QStringLiteral("custom") : QStringLiteral("roll");
    // A width of 610 mm gives 24.0157 inches and the name "61.00 cm (24.02 in)". The fields are
    // set without the guard, as no other thread can know the object yet.
    const double inches = size->sizeInInches().width();
    size->_name = QString::asprintf("%.2f cm (%.2f in)", inches * 2.54, inches);
    return size;
}

std::unique_ptr<MVXPageSize> MVXPageSize::initWithCustomSize(const QSizeF &sizeMm)
{
    std::unique_ptr<MVXPageSize> size(new MVXPageSize(sizeMm.width(), sizeMm.height(), std::nullopt));
    size->_region = QStringLiteral("custom");
    // 100 x 150 mm is named with 10.0 and 15.0 cm.
    const QSizeF cm = size->sizeInCentimeters();
    size->_name = QString::asprintf("%.1f \u00d7 %.1f cm", cm.width(), cm.height());
    return size;
}

QSizeF MVXPageSize::sizeInMillimeters() const
{
    return QSizeF(_width ? asSingle(*_width) : 0.0,
                  _height ? asSingle(*_height) : std::numeric_limits<double>::infinity());
}

QSizeF MVXPageSize::sizeInCentimeters() const
{
    return sizeInMillimeters() / 10.0;
}

QSizeF MVXPageSize::sizeInInches() const
{
    return sizeInMillimeters() / kMillimetersPerInch;
}

QSizeF MVXPageSize::sizeInPoints() const
{
    return sizeInMillimeters() * kPointsPerMillimeter;
}

bool MVXPageSize::isUnbounded() const
{
    // Goes through asSingle() so that a finite height beyond the float range counts as infinite
    // here, as it does in sizeInMillimeters().
    return !_height || std::isinf(asSingle(*_height));
}

bool MVXPageSize::isEqual(const MVXPageSize &other) const
{
    if (&other == this)
        return true;
    // Each region is copied under its own object's guard, one after the other. Holding both guards
    // at once could deadlock two threads that compare the same pair in opposite order.
    const QString ownRegion = region();
    const QString otherRegion = other.region();
    // Two sizes without a region are unequal, even with the same lengths.
    if (ownRegion.isNull() || otherRegion.isNull() || ownRegion != otherRegion)
        return false;
    // Widths of 210 and 210.005 mm both give 5952 tenths and match; 210.01 mm gives 5953 and does
    // not.
    return comparableSize(sizeInPoints()) == comparableSize(other.sizeInPoints());
}

qint64 MVXPageSize::hash() const
{
    // The two numbers' digits written one after the other, read as one
    // number; saturates rather than wrapping for absurd sizes.
    const auto [width, height] = comparableSize(sizeInPoints());
    constexpr quint64 kMax = quint64(std::numeric_limits<qint64>::max());
    quint64 scale = 1;
    // Makes room for the height's digits. A4 has 5952 and 8418 tenths, so scale is 10000 and the
    // result 59528418; a 610 mm roll has 17291 and 0, which gives 172910. Different sizes may
    // share a hash, as 1 and 23 do with 12 and 3.
    for (int i = decimalDigits(height); i > 0; --i) {
        if (scale > kMax / 10)
            return qint64(kMax);
        scale *= 10;
    }
    // The height has at most 18 digits here, so the subtraction cannot go below zero.
    if (width > (kMax - height) / scale)
        return qint64(kMax);
    return qint64(width * scale + height);
}

QString MVXPageSize::description() const
{
    return QStringLiteral("<MVXPageSize: 0x%1>").arg(quintptr(this), 0, 16) + name();
}

QString MVXPageSize::name() const
{
    // The mutex is not recursive: code that holds the guard must not call another accessor of the
    // same object.
    const std::lock_guard lock(_guard);
    return _name;
}

void MVXPageSize::setName(const QString &name)
{
    const std::lock_guard lock(_guard);
    _name = name;
}

QString MVXPageSize::region() const
{
    const std::lock_guard lock(_guard);
    return _region;
}

// Changes what isEqual() answers but leaves hash() as it was.
void MVXPageSize::setRegion(const QString &region)
{
    const std::lock_guard lock(_guard);
    _region = region;
}

std::optional<int> MVXPageSize::pageID() const
{
    const std::lock_guard lock(_guard);
    return _pageID;
}

void MVXPageSize::setPageID(std::optional<int> pageID)
{
    const std::lock_guard lock(_guard);
    _pageID = pageID;
}

std::optional<quint32> MVXPageSize::cpcaID() const
{
    const std::lock_guard lock(_guard);
    return _cpcaID;
}

void MVXPageSize::setCpcaID(std::optional<quint32> cpcaID)
{
    const std::lock_guard lock(_guard);
    _cpcaID = cpcaID;
}

QString MVXPageSize::garoID() const
{
    const std::lock_guard lock(_guard);
    return _garoID;
}

void MVXPageSize::setGaroID(const QString &garoID)
{
    const std::lock_guard lock(_guard);
    _garoID = garoID;
}

// Returns a copy. Changing one key takes this call and then the setter, two separate locks, so a
// write by another thread in between would be lost.
QVariantMap MVXPageSize::ivecPageSizeDict() const
{
    const std::lock_guard lock(_guard);
    return _ivecPageSizeDict;
}

void MVXPageSize::setIvecPageSizeDict(const QVariantMap &dict)
{
    const std::lock_guard lock(_guard);
    _ivecPageSizeDict = dict;
}
