#include "Growth.h"

#include <QHash>
#include <QMap>

#include <cmath>
#include <limits>

namespace Growth {

double exponent(const QString &series, double size, double figure)
{
    // Per series the last figure at each size: a benchmark runs more than
    // once at a size while it settles on its iterations.
    static QHash<QString, QMap<double, double>> figures;
    QMap<double, double> &known = figures[series];
    known.insert(size, figure);
    auto here = known.constFind(size);
    if (here == known.constBegin())
        return std::numeric_limits<double>::quiet_NaN();
    const auto before = std::prev(here);
    if (!(before.key() > 0) || !(before.value() > 0) || !(figure > 0))
        return std::numeric_limits<double>::quiet_NaN();
    return std::log(figure / before.value()) / std::log(size / before.key());
}

} // namespace Growth
