/*
 * Holds the main window's commands that act only on the objects passed in. Each command either
 * asks through UserDialogs, sends an event or call to a widget, or asks the script thread to act.
 * The result views' save commands go through one table that ties each ViewSave value to its dialog
 * caption, filter, suffix and writer. Cancelling a dialog leaves everything unchanged in every
 * command here.
 */
#include "windowcommands.h"

#include "libraryreference.h"
#include "luacompletion.h"
#include "luathread.h"
#include "myscintilla.h"
#include "resultviews.h"
#include "userdialogs.h"
#include "windowfunctionhelp.h"

#include <QApplication>
#include <QKeyEvent>

#include <climits>
#include <functional>

void pressKeyIn(QWidget *editor, Qt::Key key)
{
    // The event carries no text and no modifiers, so the editor sees only the key itself;
    // sendEvent delivers it at once, before the command returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString());
    QCoreApplication::sendEvent(editor, &press);
}

void invokeOnFocusedText(const char *slot)
{
    // When no widget has the keyboard, nothing is invoked.
    if (QWidget *focused = QApplication::focusWidget())
        QMetaObject::invokeMethod(focused, slot);
}

void goToLine(MyScintilla *editor, const UserDialogs &dialogs, QWidget *parent)
{
    int line = 0;
    int index = 0;
    // The caret's line is zero-based, while the dialog counts from 1, hence the +1 below and the
    // -1 after it.
    editor->getCursorPosition(&line, &index);
    const std::optional<int> chosen =
        dialogs.askNumber(parent, {QStringLiteral("Go to line"), QStringLiteral("Line number:"), line + 1, 1, editor->lines()});
    // A cancelled dialog leaves the caret and the focus where they were.
    if (!chosen)
        return;
    editor->showLine(*chosen - 1);
    editor->setFocus();
}

void showWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void showContextHelp(WindowFunctionHelp &help, MyScintilla *editor, const LuaCompletion &completion,
                     const LibraryReference &reference)
{
    QString page;
    // Without the editor's focus, page stays empty and the start page is shown.
    if (editor->hasFocus()) {
        int line = 0;
        int index = 0;
        editor->getCursorPosition(&line, &index);
        // An unknown name gives an empty page, which also falls back to the start page.
        page = reference.helpPage(completion.qualifiedNameAt(line, index));
    }
    help.showPage(page.isEmpty() ? WindowFunctionHelp::StartPage : page);
    showWindow(&help);
}

void askMemoryLimit(LuaThread *thread, const UserDialogs &dialogs, QWidget *parent)
{
    constexpr std::size_t MiB = std::size_t(1) << 20;
    NumberRequest request;
    request.title = QStringLiteral("Memory limit");
    request.label = QStringLiteral("The most memory a script may hold, in MiB\n(beyond it an allocation fails with \"not enough memory\"):");
    // The limit is shown in whole MiB, rounded down and capped at INT_MAX so that the cast to int
    // cannot overflow; a limit of 256 MiB shows as 256.
    request.value = int(qMin<std::size_t>(thread->MemoryLimit() / MiB, std::size_t(INT_MAX)));
    request.minimum = 1;
    request.maximum = INT_MAX;
    if (const std::optional<int> chosen = dialogs.askNumber(parent, request))
        thread->SetMemoryLimit(std::size_t(*chosen) * MiB);
}

namespace {

// The fixed pixel size at which the menu's save command renders the vector graphic to PNG.
const int MenuImageWidth = 1280;
const int MenuImageHeight = 1024;

struct ViewSaveRow
{
    ViewSave which;
    const char *caption;
    const char *filter;
    const char *suffix;
    std::function<void(ResultViews &, const QString &)> write;
};

// Both image rows use PNG; the vector row renders at the size above, while the SVG row writes the
// graphic as vectors.
const ViewSaveRow ViewSaves[] = {
    {ViewSave::TableData, "Save table data", "CSV (*.csv)", "csv",
     [](ResultViews &views, const QString &file) { views.table().writeCsv(file); }},
    {ViewSave::GraphicImage, "Save graphic as image", "PNG (*.png)", "png",
     [](ResultViews &views, const QString &file) { views.pixelView()->saveImage(file); }},
    {ViewSave::VectorImage, "Save vector graphic as image", "PNG (*.png)", "png",
     [](ResultViews &views, const QString &file) {
         views.vectorGraphic().renderImage(file, MenuImageWidth, MenuImageHeight);
     }},
    {ViewSave::VectorSvg, "Save vector graphic as SVG", "SVG (*.svg)", "svg",
     [](ResultViews &views, const QString &file) { views.vectorGraphic().writeSvg(file); }},
};

} // namespace

void saveView(ViewSave which, ResultViews &views, const UserDialogs &dialogs, QWidget *parent)
{
    // Every row is checked against which; a value with no row shows no dialog.
    for (const ViewSaveRow &row : ViewSaves) {
        if (row.which != which)
            continue;
        const QString file = dialogs.chooseFile(
            parent, {QString::fromLatin1(row.caption), QString::fromLatin1(row.filter), QString::fromLatin1(row.suffix)});
        // An empty name means the dialog was cancelled, and nothing is written.
        if (!file.isEmpty())
            row.write(views, file);
    }
}

void stopScript(LuaThread &thread, unsigned long waitMilliseconds)
{
    // A thread that is not running is left alone, and the call returns at once.
    if (thread.isRunning()) {
        thread.RequestStop();
        thread.WaitForRunEnd(waitMilliseconds);
    }
}
