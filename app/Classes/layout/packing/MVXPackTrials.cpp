#include "MVXPackTrials.h"

#include "platform/Assert.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Below this many items a trial takes microseconds, less than handing it to
// a worker thread costs.
constexpr qsizetype parallelItemThreshold = 12;

std::atomic<quint64> packingCalls{0};

bool hasPositiveFiniteSize(const QSizeF &size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0.0 && size.height() > 0.0;
}

double areaOf(const QList<MVXBinItem> &items)
{
    return std::accumulate(items.cbegin(), items.cend(), 0.0, [](double sum, const MVXBinItem &item) {
        return sum + item.rect().width() * item.rect().height();
    });
}

} // namespace

// The best score known to the trials of one choice. Lowered by every trial
// that finishes; read by the others to give up early.
struct MVXPackTrials::Bound
{
    std::atomic<double> best{infinity};

    void lower(double score)
    {
        double known = best.load(std::memory_order_relaxed);
        while (score < known && !best.compare_exchange_weak(known, score, std::memory_order_relaxed)) {
        }
    }
};

MVXPackTrials::MVXPackTrials(const Spacing &spacing, bool mayBeFlipped)
    : _spacing(spacing), _mayBeFlipped(mayBeFlipped)
{}

quint64 MVXPackTrials::packerCalls()
{
    return packingCalls.load(std::memory_order_relaxed);
}

QList<MVXBinItem> MVXPackTrials::binForAlgorithm(MVXPackAlgorithmCode code, const QSizeF &pageSize,
                                                 QList<MVXBinItem> &items) const
{
    const std::unique_ptr<MVXPackLayoutAlgorithm> packer = MVXPackLayoutAlgorithm::packerForFamily(code);
    if (!packer)
        return {};
    packingCalls.fetch_add(1, std::memory_order_relaxed);
    return packer->processArrayWithAlgorithmAndPageSizeAndLayoutMayBeFlipped(items, code, pageSize, _spacing,
                                                                            _mayBeFlipped)
        .value_or(QList<MVXBinItem>());
}

double MVXPackTrials::scoreForAlgorithm(MVXPackAlgorithmCode code, const QSizeF &pageSize,
                                        const QList<MVXBinItem> &items) const
{
    return trialScore(code, pageSize, items, nullptr);
}

double MVXPackTrials::trialScore(MVXPackAlgorithmCode code, const QSizeF &pageSize, const QList<MVXBinItem> &items,
                                 Bound *bound) const
{
    const std::unique_ptr<MVXPackLayoutAlgorithm> packer = MVXPackLayoutAlgorithm::packerForFamily(code);
    FOLVIO_CHECK(packer, "unexpected algorithm type", return infinity);

    // Only sizes matter to a trial: the copies carry nothing else.
    QList<MVXBinItem> copies;
    copies.reserve(items.size());
    for (const MVXBinItem &item : items) {
        MVXBinItem copy(item.rect());
        copy.setFlipped(item.flipped());
        copies.append(copy);
    }
    const QSizeF binSize(pageSize.width() - (_spacing.margins.left + _spacing.margins.right),
                         pageSize.height() - (_spacing.margins.top + _spacing.margins.bottom));
    const double binArea = binSize.width() * binSize.height();

    qint64 pages = 0;
    double firstOccupancy = 0.0;
    do {
        packingCalls.fetch_add(1, std::memory_order_relaxed);
        const std::optional<QList<MVXBinItem>> placed = packer->processArrayWithAlgorithmAndPageSizeAndLayoutMayBeFlipped(
            copies, code, pageSize, _spacing, _mayBeFlipped);
        if (!placed || placed->isEmpty())
            return infinity;
        if (pages == 0)
            firstOccupancy = packer->occupancyRate();
        ++pages;
        if (bound && !copies.isEmpty()) {
            // No page holds more item area than the bin has, so the pages
            // still needed are at least the area left over the bin's area
            // (the margin keeps rounding from overstating it).
            qint64 more = 1;
            if (std::isfinite(binArea) && binArea > 0.0)
                more = std::max<qint64>(1, qint64(std::ceil(areaOf(copies) / binArea - 1e-9)));
            // Computed as the final score is, so that a trial ending with
            // exactly this many pages scores exactly this.
            const double lowest = double(pages + more) + (1.0 - firstOccupancy);
            if (lowest > bound->best.load(std::memory_order_relaxed))
                return infinity;
        }
    } while (!copies.isEmpty());
    return double(pages) + (1.0 - firstOccupancy);
}

MVXPackAlgorithmCode MVXPackTrials::checkAlgorithms(const QList<MVXPackAlgorithmCode> &codes,
                                                    const QSizeF &pageSize, const QList<MVXBinItem> &items) const
{
    Bound bound;
    std::vector<double> scores(size_t(codes.size()), infinity);
    const auto runTrial = [&](qsizetype index) {
        const double score = trialScore(codes.at(index), pageSize, items, &bound);
        scores[size_t(index)] = score;
        bound.lower(score);
    };
    std::vector<qsizetype> order(size_t(codes.size()));
    std::iota(order.begin(), order.end(), 0);
    if (codes.size() > 1 && items.size() >= parallelItemThreshold && QThreadPool::globalInstance()->maxThreadCount() > 1)
        QtConcurrent::blockingMap(order, runTrial);
    else
        std::for_each(order.begin(), order.end(), runTrial);

    // In list order, a later code only with a strictly lower score. A trial
    // that gave up scored above the best one and stays out.
    double best = infinity;
    MVXPackAlgorithmCode chosen = 0;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        if (scores[size_t(i)] < best) {
            best = scores[size_t(i)];
            chosen = codes.at(i);
        }
    }
    return chosen;
}

bool MVXPackTrials::fitsEmptyPage(const MVXBinItem &item, const QSizeF &pageSize) const
{
    const QSizeF size = item.rect().size();
    if (!hasPositiveFiniteSize(size))
        return false;
    const double width = pageSize.width() - (_spacing.margins.left + _spacing.margins.right);
    const double height = pageSize.height() - (_spacing.margins.top + _spacing.margins.bottom);
    if (size.width() <= width && size.height() <= height)
        return true;
    return _mayBeFlipped && size.height() <= width && size.width() <= height;
}

MVXBinItem MVXPackTrials::scaledToEmptyPage(const MVXBinItem &item, const QSizeF &pageSize) const
{
    MVXBinItem scaled = item;
    const QSizeF size = item.rect().size();
    const double width = pageSize.width() - (_spacing.margins.left + _spacing.margins.right);
    const double height = pageSize.height() - (_spacing.margins.top + _spacing.margins.bottom);
    const QPointF corner(_spacing.margins.left, _spacing.margins.top);
    if (!hasPositiveFiniteSize(size) || !(width > 0.0) || !(height > 0.0)) {
        scaled.setRect(QRectF(corner, size));
        return scaled;
    }
    // Never enlarged; an infinite height (roll paper) leaves the width to decide.
    const double upright = std::min({1.0, width / size.width(), height / size.height()});
    const double turned = _mayBeFlipped ? std::min({1.0, width / size.height(), height / size.width()}) : 0.0;
    if (turned > upright) {
        scaled.setRect(QRectF(corner, QSizeF(size.height() * turned, size.width() * turned)));
        scaled.setFlipped(true);
    } else {
        scaled.setRect(QRectF(corner, size * upright));
    }
    return scaled;
}

QList<QList<MVXBinItem>> MVXPackTrials::layOut(const QList<MVXPackAlgorithmCode> &codes, const QSizeF &pageSize,
                                               QList<MVXBinItem> items) const
{
    // One item that fits no page would make every trial fail and leave all
    // the others unplaced: such items are kept out of the trials.
    QList<MVXBinItem> alone;
    QList<MVXBinItem> packable;
    packable.reserve(items.size());
    for (MVXBinItem &item : items)
        (fitsEmptyPage(item, pageSize) ? packable : alone).append(std::move(item));

    QList<QList<MVXBinItem>> pages;
    while (!packable.isEmpty()) {
        const MVXPackAlgorithmCode code = checkAlgorithms(codes, pageSize, packable);
        if (code == 0)
            break;
        QList<MVXBinItem> placed = binForAlgorithm(code, pageSize, packable);
        if (placed.isEmpty())
            break;
        pages.append(std::move(placed));
    }
    // Every item left fits an empty page, so some code always places one;
    // should none be found, the rest still get pages rather than be dropped.
    alone.append(packable);
    for (const MVXBinItem &item : std::as_const(alone))
        pages.append(QList<MVXBinItem>{scaledToEmptyPage(item, pageSize)});
    return pages;
}
