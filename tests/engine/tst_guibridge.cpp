#include "timescale.h"
#include "abortflag.h"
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

#include <QElapsedTimer>
#include <QMetaMethod>
#include <QStringList>
#include <QtTest>

#include <thread>

// Records every request it receives, as text, in order of arrival.
class RequestRecorder : public QObject
{
    Q_OBJECT

public:
    QStringList calls;

public slots:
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
    GetHost(L)->TableSetValue(static_cast<int>(luaL_checkinteger(L, 1)),
                              static_cast<int>(luaL_checkinteger(L, 2)),
                              QString::fromLatin1(luaL_checkstring(L, 3)));
    return 0;
}

QString ReadRest(LuaThread &thread)
{
    char rest[64];
    const int count = thread.ConsoleRead(rest, sizeof rest);
    return QString::fromLatin1(rest, count);
}

} // namespace

Q_DECLARE_METATYPE(Request)

class TestGuiBridge : public QObject
{
    Q_OBJECT

private slots:
    void requestsArriveQueuedInOrder_data();
    void requestsArriveQueuedInOrder();
    void coroutineReachesHost();
    void everySignalReachesTheResultViews();
    void readNumber_data();
    void readNumber();
    void readLineWakesOnInput();
    void readLineGivesUpOnStop();
    void readStoresAtMostSizeMinusOne();
    void readLineLeavesTinyBuffersIntact_data();
    void readLineLeavesTinyBuffersIntact();
};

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
    LuaThread thread(&table, &gfx, &dia, &vec);
    std::thread caller([&] {
        request(thread);
        thread.GfxSetColor(9, 9, 9);
    });
    caller.join();
    QStringList all = table.calls + gfx.calls + dia.calls + vec.calls;
    QVERIFY(all.isEmpty());
    QCoreApplication::processEvents();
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
    lua_State *state = CreateInterpreter();
    QVERIFY(state != nullptr);
    SetHost(state, &thread);
    lua_register(state, "set_table_value", SetTableValue);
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
    lua_newthread(state);
    QCOMPARE(GetHost(lua_tothread(state, -1)), static_cast<InterfaceGUI *>(&thread));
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
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || !method.name().startsWith("Signal"))
            continue;
        ++requestSignals;
        // disconnect reports whether there was a connection to remove
        QVERIFY2(QObject::disconnect(&thread, method, nullptr, QMetaMethod()),
                 method.methodSignature().constData());
    }
    QCOMPARE(requestSignals, GuiRequestCount);
    for (const char *type : {"QVector<double>", "QList<QString>", "QPolygon", "QPolygonF"})
        QVERIFY2(QMetaType::type(type) != QMetaType::UnknownType, type);
}

void TestGuiBridge::readNumber_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("converted");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("left");
    QTest::newRow("line feed consumed") << "3.5\n" << true << 3.5 << "";
    QTest::newRow("lone sign") << "-2" << false << 0.0 << "-2";
    QTest::newRow("incomplete exponent") << "1e5" << true << 1.0 << "e5";
    QTest::newRow("stops at blank") << "12 34" << true << 12.0 << " 34";
    QTest::newRow("leading point") << ".5\n" << false << 0.0 << ".5\n";
    QTest::newRow("letter") << "x1" << false << 0.0 << "x1";
    QTest::newRow("until input ends") << "250" << true << 250.0 << "";
}

void TestGuiBridge::readNumber()
{
    QFETCH(QString, input);
    QFETCH(bool, converted);
    QFETCH(double, value);
    QFETCH(QString, left);
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    thread.AddConsoleInput(input);
    thread.EndConsoleInput();
    double read = -1;
    QCOMPARE(thread.ConsoleReadNumber(&read), converted);
    QCOMPARE(read, value);
    QCOMPARE(ReadRest(thread), left);
}

void TestGuiBridge::readLineWakesOnInput()
{
    ClearAbortRequest();
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    char line[32] = {};
    QElapsedTimer sinceInput;
    qint64 latency = -1;
    std::thread reader([&] {
        QVERIFY(thread.ConsoleReadLine(line, sizeof line));
        latency = sinceInput.elapsed();
    });
    QThread::msleep(250);
    sinceInput.start();
    thread.AddConsoleInput(QStringLiteral("typed\n"));
    reader.join();
    QCOMPARE(QByteArray(line), QByteArray("typed\n"));
    QVERIFY2(latency < ScaledMs(50), qPrintable(QString::number(latency)));
}

void TestGuiBridge::readLineGivesUpOnStop()
{
    ClearAbortRequest();
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    char line[32] = {'x'};
    bool gotLine = true;
    QElapsedTimer sinceStop;
    qint64 latency = -1;
    std::thread reader([&] {
        gotLine = thread.ConsoleReadLine(line, sizeof line);
        latency = sinceStop.elapsed();
    });
    QThread::msleep(250);
    sinceStop.start();
    RequestAbort();
    reader.join();
    ClearAbortRequest();
    QVERIFY(!gotLine);
    QCOMPARE(line[0], '\0');
    QVERIFY2(latency <= ScaledMs(150), qPrintable(QString::number(latency)));
}

void TestGuiBridge::readStoresAtMostSizeMinusOne()
{
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    thread.AddConsoleInput(QStringLiteral("abcdef\n"));
    thread.EndConsoleInput();
    char line[4];
    QVERIFY(thread.ConsoleReadLine(line, sizeof line));
    QCOMPARE(QByteArray(line), QByteArray("abc"));
    char bytes[2];
    QCOMPARE(thread.ConsoleRead(bytes, 2), 2);
    QCOMPARE(QByteArray(bytes, 2), QByteArray("de"));
    QVERIFY(thread.ConsoleHasInput());
    QCOMPARE(ReadRest(thread).size(), 0 + 2); // "f\n" is all that is left
}

void TestGuiBridge::readLineLeavesTinyBuffersIntact_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("buffer"); // what the buffer holds afterwards
    QTest::newRow("no room") << 0 << QByteArray("##");
    QTest::newRow("room for the terminator only") << 1 << QByteArray("\0#", 2);
    QTest::newRow("one byte") << 2 << QByteArray("a\0", 2);
}

// The bytes behind the given size stay untouched, and nothing is taken that the
// buffer cannot hold.
void TestGuiBridge::readLineLeavesTinyBuffersIntact()
{
    QFETCH(int, size);
    QFETCH(QByteArray, buffer);
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    thread.AddConsoleInput(QStringLiteral("abc\n"));
    thread.EndConsoleInput();
    char bytes[2] = {'#', '#'};
    QCOMPARE(thread.ConsoleReadLine(bytes, size), size == 2);
    QCOMPARE(QByteArray(bytes, 2), buffer);
    QCOMPARE(ReadRest(thread), QStringLiteral("abc\n").mid(qMax(0, size - 1)));
}

QTEST_MAIN(TestGuiBridge)
#include "tst_guibridge.moc"
