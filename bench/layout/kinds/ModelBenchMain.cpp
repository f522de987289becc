#include "platform/UserDefaults.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    // Model announcements are queued on the event loop's idle queue.
    QCoreApplication app(argc, argv);
    platform::UserDefaults::useInMemoryStandard();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
