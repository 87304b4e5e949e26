// Runs every fixture under lua/ in a fresh interpreter; a fixture passes when it
// runs to its end, so its asserts are the checks.

#include "filecontents.h"
#include "luafixtures.h"
#include "luarunner.h"

#include <QDir>
#include <QtTest>

class TestLibraryScripts : public QObject
{
    Q_OBJECT

private slots:
    void fixture_data();
    void fixture();
};

void TestLibraryScripts::fixture_data()
{
    AddLuaFixtureRows(QStringLiteral(LIBRARY_FIXTURE_DIR));
}

void TestLibraryScripts::fixture()
{
    QFETCH(QString, path);
    const QByteArray helpers = FileContents(QStringLiteral(LIBRARY_HELPERS));
    const QByteArray script = FileContents(path);
    QVERIFY(!helpers.isEmpty());
    QVERIFY(!script.isEmpty());
    LuaRunner runner;
    const QString helperError = runner.Run(helpers);
    QVERIFY2(helperError.isNull(), qPrintable(helperError));
    const QString error = runner.Run(script);
    QVERIFY2(error.isNull(), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestLibraryScripts)
#include "tst_libraryscripts.moc"
