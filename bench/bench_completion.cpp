// Completion in a 50 000-line script against a plain key press in the same editor.
// Every line but the first names the object `d` twice without binding it, so the
// look-back for the name before ":" passes all of them to reach `d = dia.new(...)`
// on line 1. Per iteration: the key that opens the list (":" after d, or "." after
// gfx) and an ordinary letter, each followed by its undoing; the benchmark's time is
// the opening key's, the counter completion_to_plain_ratio compares the two.
//
// BM_Typing types 10 000 characters one by one at the end of the same script, in the
// window's editor (completion, call tips and the error marker of a failed run on) and
// in an editor set up alike without them; the counter features_to_plain_ratio of the
// first compares the two, timed alternately in the same run.

#include "editorfont.h"
#include "editorsetup.h"
#include "lualexer.h"
#include "luathread.h"
#include "myscintilla.h"
#include "windowmain.h"

#include "guibenchmark.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

namespace {

constexpr int ScriptLines = 50000;

QString LongScript(const QString &lastLine)
{
    QString script = QStringLiteral("d = dia.new(\"a\")\n");
    script.reserve(ScriptLines * 36);
    for (int line = 2; line < ScriptLines; ++line)
        script += QStringLiteral("d.count = d.count + math.sin(%1)\n").arg(line);
    return script + lastLine;
}

bool ShowActive(WindowMain &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

qint64 TimedKey(QsciScintilla *editor, char key)
{
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(editor, key);
    return timer.nsecsElapsed();
}

void BM_CompletionKey(benchmark::State &state, const char *lastLine, char key)
{
    WindowMain window;
    if (!ShowActive(window)) {
        state.SkipWithError("window not active");
        return;
    }
    QsciScintilla *editor = window.form().scintilla;
    editor->setText(LongScript(QLatin1String(lastLine)));
    editor->setFocus();
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    // The catalog is read on first use; that once is not what a key costs.
    editor->autoCompleteFromAPIs();
    editor->cancelList();

    qint64 completionTotal = 0;
    qint64 plainTotal = 0;
    for (auto _ : state) {
        const qint64 completion = TimedKey(editor, key);
        if (!editor->isListActive()) {
            state.SkipWithError("no completion list");
            break;
        }
        QTest::keyClick(editor, Qt::Key_Escape);
        QTest::keyClick(editor, Qt::Key_Backspace);
        const qint64 plain = TimedKey(editor, 'x');
        QTest::keyClick(editor, Qt::Key_Backspace);
        completionTotal += completion;
        plainTotal += plain;
        state.SetIterationTime(completion / 1e9);
    }
    if (plainTotal > 0) {
        state.counters["plain_key_ms"] = plainTotal / 1e6 / state.iterations();
        state.counters["completion_to_plain_ratio"] = double(completionTotal) / double(plainTotal);
    }
    editor->setModified(false);
}

constexpr int TypedCharacters = 10000;

// Code that opens completion lists and call tips as it is typed.
QString TypedText()
{
    const QString line = QStringLiteral("d:add_point(i, gfx.draw_circle(x, y, math.sin(r)))\nlocal value = string.len(s)\n");
    QString text;
    while (text.size() < TypedCharacters)
        text += line;
    text.truncate(TypedCharacters);
    return text;
}

qint64 TypeAtEnd(QsciScintilla *editor, const QString &text)
{
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    const int length = editor->length();
    QElapsedTimer timer;
    timer.start();
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, character == QLatin1Char('\n') ? Qt::Key_Return : Qt::Key_unknown,
                        Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(editor, &press);
    }
    const qint64 elapsed = timer.nsecsElapsed();
    editor->cancelList();
    editor->SendScintilla(QsciScintillaBase::SCI_CALLTIPCANCEL);
    editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, length, editor->length() - length);
    return elapsed;
}

// A failed run leaves the error marker that every edit then has to consider.
bool FailRun(WindowMain &window)
{
    QEventLoop loop;
    QObject::connect(window.scriptThread(), &LuaThread::LuaStopped, &loop, &QEventLoop::quit);
    window.form().actionRun->trigger();
    loop.exec();
    return window.scriptThread()->LastRunFailed();
}

void BM_Typing(benchmark::State &state)
{
    WindowMain window;
    if (!ShowActive(window)) {
        state.SkipWithError("window not active");
        return;
    }
    const QString script = QStringLiteral("error('at the start')\n") + LongScript(QString());
    QsciScintilla *withFeatures = window.form().scintilla;
    withFeatures->setText(script);
    withFeatures->setFocus();
    if (!FailRun(window)) {
        state.SkipWithError("the run did not fail");
        return;
    }

    LuaLexer plainLexer;
    QsciScintilla plain;
    configureEditor(&plain, &plainLexer, chooseEditorFont(11));
    plain.resize(withFeatures->size());
    plain.show();
    plain.setText(script);

    const QString text = TypedText();
    qint64 featuresTotal = 0;
    qint64 plainTotal = 0;
    for (auto _ : state) {
        const qint64 features = TypeAtEnd(withFeatures, text);
        plainTotal += TypeAtEnd(&plain, text);
        featuresTotal += features;
        state.SetIterationTime(features / 1e9);
    }
    if (plainTotal > 0) {
        state.counters["plain_ms"] = plainTotal / 1e6 / state.iterations();
        state.counters["features_to_plain_ratio"] = double(featuresTotal) / double(plainTotal);
    }
    withFeatures->setModified(false);
}

// What the editor's UTF-8 mode costs a key at the end of the long script, against the
// 8-bit mode, in an editor set up like the window's without its features.
void BM_KeyByEditorEncoding(benchmark::State &state, bool utf8)
{
    LuaLexer lexer;
    QsciScintilla editor;
    configureEditor(&editor, &lexer, chooseEditorFont(11));
    editor.setUtf8(utf8);
    editor.resize(800, 600);
    editor.show();
    editor.setText(LongScript(QString()));
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(&editor, &press);
    }
    editor.clear();
}
BENCHMARK_CAPTURE(BM_KeyByEditorEncoding, utf8, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeyByEditorEncoding, eight_bit, false)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Typing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

BENCHMARK_CAPTURE(BM_CompletionKey, object_after_colon, "d", ':')
    ->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_CompletionKey, module_after_dot, "gfx", '.')
    ->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}
