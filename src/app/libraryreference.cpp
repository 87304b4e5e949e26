#include "libraryreference.h"

#include "modules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace {

QString plainText(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

// "Draws the outline of a circle. It lies ..." gives "draws the outline of a circle";
// a call tip keeps one line, so the first clause of a long sentence is enough.
QString firstClause(const QString &text)
{
    static const QRegularExpression clauseEnd(QStringLiteral("[.;:] "));
    QString sentence = text;
    const int end = sentence.indexOf(clauseEnd);
    if (end >= 0)
        sentence.truncate(end);
    if (sentence.endsWith(QLatin1Char('.')))
        sentence.chop(1);
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toLower();
    return sentence;
}

} // namespace

LibraryReference::LibraryReference(const QStringList &documentFolders)
{
    for (const ModuleMembers &module : LibraryModuleMembers()) {
        const QString fileName = module.name + QLatin1String(".html");
        for (const QString &folder : documentFolders) {
            const QString path = QDir(folder).filePath(fileName);
            if (QFile::exists(path)) {
                readPage(path, module.name);
                break;
            }
        }
    }
}

void LibraryReference::readPage(const QString &path, const QString &module)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString html = QString::fromUtf8(file.readAll());
    // The pages are our own: every entry is a heading that starts with its anchor,
    // followed by a paragraph (tests/doc checks the pages).
    static const QRegularExpression heading(
        QStringLiteral("<h2><a name=\"([^\"]+)\"></a>(.*?)</h2>\\s*<p>(.*?)</p>"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString fileName = QFileInfo(path).fileName();
    for (auto match = heading.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch entry = match.next();
        const QString anchor = entry.captured(1);
        const QString signature = plainText(entry.captured(2));
        const bool method = signature.contains(QLatin1Char(':'));
        const QString name = anchor.contains(QLatin1Char('.'))
            ? (method ? QString(anchor).replace(QLatin1Char('.'), QLatin1Char(':')) : anchor)
            : module + QLatin1Char('.') + anchor;
        entryList.insert(name, {signature, firstClause(plainText(entry.captured(3))), fileName, anchor});
    }
}

QString LibraryReference::helpPage(const QString &qualifiedName) const
{
    const auto entry = entryList.constFind(qualifiedName);
    if (entry != entryList.constEnd())
        return entry->page + QLatin1Char('#') + entry->anchor;
    for (const ModuleMembers &module : LibraryModuleMembers()) {
        if (module.name == qualifiedName)
            return module.name + QLatin1String(".html");
    }
    return {};
}

CompletionCatalog LibraryReference::completionCatalog() const
{
    CompletionCatalog catalog;
    catalog.addStandardLibrary();
    for (const ModuleMembers &module : LibraryModuleMembers())
        catalog.addTable(module.name, module.functions + module.properties);
    for (const ObjectMembers &object : LibraryObjectMembers())
        catalog.objects.append({object.kind, object.constructor, object.methods});
    for (auto entry = entryList.constBegin(); entry != entryList.constEnd(); ++entry) {
        if (entry->signature.contains(QLatin1Char('(')))
            catalog.tips.insert(entry.key(), entry->signature + QLatin1String("  ") + entry->summary);
    }
    return catalog;
}
