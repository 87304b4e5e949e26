// Find in files over 10 000 generated scripts while the window's event loop runs: a
// 10 ms timer ticks throughout, and the worst gap between its ticks is how long the
// window stopped answering. The same timer with the window idle, for as long as the
// search took, is the reference of the same run (the timer's own lateness on this
// machine). Two searches: a sparse one (15 000 matches) and one that matches every
// line (120 000 matches), which loads the list the most.
#include "findinfilesdialog.h"
#include "scripttree.h"
#include "windowmain.h"

#include "guibenchmark.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const int ScriptCount = 10000;
const int TickMs = 10;

QTemporaryDir *scripts = nullptr;

// Turns the event loop, ticking, while `running` says so; the worst gap between ticks.
qint64 worstGapWhile(const std::function<bool()> &running)
{
    QElapsedTimer sinceTick;
    qint64 worst = 0;
    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(TickMs);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        worst = std::max(worst, sinceTick.restart());
        if (!running())
            loop.quit();
    });
    sinceTick.start();
    ticker.start();
    loop.exec();
    return worst;
}

void BM_FindInFiles(benchmark::State &state, const char *pattern, bool regularExpression)
{
    for (auto _ : state) {
        WindowMain window;
        window.show();
        QCoreApplication::processEvents();
        window.form().actionFind_in_files->trigger();
        auto *dialog = window.findChild<FindInFilesDialog *>();
        dialog->findChild<QLineEdit *>(QStringLiteral("folderEdit"))->setText(scripts->path());
        dialog->findChild<QLineEdit *>(QStringLiteral("patternEdit"))->setText(QLatin1String(pattern));
        dialog->findChild<QCheckBox *>(QStringLiteral("regexCheckBox"))->setChecked(regularExpression);
        FileSearchProgress total{-1, -1, -1};
        QObject::connect(&dialog->search(), &FileSearch::finished,
                         [&total](const FileSearchProgress &counts) { total = counts; });
        QCoreApplication::processEvents();

        QElapsedTimer searching;
        searching.start();
        dialog->find();
        const qint64 worstGap = worstGapWhile([&] { return total.filesSearched < 0; });
        const qint64 searchMs = searching.elapsed();
        QElapsedTimer idle;
        idle.start();
        const qint64 idleWorstGap = worstGapWhile([&] { return idle.elapsed() < searchMs; });

        state.counters["search_ms"] = static_cast<double>(searchMs);
        state.counters["worst_gap_ms"] = static_cast<double>(worstGap);
        state.counters["idle_worst_gap_ms"] = static_cast<double>(idleWorstGap);
        state.counters["gap_over_idle"] = static_cast<double>(worstGap) / std::max<qint64>(1, idleWorstGap);
        state.counters["files_searched"] = total.filesSearched;
        state.counters["matches"] = total.matches;
        state.counters["rows_listed"] =
            dialog->findChild<QAbstractItemView *>(QStringLiteral("resultsView"))->model()->rowCount();
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_FindInFiles, sparse_text, "needle", false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FindInFiles, every_line_expression, "^[a-z ]+ = ", true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    const auto folder = std::make_unique<QTemporaryDir>();
    scripts = folder.get();
    return RunGuiBenchmarks(argc, argv, [] {
        if (WriteGeneratedTree(scripts->path(), ScriptCount) < 0)
            qFatal("could not write the scripts");
    });
}
