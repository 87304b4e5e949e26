#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

// Runs the benchmarks of a program that needs widgets, offscreen unless the
// environment names a platform; `setUp` runs once the application exists. The
// toolkit sees only the program name, so it takes none of the benchmark's options.
inline int RunGuiBenchmarks(int argc, char **argv, const std::function<void()> &setUp = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
