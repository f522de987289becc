/*
 * Times a caller's close and, right after it, the deletion of a plain scene of as many items, so
 * both figures come from the same run. time() adds each pair to running totals, which report()
 * averages over the state's iterations, so one object serves one benchmark run and report()
 * follows the loop.
 */
#include "SceneClose.h"

#include "Growth.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>

#include <benchmark/benchmark.h>

#include <memory>

// Index 0 is the root; index 1 and each multiple of 10 start a group. For 21 items: groups at 1,
// 10 and 20, holding 8, 9 and 0 leaves.
double SceneClose::plainSceneSeconds(qsizetype items)
{
    auto scene = std::make_unique<QGraphicsScene>();
    // The scene owns the root and the root its descendants, so resetting the scene frees every
    // item.
    auto *root = new QGraphicsRectItem(0, 0, 1000, 1000);
    scene->addItem(root);
    QGraphicsRectItem *group = nullptr;
    for (qsizetype i = 1; i < items; ++i) {
        if (!group || i % 10 == 0) {
            group = new QGraphicsRectItem(0, 0, 100, 100, root);
            group->setPos(double(i), 0);
            continue;
        }
        new QGraphicsRectItem(0, 0, 10, 10, group);
    }
    // The scene polishes its new items at the event loop's next pass; until
    // then each item it loses is looked for in the list of those waiting.
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    scene.reset();
    return double(timer.nsecsElapsed()) / 1e9;
}

void SceneClose::time(benchmark::State &state, qsizetype items, const std::function<void()> &close)
{
    QElapsedTimer timer;
    timer.start();
    close();
    const double elapsed = double(timer.nsecsElapsed()) / 1e9;
    state.SetIterationTime(elapsed);
    _seconds += elapsed;
    // Runs after the iteration time is set, so the reference stays out of the reported time.
    _referenceSeconds += plainSceneSeconds(items);
    _items = items;
}

void SceneClose::report(benchmark::State &state, const QString &series, double size) const
{
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["scene_items"] = double(_items);
    state.counters["ref_ms"] = _referenceSeconds * 1000.0 / iterations;
    if (_referenceSeconds > 0)
        state.counters["ratio_vs_scene"] = _seconds / _referenceSeconds;
    state.counters["exp"] = Growth::exponent(series, size, _seconds / iterations);
}
