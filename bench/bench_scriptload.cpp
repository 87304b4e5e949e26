// Loading a 50 MB script: the load as it is (the encoding check, UTF-8 text, an editor
// that holds UTF-8) against the load without any check (every byte one character, an
// 8-bit editor), alternately in the same run. The counter check_to_plain_ratio
// compares the two whole loads, from the file's bytes to the text in the editor; the
// second benchmark compares the decoding alone.

#include "editorfont.h"
#include "editorsetup.h"
#include "lualexer.h"
#include "scriptfile.h"

#include "guibenchmark.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <Qsci/qsciscintilla.h>

namespace {

constexpr int ScriptBytes = 50 * 1024 * 1024;

// Mostly ASCII code with a UTF-8 comment now and then, as real scripts are: the check
// must read all of it before it knows.
QByteArray ScriptContents()
{
    const QByteArray line = "local value = math.sin(x) * 2 -- Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\n";
    QByteArray bytes;
    bytes.reserve(ScriptBytes + line.size());
    while (bytes.size() < ScriptBytes)
        bytes += line;
    return bytes;
}

QString WriteScript(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("long.lua"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ScriptContents()) != ScriptContents().size())
        return QString();
    return path;
}

struct Editor
{
    explicit Editor(bool utf8)
    {
        configureEditor(&editor, &lexer, chooseEditorFont(11));
        editor.setUtf8(utf8);
        editor.resize(800, 600);
        editor.show();
    }
    LuaLexer lexer;
    QsciScintilla editor;
};

qint64 LoadNow(const QString &path, QsciScintilla &editor)
{
    QElapsedTimer timer;
    timer.start();
    const ScriptFile::ReadResult script = ScriptFile::read(path);
    editor.setText(script.text);
    const qint64 elapsed = timer.nsecsElapsed();
    editor.clear();
    return elapsed;
}

qint64 LoadWithoutCheck(const QString &path, QsciScintilla &editor)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    editor.setText(QString::fromLatin1(file.readAll()));
    const qint64 elapsed = timer.nsecsElapsed();
    editor.clear();
    return elapsed;
}

void BM_LoadScript(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = WriteScript(dir);
    if (path.isEmpty()) {
        state.SkipWithError("can not write the script");
        return;
    }
    Editor now(true);
    Editor plain(false);
    qint64 nowTotal = 0;
    qint64 plainTotal = 0;
    for (auto _ : state) {
        const qint64 elapsed = LoadNow(path, now.editor);
        plainTotal += LoadWithoutCheck(path, plain.editor);
        nowTotal += elapsed;
        state.SetIterationTime(elapsed / 1e9);
    }
    state.counters["plain_ms"] = plainTotal / 1e6 / state.iterations();
    state.counters["check_to_plain_ratio"] = double(nowTotal) / double(plainTotal);
}

void BM_DecodeScript(benchmark::State &state)
{
    const QByteArray bytes = ScriptContents();
    qint64 checkTotal = 0;
    qint64 plainTotal = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(ScriptFile::textFromBytes(bytes));
        const qint64 check = timer.nsecsElapsed();
        timer.restart();
        benchmark::DoNotOptimize(QString::fromLatin1(bytes));
        plainTotal += timer.nsecsElapsed();
        checkTotal += check;
        state.SetIterationTime(check / 1e9);
    }
    state.counters["check_to_plain_ratio"] = double(checkTotal) / double(plainTotal);
}

BENCHMARK(BM_LoadScript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_DecodeScript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

} // namespace

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}
