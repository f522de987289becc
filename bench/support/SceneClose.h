#pragma once

#include <QString>

#include <functional>

namespace benchmark {
class State;
}

// The figures of a benchmark that closes what holds a QGraphicsScene (a
// canvas, a window), beside a plain QGraphicsScene as its reference: what Qt
// itself takes to delete as many items. GUI thread only.
class SceneClose
{
public:
    // Seconds to delete a scene of `items` plain items, nine to a group under
    // one root (the groups stand for pages, the items for what is drawn on
    // them), once the scene has polished them.
    static double plainSceneSeconds(qsizetype items);

    // Times `close` as the iteration's manual time; `items` is how many items
    // the closed scene held, deleted in a plain scene as the reference.
    void time(benchmark::State &state, qsizetype items, const std::function<void()> &close);
    // Sets the counters: "scene_items", "ref_ms" (the plain scene),
    // "ratio_vs_scene" (the close's time over it) and "exp" (the growth
    // exponent of the time over the size before in `series`).
    void report(benchmark::State &state, const QString &series, double size) const;

private:
    double _seconds = 0;
    double _referenceSeconds = 0;
    qsizetype _items = 0;
};
