// Runs every fixture under lua/ in a fresh interpreter; a fixture passes when it
// runs to its end, so its asserts are the checks.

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
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(LIBRARY_FIXTURE_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*.lua")}, QDir::Files, QDir::Name);
    QVERIFY2(!files.isEmpty(), "no fixtures found");
    for (const QString &file : files)
        QTest::newRow(file.toLatin1().constData()) << dir.filePath(file);
}

void TestLibraryScripts::fixture()
{
    QFETCH(QString, path);
    const QByteArray helpers = ReadFile(QStringLiteral(LIBRARY_HELPERS));
    const QByteArray script = ReadFile(path);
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
