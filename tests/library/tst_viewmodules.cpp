// Runs every fixture under viewlua/ against an interpreter whose GUI is a recorder:
// `sent()` returns the requests made since its last call, one text line each, so
// the fixtures check both the argument rules and the request each function sends.

#include "filecontents.h"
#include "hostpointer.h"
#include "interfacegui.h"
#include "luafixtures.h"
#include "luarunner.h"
#include "requesttext.h"

#include <QStringList>
#include <QtTest>

#include <lua.h>

namespace {

// Colour names are quoted, so that an empty or odd name stands out in a fixture.
#define RECORD_COLOUR_PAIR(REQUEST, group, request, method)                                        \
    void group##request(const QString &name) override                                             \
    {                                                                                             \
        requests << requesttext::Named{#group #request}('"' + name + '"');                         \
    }                                                                                             \
    ORVELLE_BY_COLOUR_COMPONENTS(REQUEST, group, request, method)

#define RECORD_REQUEST(group, request, parameters, arguments, values, method)                     \
    void group##request parameters override { requests << requesttext::Named{#group #request} arguments; }

class RecordingGui final : public InterfaceGUI
{
public:
    QStringList requests;

    ORVELLE_GUI_REQUESTS(RECORD_REQUEST, RECORD_COLOUR_PAIR)

    bool ConsoleReadNumber(double *value) override
    {
        *value = 0;
        return false;
    }
    bool ConsoleHasInput() override { return false; }
    bool ConsoleReadLine(char *buffer, int) override
    {
        buffer[0] = 0;
        return false;
    }
    int ConsoleRead(char *, int) override { return 0; }
};

// sent(): the requests since the last call, as a sequence of strings.
int Sent(lua_State *L)
{
    auto *gui = static_cast<RecordingGui *>(GetHost(L));
    lua_createtable(L, gui->requests.size(), 0);
    for (int i = 0; i < gui->requests.size(); ++i) {
        // As UTF-8, so that a fixture sees which characters a request carried.
        const QByteArray text = gui->requests.at(i).toUtf8();
        lua_pushlstring(L, text.constData(), static_cast<size_t>(text.size()));
        lua_rawseti(L, -2, i + 1);
    }
    gui->requests.clear();
    return 1;
}

} // namespace

class TestViewModules : public QObject
{
    Q_OBJECT

private slots:
    void fixture_data();
    void fixture();
};

void TestViewModules::fixture_data()
{
    AddLuaFixtureRows(QStringLiteral(VIEW_FIXTURE_DIR));
}

void TestViewModules::fixture()
{
    QFETCH(QString, path);
    RecordingGui gui;
    LuaRunner runner;
    SetHost(runner.State(), &gui);
    lua_register(runner.State(), "sent", Sent);
    const QString helperError = runner.Run(FileContents(QStringLiteral(LIBRARY_HELPERS)));
    QVERIFY2(helperError.isNull(), qPrintable(helperError));
    const QByteArray script = FileContents(path);
    QVERIFY(!script.isEmpty());
    const QString error = runner.Run(script);
    QVERIFY2(error.isNull(), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestViewModules)
#include "tst_viewmodules.moc"
