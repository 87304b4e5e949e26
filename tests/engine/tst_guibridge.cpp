/*
 * Checks the bridge from a script thread to the GUI receivers. RequestRecorder gets one slot per
 * GUI request, generated from ORVELLE_GUI_REQUESTS, and stores each call as text. The tests hand
 * recorders or ResultViews to LuaThread as its four receivers. They check four things: requests
 * made off the GUI thread arrive queued, in call order and at their own receiver; a C function
 * reached from any coroutine finds its host through the state; every request signal is connected;
 * and the console operations reach the input queue.
 */
#include "capturedstreams.h"
#include "hostpointer.h"
#include "interfacegui.h"
#include "interpreter.h"
#include "gfxviewpixmap.h"
#include "luathread.h"
#include "requesttext.h"
#include "resultviews.h"

#include <lauxlib.h>
#include <lua.h>

#include <QMetaMethod>
#include <QStringList>
#include <QtTest>

#include <thread>

// Records every request it receives, as text, in order of arrival.
class RequestRecorder : public QObject
{
    Q_OBJECT

public:
    // Appended by the slots on the receiver's thread, so the tests read it only after events have
    // been processed.
    QStringList calls;

public slots:
// Each slot records the group and request name joined, then its arguments, as in "TableSetValue 2
// 3 v" from the data rows.
#define RECORD_SLOT(group, request, parameters, arguments, values, method)                        \
    void Slot##group##request parameters { calls << requesttext::Named{#group #request} arguments; }
    ORVELLE_GUI_REQUESTS(RECORD_SLOT, ORVELLE_COMPONENTS_FIRST)
#undef RECORD_SLOT
};

namespace {

using Request = void (*)(InterfaceGUI &);

// A library function as the modules write them: it finds its host through the state.
int SetTableValue(lua_State *L)
{
    // luaL_checkinteger and luaL_checkstring raise a Lua error on a wrong argument; otherwise the
    // call goes to whatever host GetHost finds for this state, and no values are returned to Lua.
    GetHost(L)->TableSetValue(static_cast<int>(luaL_checkinteger(L, 1)),
                              static_cast<int>(luaL_checkinteger(L, 2)),
                              QString::fromLatin1(luaL_checkstring(L, 3)));
    return 0;
}

// The result of ConsoleRead is used as the byte count, so the buffer need not be terminated; at
// most 64 bytes are read.
QString ReadRest(LuaThread &thread)
{
    char rest[64];
    const int count = thread.ConsoleRead(rest, sizeof rest);
    return QString::fromLatin1(rest, count);
}

} // namespace

// Registers the function-pointer type so it can be a QTest data column.
Q_DECLARE_METATYPE(Request)

class TestGuiBridge : public QObject
{
    Q_OBJECT

private slots:
    void requestsArriveQueuedInOrder_data();
    void requestsArriveQueuedInOrder();
    void coroutineReachesHost();
    void everySignalReachesTheResultViews();
    void consoleOperationsReachTheInputQueue();
};

// Each row is a captureless lambda, converted to a function pointer, that makes one request. The
// rows cover lists, vectors, polygons and both GfxSetColor overloads.
void TestGuiBridge::requestsArriveQueuedInOrder_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QString>("expected");
    QTest::newRow("table value") << Request([](InterfaceGUI &g) { g.TableSetValue(2, 3, QStringLiteral("v")); })
                                 << "TableSetValue 2 3 v";
    QTest::newRow("table row list") << Request([](InterfaceGUI &g) { g.TableSetValuesInRow(1, {QStringLiteral("a"), QStringLiteral("b")}); })
                                    << "TableSetValuesInRow 1 a|b";
    QTest::newRow("gfx colour by value") << Request([](InterfaceGUI &g) { g.GfxSetColor(1, 2, 3); })
                                         << "GfxSetColor 1 2 3";
    QTest::newRow("gfx colour by name") << Request([](InterfaceGUI &g) { g.GfxSetColor(QStringLiteral("red")); })
                                        << "GfxSetColor red";
    QTest::newRow("gfx polygon") << Request([](InterfaceGUI &g) { g.GfxFillPolygon(QPolygon(QVector<QPoint>{QPoint(0, 0), QPoint(7, 1)})); })
                                 << "GfxFillPolygon 0,0 7,1";
    QTest::newRow("dia vectors") << Request([](InterfaceGUI &g) { g.DiaCurveSetData(QStringLiteral("d"), QStringLiteral("c"), {1, 2}, {3, 4}); })
                                 << "DiaCurveSetData d c {1,2} {3,4}";
    QTest::newRow("vector polygon") << Request([](InterfaceGUI &g) { g.VecGfxDrawPolygon(QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(1, 2.5)})); })
                                    << "VecGfxDrawPolygon 0,0 1,2.5";
    QTest::newRow("vector save") << Request([](InterfaceGUI &g) { g.VecGfxSaveImg(QStringLiteral("f.png"), 30, 20); })
                                 << "VecGfxSaveImg f.png 30 20";
}

// Called from another thread, as the script thread does: delivery is queued, so the
// slot runs only when the receiver's thread processes its events, in call order.
void TestGuiBridge::requestsArriveQueuedInOrder()
{
    QFETCH(Request, request);
    QFETCH(QString, expected);
    RequestRecorder table, gfx, dia, vec;
    // Four separate recorders, so a request landing in the wrong group shows up in the comparison.
    LuaThread thread(&table, &gfx, &dia, &vec);
    // The request is followed by a GfxSetColor(9, 9, 9) marker, made from the same foreign thread,
    // to show ordering.
    std::thread caller([&] {
        request(thread);
        thread.GfxSetColor(9, 9, 9);
    });
    caller.join();
    QStringList all = table.calls + gfx.calls + dia.calls + vec.calls;
    // After join nothing has arrived: delivery waits for this thread's event loop, which has not
    // run yet.
    QVERIFY(all.isEmpty());
    QCoreApplication::processEvents();
    // Gfx rows expect the request and then the marker on gfx. Other rows compare the three other
    // recorders, which leave the marker out, and expect only their request.
    all = table.calls + dia.calls + vec.calls;
    const QStringList gfxCalls = gfx.calls;
    if (expected.startsWith(QStringLiteral("Gfx")))
        QCOMPARE(gfxCalls, QStringList({expected, QStringLiteral("GfxSetColor 9 9 9")}));
    else
        QCOMPARE(all, QStringList({expected}));
}

void TestGuiBridge::coroutineReachesHost()
{
    RequestRecorder receiver;
    LuaThread thread(&receiver, nullptr, nullptr, nullptr);
    CapturedStreams streams;
    // A bare interpreter with this LuaThread set as its host, outside any run.
    lua_State *state = CreateInterpreter();
    QVERIFY(state != nullptr);
    SetHost(state, &thread);
    lua_register(state, "set_table_value", SetTableValue);
    // Calls from the main chunk, from a wrapped coroutine and from a coroutine resumed after a
    // yield; each must reach the same host.
    QCOMPARE(RunChunk(state, "set_table_value(1, 1, 'main')\n"
                             "coroutine.wrap(function() set_table_value(2, 1, 'wrapped') end)()\n"
                             "local co = coroutine.create(function()\n"
                             "  coroutine.yield()\n"
                             "  set_table_value(3, 1, 'resumed')\n"
                             "end)\n"
                             "coroutine.resume(co)\n"
                             "coroutine.resume(co)"),
             0);
    QCOMPARE(QByteArray::fromStdString(streams.Err()), QByteArray());
    // A coroutine created after SetHost must also resolve to the thread.
    lua_newthread(state);
    QCOMPARE(GetHost(lua_tothread(state, -1)), static_cast<InterfaceGUI *>(&thread));
    // The state is closed before events are processed, so the queued requests must not depend on
    // it.
    lua_close(state);
    QCoreApplication::processEvents();
    QCOMPARE(receiver.calls, QStringList({QStringLiteral("TableSetValue 1 1 main"),
                                          QStringLiteral("TableSetValue 2 1 wrapped"),
                                          QStringLiteral("TableSetValue 3 1 resumed")}));
}

void TestGuiBridge::everySignalReachesTheResultViews()
{
    ResultViews views;
    LuaThread thread(&views, &views, &views, &views);
    const QMetaObject *meta = thread.metaObject();
    int requestSignals = 0;
    // methodOffset skips QObject's own methods; only LuaThread's signals whose names begin with
    // "Signal" are counted.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || !method.name().startsWith("Signal"))
            continue;
        ++requestSignals;
        // disconnect reports whether there was a connection to remove
        QVERIFY2(QObject::disconnect(&thread, method, nullptr, QMetaMethod()),
                 method.methodSignature().constData());
    }
    // The count ties the connected signals to the request list, so a request without a signal
    // fails here.
    QCOMPARE(requestSignals, GuiRequestCount);
    // Queued delivery needs these argument types registered with the meta-type system.
    for (const char *type : {"QVector<double>", "QList<QString>", "QPolygon", "QPolygonF"})
        QVERIFY2(QMetaType::type(type) != QMetaType::UnknownType, type);
}

// The reading rules are ConsoleInputQueue's; here the thread's own doors to it.
void TestGuiBridge::consoleOperationsReachTheInputQueue()
{
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    // Input ends right away, so reads at the end of the text return instead of waiting for more.
    thread.AddConsoleInput("7 typed\nrest");
    thread.EndConsoleInput();
    QVERIFY(thread.ConsoleHasInput());
    double number = 0;
    // ConsoleReadNumber takes the 7 and leaves " typed\n" for the line read, which keeps the
    // newline; ReadRest then gets "rest" and the queue is empty.
    QVERIFY(thread.ConsoleReadNumber(&number));
    QCOMPARE(number, 7.0);
    char line[32];
    QVERIFY(thread.ConsoleReadLine(line, sizeof line));
    QCOMPARE(QByteArray(line), QByteArray(" typed\n"));
    QCOMPARE(ReadRest(thread), QStringLiteral("rest"));
    QVERIFY(!thread.ConsoleHasInput());
}

QTEST_MAIN(TestGuiBridge)
#include "tst_guibridge.moc"
