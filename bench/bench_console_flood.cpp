// A script prints as fast as it can for ten seconds. The GUI thread must keep
// answering (a timer due every millisecond never waits much longer than a frame),
// memory must stay bounded, and the console must end with the last line printed. The
// reference is the longest wait of the same timer over two seconds of the idle
// window: what the machine's load alone costs.
//
// A script writes one line of 10^7 characters, then the same characters as lines of
// 100 (the reference): the time until each is shown and their ratio, and how soon
// Stop answers after each.
#include "luathread.h"
#include "myscintilla.h"
#include "qconsolewidget.h"
#include "recoveryfile.h"
#include "windowmain.h"

#include "guibenchmark.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTextBlock>
#include <QTimer>

namespace {

const char *const FloodScript =
    "local stop = os.time() + 10\n"
    "local i = 0\n"
    "while os.time() < stop do i = i + 1 print(i) end\n"
    "print('last', i)\n";

double residentMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<int>(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void waitMs(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The longest time between two ticks of a timer due every millisecond: about the
// longest the GUI thread stayed away from its event loop.
class GapMeter
{
public:
    GapMeter()
    {
        ticker.setInterval(1);
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [this] { worstGap = std::max(worstGap, sinceTick.restart()); });
    }
    void start()
    {
        worstGap = 0;
        sinceTick.start();
        ticker.start();
    }
    qint64 stop()
    {
        ticker.stop();
        return worstGap;
    }

private:
    QTimer ticker;
    QElapsedTimer sinceTick;
    qint64 worstGap = 0;
};

void BM_ConsolePrintFlood(benchmark::State &state)
{
    for (auto _ : state) {
        WindowMain window;
        window.show();
        window.form().scintilla->setText(QString::fromLatin1(FloodScript));
        // The window saves its recovery copy of the edited text a little later; that
        // write is not the console's.
        waitMs(RecoveryFile::QuietMs + 1000);
        const double idleMegabytes = residentMegabytes("VmRSS:");

        GapMeter gaps;
        gaps.start();
        waitMs(2000);
        const qint64 idleGap = gaps.stop();

        QEventLoop loop;
        QObject::connect(window.scriptThread(), &LuaThread::LuaStopped, &loop, &QEventLoop::quit);
        gaps.start();
        QMetaObject::invokeMethod(&window, "on_actionRun_triggered");
        loop.exec();
        const qint64 worstGap = gaps.stop();
        QCoreApplication::processEvents();

        const QStringList lines = window.form().console->toPlainText().split(QLatin1Char('\n'));
        const QString lastPrinted = lines.value(lines.size() - 2);
        state.counters["worst_gap_ms"] = static_cast<double>(worstGap);
        state.counters["idle_worst_gap_ms"] = static_cast<double>(idleGap);
        state.counters["worst_gap_to_idle_ratio"] = static_cast<double>(worstGap) / std::max<qint64>(1, idleGap);
        state.counters["peak_mb_above_idle"] = residentMegabytes("VmHWM:") - idleMegabytes;
        state.counters["lines_printed"] = lastPrinted.section(QLatin1Char('\t'), 1).toDouble();
        state.counters["last_line_shown"] = lastPrinted.startsWith(QStringLiteral("last\t")) ? 1 : 0;
        state.counters["paragraphs"] = window.form().console->document()->blockCount();
    }
}

struct ShownAndStopped
{
    qint64 shownMs = -1;
    qint64 stopMs = -1;
    qint64 worstGapMs = 0;
};

// Runs code, which must write the line "shown" after its output and then loop, and
// measures until the console shows that line; then presses Stop.
ShownAndStopped ShowThenStop(const QString &code)
{
    ShownAndStopped result;
    WindowMain window;
    window.show();
    QCoreApplication::processEvents();
    QConsoleWidget *console = window.form().console;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        result.worstGapMs = std::max(result.worstGapMs, sinceTick.restart());
    });
    window.form().scintilla->setText(code);
    QElapsedTimer sinceRun;
    sinceRun.start();
    sinceTick.start();
    ticker.start();
    QMetaObject::invokeMethod(&window, "on_actionRun_triggered");
    while (console->document()->lastBlock().previous().text() != QLatin1String("shown")
           && sinceRun.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    result.shownMs = sinceRun.elapsed();
    ticker.stop();

    QEventLoop loop;
    QObject::connect(window.scriptThread(), &LuaThread::LuaStopped, &loop, &QEventLoop::quit);
    QElapsedTimer sinceStop;
    sinceStop.start();
    QMetaObject::invokeMethod(&window, "on_actionStop_triggered");
    loop.exec();
    result.stopMs = sinceStop.elapsed();
    return result;
}

void BM_ConsoleLongLine(benchmark::State &state)
{
    const QString longLine = QStringLiteral(
        "io.write(string.rep('x', 1e7)) io.write('\\n') print('shown') while true do end");
    const QString shortLines = QStringLiteral(
        "local line = string.rep('x', 99) .. '\\n'\n"
        "for i = 1, 1e5 do io.write(line) end print('shown') while true do end");
    for (auto _ : state) {
        const ShownAndStopped reference = ShowThenStop(shortLines);
        const ShownAndStopped single = ShowThenStop(longLine);
        state.counters["long_line_shown_ms"] = static_cast<double>(single.shownMs);
        state.counters["long_line_stop_ms"] = static_cast<double>(single.stopMs);
        state.counters["long_line_worst_gap_ms"] = static_cast<double>(single.worstGapMs);
        state.counters["short_lines_shown_ms"] = static_cast<double>(reference.shownMs);
        state.counters["short_lines_stop_ms"] = static_cast<double>(reference.stopMs);
        state.counters["long_to_short_ratio"] =
            static_cast<double>(single.shownMs) / std::max<qint64>(1, reference.shownMs);
    }
}

} // namespace

BENCHMARK(BM_ConsoleLongLine)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConsolePrintFlood)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}
