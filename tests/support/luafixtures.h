#pragma once

#include <QDir>
#include <QtTest>

// The *.lua files of a folder, by name. An empty folder fails the test.
inline QFileInfoList LuaFixtureFiles(const QString &folderPath)
{
    const QFileInfoList files = QDir(folderPath).entryInfoList({QStringLiteral("*.lua")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("no fixtures in ") + folderPath), __FILE__, __LINE__);
    return files;
}

// Makes each *.lua file of a folder one row of a data-driven test, named after the
// file and carrying its path in the column "path".
inline void AddLuaFixtureRows(const QString &folderPath)
{
    QTest::addColumn<QString>("path");
    for (const QFileInfo &file : LuaFixtureFiles(folderPath))
        QTest::newRow(qPrintable(file.completeBaseName())) << file.filePath();
}
