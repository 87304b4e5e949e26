// A click in the breakpoint margin of a 50 000-line script, against compiling that
// script once to find its code lines, which is what every click cost while the
// margin had no cache of them. Per iteration: a click that sets a breakpoint on a
// line without code (it goes to the next line with code) and the click that removes
// it, each timed. The counters: click_ms, the mean of one click in milliseconds
// (16 ms is one frame at 60 Hz), and click_to_compile_ratio, a click against one
// compile measured in the same run.
//
// BM_RunHandOver hands 50 breakpoints to the script thread as Run does before a
// run, against the same compile: run_to_compile_ratio.

#include "breakpointmargin.h"
#include "codelines.h"
#include "editorsetup.h"
#include "lualexer.h"
#include "luathread.h"
#include "myscintilla.h"

#include "guibenchmark.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFont>

#include <memory>

namespace {

constexpr int ScriptLines = 50000;
constexpr int HandedOver = 50;

// Every fourth line is blank, so that a click there moves to the next line. Globals:
// a function holds at most 200 locals, and the script must compile.
QByteArray LongScript()
{
    QByteArray script;
    script.reserve(ScriptLines * 40);
    for (int line = 1; line <= ScriptLines; ++line)
        script += line % 4 == 0 ? QByteArray("\n")
                                : "v" + QByteArray::number(line % 150) + " = math.sin(" + QByteArray::number(line) + ")\n";
    return script;
}

struct MarginFixture
{
    MarginFixture()
        : thread(nullptr, nullptr, nullptr, nullptr)
    {
        const EditorMarkers markers = configureEditor(&editor, &lexer, QFont());
        editor.setText(QString::fromLatin1(script));
        margin = std::make_unique<BreakpointMargin>(&editor, &thread,
                                                    BreakpointMargin::Markers{markers.breakpoint,
                                                                              markers.breakpointSettings},
                                                    [this] { return script; }, [](const QString &) {});
    }

    qint64 TimedCompile() const
    {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(FindCodeLines(script).lines.size());
        return timer.nsecsElapsed();
    }

    const QByteArray script = LongScript();
    LuaLexer lexer;
    MyScintilla editor;
    LuaThread thread;
    std::unique_ptr<BreakpointMargin> margin;
};

void BM_MarginClick(benchmark::State &state)
{
    MarginFixture fixture;
    // The first click after the text changed compiles it; the editor was just filled.
    if (fixture.margin->codeLineAtOrAfter(3) != 4) {
        state.SkipWithError("the script does not compile");
        return;
    }
    qint64 clicks = 0;
    qint64 clickTotal = 0;
    qint64 compileTotal = 0;
    int line = 3; // blank: the breakpoint goes to line 4 (0-based)
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        fixture.margin->toggle(line);     // sets it on the next line with code
        fixture.margin->toggle(line + 1); // removes it again
        clickTotal += timer.nsecsElapsed();
        clicks += 2;
        compileTotal += fixture.TimedCompile();
        line = (line + 400) % (ScriptLines - 8);
        line -= line % 4;
        line += 3;
    }
    if (clicks > 0 && compileTotal > 0) {
        state.counters["click_ms"] = double(clickTotal) / double(clicks) / 1e6;
        state.counters["click_to_compile_ratio"] = (double(clickTotal) / double(clicks)) /
                                                   (double(compileTotal) / double(state.iterations()));
    }
}
BENCHMARK(BM_MarginClick)->Unit(benchmark::kMillisecond);

void BM_RunHandOver(benchmark::State &state)
{
    MarginFixture fixture;
    for (int line = 1; line < ScriptLines && line / 700 < HandedOver; line += 700)
        fixture.margin->toggle(line);
    if (fixture.margin->codeLineAtOrAfter(1) != 1) {
        state.SkipWithError("the script does not compile");
        return;
    }
    qint64 runTotal = 0;
    qint64 compileTotal = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        fixture.margin->syncToScriptThread();
        runTotal += timer.nsecsElapsed();
        compileTotal += fixture.TimedCompile();
    }
    if (compileTotal > 0) {
        state.counters["run_ms"] = double(runTotal) / double(state.iterations()) / 1e6;
        state.counters["run_to_compile_ratio"] = double(runTotal) / double(compileTotal);
    }
}
BENCHMARK(BM_RunHandOver)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}
