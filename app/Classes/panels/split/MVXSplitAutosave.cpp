/*
 * Keeps the subviews' frames as a list of texts in the user defaults and turns them back into
 * lengths that fit the splitter. save writes one entry per subview; restore reads the list once,
 * clamps the lengths with minimumLength and roomFor, and has fitted shrink them where their sum is
 * too large. The splitter is just read here: the caller applies the returned lengths and holds the
 * hidden ones.
 */
#include "panels/split/MVXSplitAutosave.h"

#include "panels/split/MVXSavedSplitFrame.h"

#include "platform/UserDefaults.h"

#include <QSplitter>

#include <algorithm>

MVXSplitAutosave::MVXSplitAutosave(const QSplitter &splitter) : _splitter(splitter) {}

QString MVXSplitAutosave::key(const QString &name)
{
    return QStringLiteral("NSSplitView Subview Frames %1").arg(name);
}

platform::UserDefaults &MVXSplitAutosave::defaults() const
{
    return _defaults ? *_defaults : platform::UserDefaults::standard();
}

bool MVXSplitAutosave::isCollapsed(int index) const
{
    // isHidden, unlike !isVisible, stays false for an open subview whose window has not been shown
    // yet.
    const QWidget *subview = _splitter.widget(index);
    return subview && subview->isHidden();
}

double MVXSplitAutosave::length() const
{
    return _splitter.orientation() == Qt::Horizontal ? _splitter.width() : _splitter.height();
}

void MVXSplitAutosave::save(const QList<double> &hiddenLengths)
{
    if (_name.isEmpty() || length() <= 0.0)
        return;
    const QString frameKey = key(_name);
    const QStringList saved = defaults().value(frameKey).toStringList();
    const int count = _splitter.count();
    QStringList frames;
    for (int index = 0; index < count; ++index) {
        // A collapsed subview keeps a saved length it was given on collapsing.
        if (isCollapsed(index) && saved.size() == count && saved[index].endsWith(QStringLiteral(", YES")) &&
            MVXSavedSplitFrame::parse(saved[index])) {
            // Copied unchanged, so a length written by setCollapsedLength is not replaced by the
            // one in hiddenLengths.
            frames.append(saved[index]);
            continue;
        }
        QRectF frame = _splitter.widget(index)->geometry();
        // A hidden widget's geometry does not tell the length to reopen at, so that side is
        // replaced; an index missing from hiddenLengths gives 0.
        if (isCollapsed(index)) {
            if (_splitter.orientation() == Qt::Horizontal)
                frame.setWidth(hiddenLengths.value(index));
            else
                frame.setHeight(hiddenLengths.value(index));
        }
        frames.append(MVXSavedSplitFrame::format(frame, isCollapsed(index)));
    }
    if (saved != frames)
        defaults().setValue(frameKey, frames);
}

std::optional<QList<double>> MVXSplitAutosave::restore(QList<double> &hiddenLengths)
{
    if (_restored || _name.isEmpty() || length() <= 0.0)
        return std::nullopt;
    // Set before the counts are compared: a list with the wrong number of entries uses up the one
    // attempt, while a call without a name or length does not.
    _restored = true;
    const int count = _splitter.count();
    hiddenLengths.resize(count);
    const QStringList frames = defaults().value(key(_name)).toStringList();
    if (frames.size() != count)
        return std::nullopt;
    QList<double> lengths;
    for (const int size : _splitter.sizes())
        lengths.append(size);
    bool changed = false;
    for (int index = 0; index < count; ++index) {
        // An entry without four numbers is left as it is.
        const std::optional<QRectF> frame = MVXSavedSplitFrame::parse(frames[index]);
        if (!frame)
            continue;
        // The settings file may hold any length: it is held to what the
        // split view can show, at least the subview's minimum and at most
        // the room the others leave at theirs.
        const double saved = _splitter.orientation() == Qt::Horizontal ? frame->width() : frame->height();
        const double least = minimumLength(index);
        // Raising the upper bound to least keeps the bounds in order, as std::clamp requires. With
        // a length of 800, a handle of 1 and another open subview of minimum 200, a saved 900
        // becomes 599.
        const double most = std::max(least, roomFor(index));
        // The subview's present state decides here, not the YES or NO of its entry; nothing is
        // hidden or shown.
        if (isCollapsed(index)) {
            hiddenLengths[index] = std::clamp(saved, 0.0, most);
        } else if (saved > 0.0) {
            // None would collapse a subview that is open: no length to take.
            lengths[index] = std::clamp(saved, least, most);
            changed = true;
        }
    }
    if (!changed)
        return std::nullopt;
    return fitted(lengths);
}

void MVXSplitAutosave::setCollapsedLength(int which, double length)
{
    if (which < 1 || which == 3 || _name.isEmpty())
        return;
    const QString frameKey = key(_name);
    QStringList frames = defaults().value(frameKey).toStringList();
    if (frames.size() < 2 || which > frames.size())
        return;
    // The entry is picked by position, so 2 means the second one, which is the last when there are
    // two subviews.
    const std::optional<QRectF> frame = MVXSavedSplitFrame::parse(frames[which - 1]);
    if (!frame)
        return;
    QRectF rewritten = *frame;
    if (_splitter.orientation() == Qt::Horizontal)
        rewritten.setWidth(length);
    else
        rewritten.setHeight(length);
    // Marked collapsed whatever it was before, which makes the next save keep this length while
    // the subview is hidden.
    frames[which - 1] = MVXSavedSplitFrame::format(rewritten, true);
    defaults().setValue(frameKey, frames);
    defaults().sync();
}

double MVXSplitAutosave::minimumLength(int index) const
{
    const QWidget *subview = _splitter.widget(index);
    const bool sideBySide = _splitter.orientation() == Qt::Horizontal;
    // A minimum set on the widget beats its size hint; 0 counts as not set, and an invalid hint of
    // -1 ends up as 0.
    const int set = sideBySide ? subview->minimumWidth() : subview->minimumHeight();
    const QSize hint = subview->minimumSizeHint();
    return std::max(set > 0 ? set : (sideBySide ? hint.width() : hint.height()), 0);
}

double MVXSplitAutosave::roomFor(int index) const
{
    double others = 0.0;
    for (int other = 0; other < _splitter.count(); ++other)
        if (other != index && !isCollapsed(other))
            others += minimumLength(other) + _splitter.handleWidth();
    return length() - others;
}

QList<double> MVXSplitAutosave::fitted(QList<double> lengths) const
{
    double total = 0.0;
    double slack = 0.0;
    for (int index = 0; index < _splitter.count(); ++index) {
        if (isCollapsed(index))
            continue;
        total += lengths[index] + (total > 0.0 ? _splitter.handleWidth() : 0.0);
        slack += lengths[index] - minimumLength(index);
    }
    // For example, 300 and 600 with a handle of 1 need 901; in a length of 801 the excess is 100.
    // With minimums of 100 and 200 the slack is 600, so each gives up a sixth of its slack and
    // 266.7 and 533.3 remain.
    const double excess = total - length();
    if (!(excess > 0.0) || !(slack > 0.0))
        return lengths;
    // Each open subview gives way in proportion to what it has above its minimum.
    const double share = std::min(excess / slack, 1.0);
    for (int index = 0; index < _splitter.count(); ++index)
        if (!isCollapsed(index))
            lengths[index] -= (lengths[index] - minimumLength(index)) * share;
    return lengths;
}
