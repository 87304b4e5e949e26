/*
 * Picks the editor's font family from a list of installed Latin families, so the choice can be
 * tested with a made-up list. Candidates are first narrowed to fixed-pitch families listing the
 * exact point size, then searched by name; the resulting font is always asked for as fixed pitch
 * with a typewriter hint.
 */
#include "editorfont.h"

#include <QFontDatabase>

#include <algorithm>

namespace {

QList<FontCandidate> usableCandidates(const QList<FontCandidate> &candidates, int pointSize)
{
    QList<FontCandidate> usable;
    for (const FontCandidate &candidate : candidates) {
        // Exact size match: a family listing 9 and 11 is left out at size 10.
        if (candidate.fixedPitch && candidate.pointSizes.contains(pointSize))
            usable.append(candidate);
    }
    return usable;
}

const FontCandidate *firstNamedLike(const QList<FontCandidate> &candidates, const QString &word)
{
    const auto found = std::find_if(candidates.begin(), candidates.end(), [&](const FontCandidate &c) {
        // Substring in any case, so "COURIER" inside a longer family name matches.
        return c.family.contains(word, Qt::CaseInsensitive);
    });
    return found == candidates.end() ? nullptr : &*found;
}

} // namespace

QList<FontCandidate> latinFontCandidates()
{
    QFontDatabase database;
    QList<FontCandidate> candidates;
    for (const QString &family : database.families(QFontDatabase::Latin))
        candidates.append({family, database.isFixedPitch(family), database.pointSizes(family)});
    return candidates;
}

QString pickEditorFamily(const QList<FontCandidate> &candidates, int pointSize)
{
    const QList<FontCandidate> usable = usableCandidates(candidates, pointSize);
    for (const char *word : {"monospace", "courier"}) {
        if (const FontCandidate *match = firstNamedLike(usable, QString::fromLatin1(word)))
            return match->family;
    }
    if (!usable.isEmpty())
        return usable.first().family;
    // Returned without checking that Courier exists; the TypeWriter hint set later guides the font
    // matcher.
    return QStringLiteral("Courier");
}

QFont chooseEditorFont(int pointSize, const QList<FontCandidate> &candidates)
{
    QFont font(pickEditorFamily(candidates, pointSize));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(pointSize);
    font.setFixedPitch(true);
    return font;
}

QFont chooseEditorFont(int pointSize)
{
    return chooseEditorFont(pointSize, latinFontCandidates());
}
