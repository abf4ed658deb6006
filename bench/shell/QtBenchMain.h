#pragma once

// The main of a benchmark that needs widgets: an offscreen application around the runs.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

inline int RunBenchmarksWithWidgets(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
