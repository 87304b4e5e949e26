/*
 * Builds the editor's picture of the library. For each registered module, the first
 * "<module>.html" found among the document folders is read. Its heading-and-paragraph entries are
 * taken out by one regular expression and stored by qualified name. helpPage resolves a name to a
 * page and anchor, falling back to module pages and then the standard-name table.
 * standardLibraryHtml writes a page from that table in the same heading form, and
 * completionCatalog merges the module names, objects and call tips.
 */
#include "libraryreference.h"

#include "modules.h"
#include "standardlibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace {

QString plainText(const QString &html)
{
    // HTML becomes plain text with each run of whitespace collapsed to one space, so a heading
    // spread over several lines reads as one line.
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

// "Draws the outline of a circle. It lies ..." gives "draws the outline of a circle";
// a call tip keeps one line, so the first clause of a long sentence is enough.
QString firstClause(const QString &text)
{
    // A clause ends at ".", ";" or ":" followed by a space: "Draws a line; see also x." is cut to
    // "Draws a line" and then lower-cased.
    static const QRegularExpression clauseEnd(QStringLiteral("[.;:] "));
    QString sentence = text;
    const int end = sentence.indexOf(clauseEnd);
    if (end >= 0)
        sentence.truncate(end);
    // A text of one sentence has no space after its final period, so the period is dropped here:
    // "Returns the time." becomes "returns the time".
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
            // The first folder in the list that has the page wins; the break skips the rest.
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
    // A page that cannot be opened adds no entries; the module still completes by its names.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString html = QString::fromUtf8(file.readAll());
    // The pages are our own: every entry is a heading that starts with its anchor,
    // followed by a paragraph (tests/doc checks the pages).
    static const QRegularExpression heading(
        QStringLiteral("<h2><a name=\"([^\"]+)\"></a>(.*?)</h2>\\s*<p>(.*?)</p>"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString fileName = QFileInfo(path).fileName();
    // The lazy captures keep each match within one heading and its first paragraph.
    for (auto match = heading.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch entry = match.next();
        const QString anchor = entry.captured(1);
        const QString signature = plainText(entry.captured(2));
        const bool method = signature.contains(QLatin1Char(':'));
        // An anchor with a dot is already qualified; for a method, every dot becomes ":", so
        // anchor "diagram.save_img" under the heading "diagram:save_img(file)" gives
        // "diagram:save_img". An anchor without a dot gets the module in front: "draw_circle" in
        // gfx gives "gfx.draw_circle".
        const QString name = anchor.contains(QLatin1Char('.'))
            ? (method ? QString(anchor).replace(QLatin1Char('.'), QLatin1Char(':')) : anchor)
            : module + QLatin1Char('.') + anchor;
        // insert() replaces an entry of the same name, so a later heading with a name already seen
        // wins.
        entryList.insert(name, {signature, firstClause(plainText(entry.captured(3))), fileName, anchor});
    }
}

QString LibraryReference::helpPage(const QString &qualifiedName) const
{
    // Lookup order: reference entries first, then module names, then standard-library names.
    const auto entry = entryList.constFind(qualifiedName);
    if (entry != entryList.constEnd())
        return entry->page + QLatin1Char('#') + entry->anchor;
    for (const ModuleMembers &module : LibraryModuleMembers()) {
        if (module.name == qualifiedName)
            return module.name + QLatin1String(".html");
    }
    // The table ends at the first entry whose name is null.
    for (const StandardName *entry = standardNames; entry->name; ++entry) {
        if (qualifiedName == QLatin1String(entry->name))
            return QLatin1String(StandardLibraryPage) + QLatin1Char('#') + qualifiedName;
    }
    return {};
}

QString LibraryReference::standardLibraryHtml()
{
    QString html = QStringLiteral(
        "<html><head><title>Lua standard library</title>"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"reference.css\"></head><body>"
        "<p><a href=\"func_doc.html\">Reference</a></p><h1>Lua standard library</h1>"
        "<p>The functions and values every script has, in one line each. The Lua 5.1 "
        "manual describes them in full.</p>");
    QString table;
    for (const StandardName *entry = standardNames; entry->name; ++entry) {
        const QString name = QLatin1String(entry->name);
        const int dot = name.indexOf(QLatin1Char('.'));
        // Names without a dot go under "basic functions". A new section heading starts whenever
        // the owner changes, so a table is grouped only where its names stand next to each other
        // in the list.
        const QString owner = dot < 0 ? QStringLiteral("basic functions") : name.left(dot);
        if (owner != table) {
            table = owner;
            html += QStringLiteral("<h1>%1</h1>").arg(table.toHtmlEscaped());
        }
        // A null argument list or summary is written as empty.
        const QString signature = name + QLatin1String(entry->arguments ? entry->arguments : "");
        // The same heading form readPage parses. The anchor is the full name, such as
        // "string.format", which is what helpPage puts after StandardLibraryPage and "#".
        html += QStringLiteral("<h2><a name=\"%1\"></a>%2</h2><p>%3</p>")
                    .arg(name.toHtmlEscaped(), signature.toHtmlEscaped(),
                         QString::fromUtf8(entry->summary ? entry->summary : "").toHtmlEscaped());
    }
    return html + QStringLiteral("</body></html>");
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
        // Only entries whose signature has "(" get a tip, so properties have none; a tip is the
        // signature, two spaces, then the summary.
        if (entry->signature.contains(QLatin1Char('(')))
            catalog.tips.insert(entry.key(), entry->signature + QLatin1String("  ") + entry->summary);
    }
    return catalog;
}
