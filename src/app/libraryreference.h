#pragma once

#include "luacompletion.h"

#include <QHash>
#include <QString>
#include <QStringList>

// One heading of the library reference: a function, method or property.
struct ReferenceEntry
{
    QString signature; // the heading as shown, "gfx.draw_circle(x, y, r)"
    QString summary;   // first clause of the text below it, "draws the outline ..."
    QString page;      // "gfx.html"
    QString anchor;    // "draw_circle"
};

// What the editor knows of the library: the module and method names from the
// modules' registration lists, the signatures and summaries from the headings of the
// reference pages, so that no argument list is written twice by hand.
class LibraryReference
{
public:
    // Reads "<module>.html" of each module from the first of the folders that has it;
    // a page found nowhere gives its names without call tips.
    explicit LibraryReference(const QStringList &documentFolders);

    // Entries by qualified name: "gfx.draw_circle", "diagram:save_img", "sys.time".
    const QHash<QString, ReferenceEntry> &entries() const { return entryList; }

    // The help address of a module, of a name in entries() or of a standard-library
    // name: "gfx.html#draw_circle", "gfx.html", "lua_standard.html#string.format";
    // empty for anything else.
    QString helpPage(const QString &qualifiedName) const;

    // The page of the standard library's names, made from the list the editor
    // completes from rather than kept as a file.
    static constexpr const char *StandardLibraryPage = "lua_standard.html";
    static QString standardLibraryHtml();

    // The standard library, the modules, their objects and all call tips.
    CompletionCatalog completionCatalog() const;

private:
    void readPage(const QString &path, const QString &module);

    QHash<QString, ReferenceEntry> entryList;
};
