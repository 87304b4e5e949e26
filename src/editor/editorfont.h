#pragma once

#include <QFont>
#include <QList>
#include <QString>

// What the font choice needs to know about one installed font family.
struct FontCandidate
{
    QString family;
    bool fixedPitch = false;
    QList<int> pointSizes;
};

// The Latin font families of the font database, in its order.
QList<FontCandidate> latinFontCandidates();

// The family the editor uses at pointSize: among the fixed-pitch candidates that offer
// that size, the first named like "monospace", else the first named like "courier",
// else the first; "Courier" when none qualifies.
QString pickEditorFamily(const QList<FontCandidate> &candidates, int pointSize);

QFont chooseEditorFont(int pointSize, const QList<FontCandidate> &candidates);
QFont chooseEditorFont(int pointSize);
