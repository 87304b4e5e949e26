#include "referencepages.h"

#include "filecontents.h"

#include <QDir>
#include <QRegularExpression>

namespace {

int LineAt(const QString &text, int offset)
{
    return text.leftRef(offset).count(QLatin1Char('\n')) + 1;
}

QStringList Captures(const QString &html, const QRegularExpression &pattern)
{
    QStringList found;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(html);
    while (matches.hasNext())
        found << matches.next().captured(1);
    return found;
}

} // namespace

ReferencePage::ReferencePage(const QString &path)
    : name(QFileInfo(path).fileName())
{
    const QString html = QString::fromUtf8(FileContents(path));
    if (html.isEmpty()) {
        problemList << QStringLiteral("can not read the page");
        return;
    }
    readExamples(html);
    anchorList = Captures(html, QRegularExpression(QStringLiteral("<a name=\"([^\"]*)\"")));
    linkList = Captures(html, QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")));
}

void ReferencePage::readExamples(const QString &html)
{
    static const QRegularExpression example(
        QStringLiteral("<pre class=\"example\">(.*?)</pre>(\\s*<pre class=\"output\">(.*?)</pre>)?"),
        QRegularExpression::DotMatchesEverythingOption);
    int outputs = 0;
    QRegularExpressionMatchIterator matches = example.globalMatch(html);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        ReferenceExample entry;
        entry.line = LineAt(html, match.capturedStart());
        entry.code = decodedBlock(match.captured(1), entry.line);
        if (match.capturedLength(2) > 0) {
            entry.output = decodedBlock(match.captured(3), entry.line);
            ++outputs;
        }
        // The browser drops a line break right after <pre>, the interpreter does
        // not: line numbers in the page's error messages would be off by one.
        if (entry.code.startsWith(QLatin1Char('\n')))
            problemList << QStringLiteral("line %1: example starts with a line break").arg(entry.line);
        exampleList << entry;
    }
    // A misspelt class or an output block that follows no example would otherwise
    // drop out of the test unseen: every <pre> is one of the two kinds.
    if (html.count(QStringLiteral("<pre")) != exampleList.size() + outputs)
        problemList << QStringLiteral("a <pre> block that is neither an example nor the output after one");
}

// Example blocks hold text only: a tag would show differently in the browser than
// in the test, so it is a problem, as is any entity beyond the four that text needs.
QString ReferencePage::decodedBlock(const QString &block, int line)
{
    if (block.contains(QLatin1Char('<')))
        problemList << QStringLiteral("line %1: markup inside an example or output block").arg(line);
    static const QRegularExpression entity(QStringLiteral("&[^;\\s]*;"));
    static const QStringList known = {"&lt;", "&gt;", "&amp;", "&quot;"};
    QRegularExpressionMatchIterator entities = entity.globalMatch(block);
    while (entities.hasNext()) {
        const QString found = entities.next().captured();
        if (!known.contains(found))
            problemList << QStringLiteral("line %1: entity %2 in an example").arg(line).arg(found);
    }
    QString text = block;
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

QList<ReferencePage> ReadReferencePages(const QString &folder)
{
    QList<ReferencePage> pages;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files)
        pages << ReferencePage(file.filePath());
    return pages;
}
