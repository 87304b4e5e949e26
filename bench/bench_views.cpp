// The result views under request floods, each measured from the start of the script
// until its file is written, against the same work done directly in C++:
//   - 100 000 gfx.draw_pnt between begin_update and end_update, then save_img,
//     against QPainter drawing the same points (and against drawing plus saving);
//   - 100 000 append_data on one curve, then save_csv, against one set_data of the
//     same points, then save_csv;
//   - 10^6 tab.set_value filling a 1000 × 1000 table, against 10^6 buffered
//     gfx.draw_pnt (the same request path);
//   - table sizes of 2^24 cells reached from other shapes, against the same size set
//     on an empty widget in its cheapest order (columns first, then rows);
//   - an endless unbuffered draw_pnt loop stopped after 5 s: the peak resident
//     memory above the idle window, and the time from Stop until the GUI thread
//     handles an event posted at the Stop (counters stop_to_gui_ms, stop_to_end_ms).

#include "abortflag.h"
#include "luathread.h"
#include "resulttable.h"
#include "myscintilla.h"
#include "windowmain.h"

#include "guibenchmark.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <string>

namespace {

constexpr int Points = 100000;

QTemporaryDir *outputDir = nullptr;

QString OutputFile(const char *name)
{
    return outputDir->filePath(QString::fromLatin1(name));
}

// Runs `script` in the window as the Run action does and returns when its last
// request has been carried out (the thread's stop signal comes behind them all).
bool RunScript(WindowMain &window, const QString &script)
{
    QEventLoop loop;
    QObject::connect(window.scriptThread(), &LuaThread::LuaStopped, &loop, &QEventLoop::quit);
    window.scriptThread()->ExecuteCode(script.toUtf8());
    loop.exec();
    window.scriptThread()->wait();
    return !window.scriptThread()->LastRunFailed();
}

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

void BM_GfxPointsFromLua(benchmark::State &state)
{
    WindowMain window;
    const QString script = QStringLiteral(
        "gfx.begin_update()\n"
        "for i = 0, %1 - 1 do gfx.draw_pnt(i % 500, (i * 7) % 500) end\n"
        "gfx.end_update()\n"
        "gfx.save_img('%2')\n").arg(Points).arg(OutputFile("lua.png"));
    for (auto _ : state) {
        if (!RunScript(window, script))
            state.SkipWithError("the script failed");
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_GfxPointsFromLua)->Unit(benchmark::kMillisecond)->UseRealTime();

void PaintPoints(QPixmap &pixels)
{
    QPainter painter(&pixels);
    painter.setPen(QPen(Qt::black, 0));
    for (int i = 0; i < Points; ++i)
        painter.drawPoint(i % 500, (i * 7) % 500);
}

void BM_GfxPointsQPainter(benchmark::State &state)
{
    QPixmap pixels(500, 500);
    pixels.fill(Qt::white);
    for (auto _ : state)
        PaintPoints(pixels);
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_GfxPointsQPainter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GfxPointsQPainterAndSave(benchmark::State &state)
{
    QPixmap pixels(500, 500);
    pixels.fill(Qt::white);
    for (auto _ : state) {
        PaintPoints(pixels);
        pixels.save(OutputFile("cpp.png"));
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_GfxPointsQPainterAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

const char *const CurveSetup =
    "dia.delete_all()\n"
    "local d = dia.new('bench')\n"
    "local c = d:new_curve('c')\n";

void BM_DiagramAppendData(benchmark::State &state)
{
    WindowMain window;
    const QString script = QString::fromLatin1(CurveSetup) + QStringLiteral(
        "for i = 1, %1 do c:append_data(i, math.sin(i)) end\n"
        "d:save_csv('%2')\n").arg(Points).arg(OutputFile("append.csv"));
    for (auto _ : state) {
        if (!RunScript(window, script))
            state.SkipWithError("the script failed");
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_DiagramAppendData)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DiagramSetData(benchmark::State &state)
{
    WindowMain window;
    const QString script = QString::fromLatin1(CurveSetup) + QStringLiteral(
        "local x, y = {}, {}\n"
        "for i = 1, %1 do x[i] = i y[i] = math.sin(i) end\n"
        "c:set_data(x, y)\n"
        "d:save_csv('%2')\n").arg(Points).arg(OutputFile("set.csv"));
    for (auto _ : state) {
        if (!RunScript(window, script))
            state.SkipWithError("the script failed");
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_DiagramSetData)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int MillionRequests = 1000000;

// Runs `script`, a million requests, once per iteration in a fresh window.
void RunMillionRequests(benchmark::State &state, const QString &script)
{
    WindowMain window;
    for (auto _ : state) {
        if (!RunScript(window, script))
            state.SkipWithError("the script failed");
    }
    state.SetItemsProcessed(state.iterations() * MillionRequests);
}

void BM_GfxMillionBufferedPointsFromLua(benchmark::State &state)
{
    RunMillionRequests(state, QStringLiteral(
        "gfx.begin_update()\n"
        "for r = 1, 1000 do for c = 1, 1000 do gfx.draw_pnt(c % 500, r % 500) end end\n"
        "gfx.end_update()\n"));
}
BENCHMARK(BM_GfxMillionBufferedPointsFromLua)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableMillionValuesFromLua(benchmark::State &state)
{
    RunMillionRequests(state, QStringLiteral(
        "tab.set_size(0, 0)\n"
        "tab.set_size(1000, 1000)\n"
        "for r = 1, 1000 do for c = 1, 1000 do tab.set_value(r, c, 'x') end end\n"));
}
BENCHMARK(BM_TableMillionValuesFromLua)->Unit(benchmark::kMillisecond)->UseRealTime();

// From (rows, columns) = (range 0, range 1) to (range 2, range 3).
void BM_TableSetSize(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto *widget = new QTableWidget;
        ResultTable table(widget);
        widget->setColumnCount(int(state.range(1)));
        widget->setRowCount(int(state.range(0)));
        state.ResumeTiming();
        table.setSize(int(state.range(2)), int(state.range(3)));
        state.PauseTiming();
        if (widget->rowCount() != state.range(2) || widget->columnCount() != state.range(3))
            state.SkipWithError("the table did not take the new size");
        delete widget;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TableSetSize)
    ->Args({0, 0, 4096, 4096})
    ->Args({0, 0, 1 << 24, 1})
    ->Args({1 << 18, 1, 1 << 18, 2})
    ->Args({1 << 18, 63, 1 << 18, 64})
    ->Args({1 << 24, 1, 4096, 4096})
    ->Args({4096, 4096, 1 << 24, 1})
    ->Args({1, 1 << 24, 1 << 24, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The reference: the same shapes on an empty widget, columns first, so that every
// insertion is one block at the end.
void BM_TableSetSizeReference(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto *widget = new QTableWidget;
        state.ResumeTiming();
        widget->setColumnCount(int(state.range(3)));
        widget->setRowCount(int(state.range(2)));
        state.PauseTiming();
        delete widget;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TableSetSizeReference)
    ->Args({0, 0, 4096, 4096})
    ->Args({0, 0, 1 << 24, 1})
    ->Args({0, 0, 1 << 18, 64})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// One run of the endless loop per iteration; the counters are the interesting part.
void BM_EndlessDrawLoopStopped(benchmark::State &state)
{
    WindowMain window;
    window.show();
    QCoreApplication::processEvents();
    LuaThread *thread = window.scriptThread();
    long peakAboveIdle = 0;
    double stopToGui = 0;
    double stopToEnd = 0;
    for (auto _ : state) {
        const long idle = ResidentKilobytes();
        long peak = idle;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { peak = qMax(peak, ResidentKilobytes()); });
        sampler.start(20);
        QEventLoop loop;
        QElapsedTimer sinceStop;
        bool guiAnswered = false;
        QObject::connect(thread, &LuaThread::LuaStopped, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &window, [&] {
            peak = qMax(peak, ResidentKilobytes());
            sinceStop.start();
            // What the Stop action does.
            window.findChild<QAction *>(QStringLiteral("actionStop"))->trigger();
            QTimer::singleShot(0, &window, [&] {
                stopToGui = sinceStop.nsecsElapsed() / 1e6;
                guiAnswered = true;
            });
        });
        thread->ExecuteCode("while true do gfx.draw_pnt(1, 1) end");
        loop.exec();
        stopToEnd = sinceStop.nsecsElapsed() / 1e6;
        while (!guiAnswered)
            QCoreApplication::processEvents();
        thread->wait();
        peakAboveIdle = qMax(peakAboveIdle, peak - idle);
    }
    state.counters["peak_above_idle_MB"] = peakAboveIdle / 1024.0;
    state.counters["stop_to_gui_ms"] = stopToGui;
    state.counters["stop_to_end_ms"] = stopToEnd;
}
BENCHMARK(BM_EndlessDrawLoopStopped)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    outputDir = &dir;
    return RunGuiBenchmarks(argc, argv);
}
