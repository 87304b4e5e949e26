// The library reference under doc/ must not drift from the library: every example
// runs in the window's own engine and must print exactly the output the page shows
// after it; every page is reachable from func_doc.html and every link resolves; and
// every function, property and object method that the modules hand to scripts has
// its anchor and an example on its module's page.

#include "capturedstreams.h"
#include "interpreter.h"
#include "luathread.h"
#include "modules.h"
#include "moduleobject.h"
#include "referencepages.h"
#include "timescale.h"
#include "windowmain.h"

#include <QDir>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <lua.h>

#include <memory>

namespace {

const QString referenceDir = QStringLiteral(REFERENCE_DIR);
const QString indexPage = QStringLiteral("func_doc.html");

// "module.name" for every function and property of every module object, found
// through the globals and the module metatables as a script would meet them.
QStringList ModuleMemberNames()
{
    QStringList names;
    lua_State *L = CreateInterpreter();
    RegisterModules(L);
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        if (lua_istable(L, -1) && lua_getmetatable(L, -1)) {
            lua_getfield(L, -1, "table_name");
            lua_getfield(L, -2, "prop_list");
            if (lua_isstring(L, -2) && lua_islightuserdata(L, -1)) {
                const QString module = QString::fromLatin1(lua_tostring(L, -2));
                const auto *property = static_cast<const PropertyListEntry *>(lua_touserdata(L, -1));
                for (; property->name != nullptr; ++property)
                    names << module + '.' + QString::fromLatin1(property->name);
                lua_pushnil(L);
                while (lua_next(L, -5) != 0) {
                    names << module + '.' + QString::fromLatin1(lua_tostring(L, -2));
                    lua_pop(L, 1);
                }
            }
            lua_pop(L, 3);
        }
        lua_pop(L, 1);
    }
    lua_close(L);
    return names;
}

// Where a name is documented, and how an example that uses it reads.
struct NameUse
{
    QString page;
    QString anchor;
    QStringList spellings; // any one of these in an example counts as a use
};

NameUse UseOf(const QString &name)
{
    const QString owner = name.section('.', 0, 0);
    const QString member = name.section('.', 1);
    if (owner == QLatin1String("diagram") || owner == QLatin1String("curve")) {
        // Object members: methods are called with a colon, fields read with a dot.
        return {QStringLiteral("dia.html"), name, {':' + member + '(', '.' + member}};
    }
    return {owner + QStringLiteral(".html"), member,
            {name, owner + QStringLiteral("[\"") + member + QStringLiteral("\"]")}};
}

// The files an example saves: the literal names in its save_* calls.
QStringList SavedFiles(const QString &code)
{
    static const QRegularExpression save(QStringLiteral("save_\\w+\\(\"([^\"]+)\""));
    QStringList files;
    QRegularExpressionMatchIterator calls = save.globalMatch(code);
    while (calls.hasNext())
        files << calls.next().captured(1);
    return files;
}

} // namespace

class TestReferenceExamples : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageMarkup_data();
    void pageMarkup();
    void example_data();
    void example();
    void linksResolve();
    void everyPageReachable();
    void everyNameDocumented_data();
    void everyNameDocumented();

private:
    // Runs `code` as the Run action does, in a freshly reset interpreter, and returns
    // what the console would show: the standard output, then any error line.
    QString Run(const QString &code);
    const ReferencePage *Page(const QString &fileName) const;

    QList<ReferencePage> pages;
    // Examples that save files write them here, not into the source tree.
    QTemporaryDir workingDir;
    QString previousDir;
    std::unique_ptr<WindowMain> window;
    std::unique_ptr<CapturedStreams> streams;
};

void TestReferenceExamples::initTestCase()
{
    pages = ReadReferencePages(referenceDir);
    QVERIFY2(Page(indexPage) != nullptr, qPrintable(referenceDir));
    QVERIFY(workingDir.isValid());
    previousDir = QDir::currentPath();
    QDir::setCurrent(workingDir.path());
    window = std::make_unique<WindowMain>();
    // Taken over from the console that the window put in place.
    streams = std::make_unique<CapturedStreams>();
}

void TestReferenceExamples::cleanupTestCase()
{
    streams.reset();
    window.reset();
    QDir::setCurrent(previousDir);
}

const ReferencePage *TestReferenceExamples::Page(const QString &fileName) const
{
    for (const ReferencePage &page : pages) {
        if (page.fileName() == fileName)
            return &page;
    }
    return nullptr;
}

QString TestReferenceExamples::Run(const QString &code)
{
    LuaThread *thread = window->scriptThread();
    thread->ResetLua();
    streams->takeOut();
    streams->takeErr();
    // Queued behind the script's GUI requests, so the views have carried them out.
    QEventLoop loop;
    connect(thread, &LuaThread::LuaStopped, &loop, &QEventLoop::quit);
    QTimer::singleShot(ScaledMs(10000), &loop, [&loop] { loop.exit(1); });
    thread->ExecuteCode(code.toUtf8());
    const bool stopped = loop.exec() == 0;
    if (!stopped)
        thread->RequestStop();
    thread->WaitForRunEnd();
    const QString shown = QString::fromStdString(streams->takeOut() + streams->takeErr());
    return stopped ? shown : shown + QStringLiteral("(still running after 10 s)");
}

void TestReferenceExamples::pageMarkup_data()
{
    QTest::addColumn<QStringList>("problems");
    for (const ReferencePage &page : pages)
        QTest::newRow(qPrintable(page.fileName())) << page.problems();
}

void TestReferenceExamples::pageMarkup()
{
    QFETCH(QStringList, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TestReferenceExamples::example_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("output");
    int count = 0;
    for (const ReferencePage &page : pages) {
        for (const ReferenceExample &example : page.examples()) {
            QTest::newRow(qPrintable(QStringLiteral("%1:%2").arg(page.fileName()).arg(example.line)))
                << example.code << example.output;
            ++count;
        }
    }
    QVERIFY2(count > 0, "no examples found");
}

void TestReferenceExamples::example()
{
    QFETCH(QString, code);
    QFETCH(QString, output);
    QDir folder(workingDir.path());
    for (const QString &file : folder.entryList(QDir::Files))
        QVERIFY(folder.remove(file));
    QString shown = Run(code);
    // The page shows lines; the console ends the last one with a line break.
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    QCOMPARE(shown, output);
    // A file name the view cannot write (an unknown image extension, say) is dropped
    // without a word, so the page could show a save that saves nothing.
    for (const QString &file : SavedFiles(code))
        QVERIFY2(QFileInfo(folder.filePath(file)).size() > 0, qPrintable(file + " was not written"));
}

void TestReferenceExamples::linksResolve()
{
    QStringList broken;
    for (const ReferencePage &page : pages) {
        for (const QString &link : page.links()) {
            if (link.startsWith(QLatin1String("http://")) || link.startsWith(QLatin1String("https://")))
                continue;
            const QString file = link.section('#', 0, 0);
            const QString anchor = link.section('#', 1);
            const ReferencePage *target = file.isEmpty() ? &page : Page(file);
            // The stylesheet is the one file beside the pages that is not a page.
            const bool found = target != nullptr
                ? anchor.isEmpty() || target->anchors().contains(anchor)
                : anchor.isEmpty() && QFileInfo::exists(QDir(referenceDir).filePath(file));
            if (!found)
                broken << page.fileName() + QStringLiteral(": ") + link;
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
}

void TestReferenceExamples::everyPageReachable()
{
    QSet<QString> reached{indexPage};
    QStringList pending{indexPage};
    while (!pending.isEmpty()) {
        const ReferencePage *page = Page(pending.takeFirst());
        if (page == nullptr)
            continue;
        for (const QString &link : page->links()) {
            const QString file = link.section('#', 0, 0);
            if (!file.isEmpty() && !reached.contains(file)) {
                reached.insert(file);
                pending << file;
            }
        }
    }
    QStringList unreachable;
    for (const ReferencePage &page : pages) {
        if (!reached.contains(page.fileName()))
            unreachable << page.fileName();
    }
    QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(' ')));
}

void TestReferenceExamples::everyNameDocumented_data()
{
    QTest::addColumn<QString>("name");
    QStringList names = ModuleMemberNames();
    // The diagram and curve objects exist only once made; the script lists their keys.
    const QString objectKeys = Run(QStringLiteral(
        "local d = dia.new('reference names')\n"
        "local c = d:new_curve('c')\n"
        "for key in pairs(d) do print('diagram.' .. key) end\n"
        "for key in pairs(c) do print('curve.' .. key) end\n"
        "d:delete()\n"));
    names << objectKeys.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(names.contains(QStringLiteral("crc.polynom8")), qPrintable(names.join(' ')));
    QVERIFY2(names.contains(QStringLiteral("curve.set_data")), qPrintable(objectKeys));
    names.sort();
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void TestReferenceExamples::everyNameDocumented()
{
    QFETCH(QString, name);
    const NameUse use = UseOf(name);
    const ReferencePage *page = Page(use.page);
    QVERIFY2(page != nullptr, qPrintable(use.page + QStringLiteral(" is missing")));
    QVERIFY2(page->anchors().contains(use.anchor),
             qPrintable(use.page + QStringLiteral(" has no anchor ") + use.anchor));
    bool used = false;
    for (const ReferenceExample &example : page->examples()) {
        for (const QString &spelling : use.spellings)
            used = used || example.code.contains(spelling);
    }
    QVERIFY2(used, qPrintable(use.page + QStringLiteral(" has no example that uses ") + name));
}

QTEST_MAIN(TestReferenceExamples)
#include "tst_referenceexamples.moc"
