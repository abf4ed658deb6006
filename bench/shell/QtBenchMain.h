#pragma once

// The main of a benchmark that needs widgets: an offscreen application around the runs.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <vector>

// What must go while the application is still there (widgets a benchmark keeps between its
// runs): each is called, last added first, after the runs and before the application ends.
inline std::vector<std::function<void()>>& BeforeTheApplicationEnds() {
    static std::vector<std::function<void()>> cleanups;
    return cleanups;
}

inline int RunBenchmarksWithWidgets(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& cleanups = BeforeTheApplicationEnds();
    while (!cleanups.empty()) {
        auto cleanup = std::move(cleanups.back());
        cleanups.pop_back();
        cleanup();
    }
    return 0;
}
