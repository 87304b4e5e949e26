// Replace All in the window's editor: 20 000 lines, one `math.sin` on each, all
// replaced by `math.cos`, then the undo of it; against the same change made as one
// plain edit (the whole text selected and replaced, then undone) in the same editor.
// The counters replace_all_to_one_edit_ratio and undo_to_one_edit_ratio compare them,
// timed alternately in the same run; replace_all_ms and undo_ms are the medians.

#include "findreplaceform.h"
#include "myscintilla.h"
#include "windowmain.h"

#include "guibenchmark.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int ScriptLines = 20000;

// Each line holds the name once, for example "y[1] = math.sin(1 / 100)", so replacing every sin by
// cos turns Script("math.sin") into exactly Script("math.cos").
QString Script(const QString &function)
{
    QString script;
    script.reserve(ScriptLines * 40);
    for (int line = 1; line <= ScriptLines; ++line)
        script += QStringLiteral("y[%1] = %2(%1 / 100)\n").arg(line).arg(function);
    return script;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count averages the two middle values. With 5 iterations the middle one is taken.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Action>
double Milliseconds(Action action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    // Nanoseconds, so that times below a millisecond keep their fraction.
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_ReplaceAll(benchmark::State &state)
{
    WindowMain window;
    window.show();
    // The editor is shown and sized before anything is timed, otherwise the round is skipped.
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("window not shown");
        return;
    }
    QsciScintilla *editor = window.form().scintilla;
    FindReplaceForm form;
    form.attachEditor(editor);
    form.findChild<QLineEdit *>(QStringLiteral("textToFind"))->setText(QStringLiteral("math.sin"));
    form.findChild<QLineEdit *>(QStringLiteral("textToReplace"))->setText(QStringLiteral("math.cos"));
    const QString original = Script(QStringLiteral("math.sin"));
    const QString replaced = Script(QStringLiteral("math.cos"));
    editor->setText(original);

    std::vector<double> replaceRatios, undoRatios, replaceTimes, undoTimes;
    for (auto _ : state) {
        // Each round starts from the text's top, with the first match found before replaceAll.
        editor->setCursorPosition(0, 0);
        form.findNext();
        const double replaceAll = Milliseconds([&] { form.replaceAll(); });
        // The comparisons sit outside the timed lambdas, so their cost stays out of the times.
        const bool allReplaced = editor->text() == replaced;
        const double undo = Milliseconds([&] { editor->undo(); });
        // A wrong text would leave the next rounds starting from other contents, so the loop
        // stops.
        if (!allReplaced || editor->text() != original) {
            state.SkipWithError("Replace All or its undo gave another text");
            break;
        }
        // The reference change: the whole text replaced at once, then undone, which restores the
        // original for the next round.
        editor->selectAll();
        const double oneEdit = Milliseconds([&] { editor->replaceSelectedText(replaced); });
        const double oneUndo = Milliseconds([&] { editor->undo(); });
        // Only Replace All's time goes to the library; the others go into the counters.
        state.SetIterationTime(replaceAll / 1e3);
        replaceTimes.push_back(replaceAll);
        undoTimes.push_back(undo);
        replaceRatios.push_back(replaceAll / oneEdit);
        undoRatios.push_back(undo / oneUndo);
        // Queued GUI events run between rounds, outside the timed parts.
        QApplication::processEvents();
    }
    // Empty when the first round was skipped, and Median would then index an empty vector.
    if (replaceTimes.empty())
        return;
    state.counters["replace_all_ms"] = Median(replaceTimes);
    state.counters["undo_ms"] = Median(undoTimes);
    state.counters["replace_all_to_one_edit_ratio"] = Median(replaceRatios);
    state.counters["undo_to_one_edit_ratio"] = Median(undoRatios);
}
BENCHMARK(BM_ReplaceAll)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}
