/*
 * Lays items out over pages by trying several packing codes and keeping the best one for each
 * page. Items are grouped by size in MVXSizeClasses, and an MVXPackTrialMemo over that grouping
 * scores the codes against a vector that counts, per class, the items already gone. A lone score
 * or choice starts from all zeros, whereas layOut passes one vector and one memo through its whole
 * page loop. Items that no empty page can hold bypass the memo and end up scaled, each on its own
 * page.
 */
#include "MVXPackTrials.h"

#include "layout/packing/MVXPackTrialMemo.h"
#include "layout/packing/MVXSizeClasses.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Accepts the same sizes as MVXSizeClasses::assign, so every item that layOut lets into its trials
// is sure to get a class. NaN fails isfinite.
bool hasPositiveFiniteSize(const QSizeF &size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0.0 && size.height() > 0.0;
}

// Whether every item of `items` has a class in `classes`: an item that can
// never be placed makes every trial fail.
bool everyItemGrouped(const MVXSizeClasses &classes, const QList<MVXBinItem> &items)
{
    // Three items of which one has zero width give 2 against 3, so false; an empty list gives 0
    // against 0, so true.
    qsizetype grouped = 0;
    for (qsizetype c = 0; c < classes.count(); ++c)
        grouped += qsizetype(classes.positions(c).size());
    return grouped == items.size();
}

} // namespace

MVXPackTrials::MVXPackTrials(const Spacing &spacing, bool mayBeFlipped)
    : _spacing(spacing), _mayBeFlipped(mayBeFlipped)
{}

quint64 MVXPackTrials::packerCalls()
{
    return MVXPackTrialMemo::packerCalls();
}

QList<MVXBinItem> MVXPackTrials::binForAlgorithm(MVXPackAlgorithmCode code, const QSizeF &pageSize,
                                                 QList<MVXBinItem> &items) const
{
    const std::unique_ptr<MVXPackLayoutAlgorithm> packer = MVXPackLayoutAlgorithm::packerForFamily(code);
    if (!packer)
        return {};
    // Counted only once a packer is found, so a code of an unknown family leaves the count alone.
    MVXPackTrialMemo::countPackerCall();
    return packer->processArrayWithAlgorithmAndPageSizeAndLayoutMayBeFlipped(items, code, pageSize, _spacing,
                                                                            _mayBeFlipped)
        .value_or(QList<MVXBinItem>());
}

double MVXPackTrials::scoreForAlgorithm(MVXPackAlgorithmCode code, const QSizeF &pageSize,
                                        const QList<MVXBinItem> &items) const
{
    MVXSizeClasses classes;
    classes.assign(items);
    MVXPackTrialMemo memo({code}, pageSize, _spacing, _mayBeFlipped, classes);
    if (!everyItemGrouped(classes, items))
        return std::numeric_limits<double>::infinity();
    // The memo holds a single code, hence index 0; the zeros say that no item of any class is gone
    // yet.
    return memo.score(0, std::vector<qint32>(size_t(classes.count()), 0));
}

MVXPackAlgorithmCode MVXPackTrials::checkAlgorithms(const QList<MVXPackAlgorithmCode> &codes,
                                                    const QSizeF &pageSize, const QList<MVXBinItem> &items) const
{
    MVXSizeClasses classes;
    classes.assign(items);
    MVXPackTrialMemo memo(codes, pageSize, _spacing, _mayBeFlipped, classes);
    if (!everyItemGrouped(classes, items))
        return 0;
    const qsizetype chosen = memo.choose(std::vector<qint32>(size_t(classes.count()), 0));
    return chosen < 0 ? 0 : codes.at(chosen);
}

bool MVXPackTrials::fitsEmptyPage(const MVXBinItem &item, const QSizeF &pageSize) const
{
    const QSizeF size = item.rect().size();
    if (!hasPositiveFiniteSize(size))
        return false;
    // Margins wider than the page make this negative, and then no positive size passes the tests
    // below. An infinite page height stays infinite and admits any finite height.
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
    // Written as !(x > 0.0) so that a NaN page side also ends here, before the divisions below.
    if (!hasPositiveFiniteSize(size) || !(width > 0.0) || !(height > 0.0)) {
        scaled.setRect(QRectF(corner, size));
        return scaled;
    }
    // Never enlarged; an infinite height (roll paper) leaves the width to decide.
    const double upright = std::min({1.0, width / size.width(), height / size.height()});
    // 0.0 can never beat the upright factor, so items stay upright when turning is not allowed. A
    // 200 × 100 item in a 100 × 300 bin gets 0.5 upright but 1.0 turned, and is placed as 100 ×
    // 200.
    const double turned = _mayBeFlipped ? std::min({1.0, width / size.height(), height / size.width()}) : 0.0;
    // Strictly greater: when both ways scale alike, the item is not turned.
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

    // Every page is chosen and packed over what is left of `packable`,
    // counted per size class; the items themselves only move into pages.
    MVXSizeClasses classes;
    classes.assign(packable);
    MVXPackTrialMemo memo(codes, pageSize, _spacing, _mayBeFlipped, classes);
    std::vector<qint32> taken(size_t(classes.count()), 0);
    // Indexed like `packable`, whose moved-out items keep their slots. Placement positions refer
    // to those slots, so the list must not shrink or be reordered during the loop.
    std::vector<char> placed(size_t(packable.size()), false);
    qsizetype left = packable.size();
    QList<QList<MVXBinItem>> pages;
    while (left > 0) {
        const qsizetype chosen = memo.choose(taken);
        if (chosen < 0)
            break;
        const std::vector<MVXPackLayoutAlgorithm::Placement> placements = memo.packPage(chosen, taken);
        // An empty page would leave `left` unchanged and the loop would never end.
        if (placements.empty())
            break;
        QList<MVXBinItem> page;
        page.reserve(qsizetype(placements.size()));
        for (const MVXPackLayoutAlgorithm::Placement &placement : placements) {
            MVXBinItem &item = packable[placement.position];
            // The placement has to be applied before the item moves into the page, since the page
            // receives the item as it is at that moment.
            MVXPackLayoutAlgorithm::applyPlacement(codes.at(chosen), placement, item);
            page.append(std::move(item));
            placed[size_t(placement.position)] = true;
        }
        // Read the page's size before the page itself is moved away.
        left -= page.size();
        pages.append(std::move(page));
    }
    // Every item left fits an empty page, so some code always places one;
    // should none be found, the rest still get pages rather than be dropped.
    for (qsizetype i = 0; i < packable.size(); ++i) {
        if (!placed[size_t(i)])
            alone.append(std::move(packable[i]));
    }
    for (const MVXBinItem &item : std::as_const(alone))
        pages.append(QList<MVXBinItem>{scaledToEmptyPage(item, pageSize)});
    return pages;
}
