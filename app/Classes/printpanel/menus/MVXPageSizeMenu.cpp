/*
 * Builds the page-size rows for one paper source and finds the row that stands for a given size.
 * Building fixes the source type and the position of the custom row, and the later lookup relies
 * on both. The custom row's size can be replaced afterwards without moving a row, and while it has
 * one it takes part in matching like a printer size.
 */
#include "MVXPageSizeMenu.h"

#include "layout/geometry/MVXPageSize.h"

#include <QCoreApplication>

#include <cfloat>
#include <cmath>

MVXPageSizeMenu MVXPageSizeMenu::build(const QList<std::shared_ptr<MVXPageSize>> &sizes, bool rollSource,
                                       bool borderless, std::shared_ptr<MVXPageSize> customSize)
{
    MVXPageSizeMenu menu;
    menu._rollSource = rollSource;
    const MVXPageSize *previous = nullptr;
    for (const std::shared_ptr<MVXPageSize> &size : sizes) {
        if (!size)
            continue;
        // Compared with the last size that was added, not with the neighbour in the list, so a
        // null entry neither causes nor hides a separator.
        if (previous && previous->region() != size->region())
            menu._entries.append({Entry::Kind::Separator, {}, nullptr});
        menu._entries.append({Entry::Kind::Size, rollSource ? rollWidthTitle(*size) : size->name(), size});
        previous = size.get();
    }
    if (!borderless) {
        if (!menu._entries.isEmpty())
            menu._entries.append({Entry::Kind::Separator, {}, nullptr});
        const QString title = rollSource ? QCoreApplication::translate("MVXPageSizeMenu", "Custom Width")
                                         : QCoreApplication::translate("MVXPageSizeMenu", "Custom Size");
        // Taken before the append, so it is the index the custom row is about to get, after the
        // separator if there is one.
        menu._customIndex = menu._entries.size();
        menu._entries.append({Entry::Kind::Custom, title, std::move(customSize)});
    }
    return menu;
}

QString MVXPageSizeMenu::caption() const
{
    return _rollSource ? QCoreApplication::translate("MVXPageSizeMenu", "Roll Width:")
                       : QCoreApplication::translate("MVXPageSizeMenu", "Paper Size:");
}

void MVXPageSizeMenu::setCustomSize(std::shared_ptr<MVXPageSize> size)
{
    if (_customIndex >= 0)
        _entries[_customIndex].size = std::move(size);
}

MVXPageSizeMenu::Match MVXPageSizeMenu::entryForSize(const QSizeF &points, bool allowCustom) const
{
    const bool rollPage = std::isinf(points.height());
    qsizetype wider = -1;
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        const std::shared_ptr<MVXPageSize> &size = _entries.at(i).size;
        if (!size)
            continue;
        const QSizeF entry = size->sizeInPoints();
        if (rollPage || size->region() == u"roll") {
            if (!_rollSource)
                continue;
            if (sameLength(points.width(), entry.width()))
                return {i, true};
            // Remembers the first wider entry in menu order, not the narrowest: 600 points asked
            // for among widths of 595, 842 and 612 gives 842. The scan goes on, because an exact
            // match further down still wins.
            if (!allowCustom && wider < 0 && points.width() < entry.width())
                wider = i;
        } else if (sameLength(points.width(), entry.width()) && sameLength(points.height(), entry.height())) {
            return {i, true};
        }
    }
    if (_entries.isEmpty())
        return {};
    if (rollPage && !_rollSource)
        return {0, false};
    if (allowCustom)
        return {_customIndex, false};
    return {wider >= 0 ? wider : _entries.size() - 1, false};
}

bool MVXPageSizeMenu::sameLength(double a, double b)
{
    if (std::fabs(a - b) < 0.0001)
        return true;
    // Lengths past the single-precision range have no stored form to compare.
    const auto storable = [](double length) { return std::fabs(length) <= double(FLT_MAX); };
    // The range is tested first because converting a double beyond the float range is undefined.
    // The float comparison then joins 14400.0001 and 14400.0004: floats of that size lie about
    // 0.001 apart, so both become 14400. Two infinite lengths do not count as the same, as their
    // difference is NaN and fails the first test too.
    return storable(a) && storable(b) && float(a) == float(b);
}

QString MVXPageSizeMenu::rollWidthTitle(const MVXPageSize &size)
{
    const double inches = size.sizeInInches().width();
    return QString::asprintf("%.2f cm (%.2f in)", inches * 2.54, inches);
}
