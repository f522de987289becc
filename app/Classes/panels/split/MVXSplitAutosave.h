#pragma once

#include <QList>
#include <QString>

#include <optional>

class QSplitter;

namespace platform {
class UserDefaults;
}

// A split view's subviews' frames kept in the user defaults under
// "NSSplitView Subview Frames <name>", one "x, y, width, height, YES|NO" text
// a subview (YES: collapsed; its width or height is then the length it
// reopens at). A subview is collapsed while it is hidden. Lengths run along
// the split: widths side by side, heights otherwise. With no name nothing is
// kept or read. GUI thread only.
class MVXSplitAutosave
{
public:
    // `splitter` owns this part and outlives it.
    explicit MVXSplitAutosave(const QSplitter &splitter);

    // The name the frames are kept under (empty: none).
    QString name() const { return _name; }
    void setName(const QString &name) { _name = name; }
    // Where the frames are kept (nullptr: the application's defaults; not owned).
    void setUserDefaults(platform::UserDefaults *defaults) { _defaults = defaults; }
    static QString key(const QString &name);

    // Keeps the subviews' frames as laid out, a collapsed one at its length in
    // `hiddenLengths` (by index) unless its kept entry already says collapsed.
    // Nothing while the split view has no length.
    void save(const QList<double> &hiddenLengths);
    // Once, at the first call while the split view has a length: the kept
    // lengths, held to what the split view can show (an open subview at least
    // its minimum length and at most the room the others leave at theirs, a
    // collapsed one at most that room). Collapsed subviews' lengths go into
    // `hiddenLengths`, made one a subview; the lengths to lay the subviews out
    // at are returned, none when no open subview has a kept length.
    std::optional<QList<double>> restore(QList<double> &hiddenLengths);
    // Keeps collapsed end `which` (1 first, 2 last) to reopen at `length`, at
    // once; only where its entry is kept already.
    void setCollapsedLength(int which, double length);

private:
    platform::UserDefaults &defaults() const;
    bool isCollapsed(int index) const;
    double length() const;
    // The least length subview `index` is shown at, and the room the other
    // open subviews leave it at their least lengths.
    double minimumLength(int index) const;
    double roomFor(int index) const;
    // `lengths` with the open subviews made to fit the split view, none
    // below its least length.
    QList<double> fitted(QList<double> lengths) const;

    const QSplitter &_splitter;
    QString _name;
    platform::UserDefaults *_defaults = nullptr;
    bool _restored = false;
};
