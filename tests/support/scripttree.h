#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Folders of Lua files for the Find in files tests and benchmark.

// Writes the bytes to `relative` below `root`, making the folders on the way.
inline bool WriteTreeFile(const QString &root, const QString &relative, const QByteArray &bytes)
{
    const QString path = root + QLatin1Char('/') + relative;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A few scripts that hold "alpha" in several cases, beside what a search leaves out: a
// text file, a hidden folder and a link back to the root.
//   a.lua             local Alpha = 1 / print(alpha) / -- ALPHA beta
//   crlf.lua          one / two alpha (CR LF line ends)
//   latin1.lua        café = 1 (8-bit text)
//   notes.txt         alpha
//   .hidden/h.lua     alpha
//   loop              link to the root
//   sub/b.lua         x = 'alpha'
//   sub/deeper/c.lua  return alphabet
inline bool WriteSearchFixture(const QString &root)
{
    return WriteTreeFile(root, QStringLiteral("a.lua"), "local Alpha = 1\nprint(alpha)\n-- ALPHA beta\n")
        && WriteTreeFile(root, QStringLiteral("crlf.lua"), "one\r\ntwo alpha\r\n")
        && WriteTreeFile(root, QStringLiteral("latin1.lua"), "caf\xe9 = 1\n")
        && WriteTreeFile(root, QStringLiteral("notes.txt"), "alpha\n")
        && WriteTreeFile(root, QStringLiteral(".hidden/h.lua"), "alpha\n")
        && QFile::link(root, root + QStringLiteral("/loop"))
        && WriteTreeFile(root, QStringLiteral("sub/b.lua"), "x = 'alpha'\n")
        && WriteTreeFile(root, QStringLiteral("sub/deeper/c.lua"), "return alphabet\n");
}

// `count` scripts of 12 lines over nested folders; script i holds "needle" on i % 4
// of its lines. Returns the number of lines that hold it, or -1 when a write failed.
inline int WriteGeneratedTree(const QString &root, int count)
{
    int needles = 0;
    for (int i = 0; i < count; ++i) {
        QByteArray text;
        for (int line = 0; line < 12; ++line) {
            const bool needle = line % 3 == 1 && line / 3 < i % 4;
            text += needle ? "found = needle(" : "local value = math.max(";
            text += QByteArray::number(i * 12 + line) + ")\n";
            needles += needle ? 1 : 0;
        }
        const QString path = QStringLiteral("part%1/group%2/script%3.lua").arg(i % 10).arg(i % 7).arg(i);
        if (!WriteTreeFile(root, path, text))
            return -1;
    }
    return needles;
}
