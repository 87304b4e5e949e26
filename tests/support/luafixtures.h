#pragma once

#include <QDir>
#include <QtTest>

// Makes each *.lua file of a folder one row of a data-driven test, named after the
// file and carrying its path in the column "path". An empty folder fails the test.
inline void AddLuaFixtureRows(const QString &folderPath)
{
    QTest::addColumn<QString>("path");
    const QDir folder(folderPath);
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.lua")}, QDir::Files, QDir::Name);
    QVERIFY2(!files.isEmpty(), qPrintable(QStringLiteral("no fixtures in ") + folderPath));
    for (const QFileInfo &file : files)
        QTest::newRow(qPrintable(file.completeBaseName())) << file.filePath();
}
