/*
 * Finds the 0-based editor line that an interpreter error message points at, by matching the
 * message against regular expressions anchored at its start. Both functions first drop an "ERROR:
 * " prefix. locateErrorInScript tries the run-time form first, which must also quote that line's
 * trimmed text, and only then the syntax form, which must name the script's first line.
 * locateErrorInFile accepts only the run-time form whose chunk name starts with "@", and returns
 * the file name with the line.
 */
#include "errorlocation.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QLatin1String ErrorPrefix("ERROR: ");
const QLatin1String CutMark("...");

// 1-based line number of a message, or 0 when it does not parse.
int lineNumber(const QString &digits)
{
    bool ok = false;
    const int number = digits.toInt(&ok);
    return ok ? number : 0;
}

// The chunk identifier of a script is its first line, cut and marked when it is long
// or more lines follow.
bool namesScript(const QString &identifier, const QString &firstLine)
{
    if (identifier == firstLine)
        return true;
    // A cut identifier ends in "..."; with that mark chopped off, what is left must begin the
    // first line, so "local x = 1..." names a script whose first line is "local x = 1 + f(y)".
    return identifier.endsWith(CutMark) && firstLine.startsWith(identifier.chopped(CutMark.size()));
}

} // namespace

std::optional<ErrorLocation> locateErrorInScript(const QString &message, const QString &script,
                                                 bool scriptWasRun)
{
    const QString text = message.startsWith(ErrorPrefix) ? message.mid(ErrorPrefix.size()) : message;
    const QStringList lines = script.split(QLatin1Char('\n'));

    // The lazy capture grows until ` LINE n: ` can follow, so a quote or bracket inside the quoted
    // line does not end it early.
    static const QRegularExpression runTime(QStringLiteral("^\\[\"(.*?)\"\\] LINE (\\d+): "));
    const QRegularExpressionMatch failing = runTime.match(text);
    if (failing.hasMatch()) {
        const int number = lineNumber(failing.captured(2));
        if (number < 1 || number > lines.size() || lines.at(number - 1).trimmed() != failing.captured(1))
            return std::nullopt;
        return ErrorLocation{number - 1, text};
    }

    static const QRegularExpression syntax(QStringLiteral("^\\[string \"(.*?)\"\\]:LINE (\\d+): "));
    const QRegularExpressionMatch parsing = syntax.match(text);
    // split always returns at least one part, so lines.first() exists even for an empty script.
    if (!parsing.hasMatch() || !scriptWasRun || !namesScript(parsing.captured(1), lines.first()))
        return std::nullopt;
    const int number = lineNumber(parsing.captured(2));
    if (number < 1 || number > lines.size())
        return std::nullopt;
    return ErrorLocation{number - 1, text};
}

std::optional<FileErrorLocation> locateErrorInFile(const QString &message)
{
    const QString text = message.startsWith(ErrorPrefix) ? message.mid(ErrorPrefix.size()) : message;
    static const QRegularExpression inFile(QStringLiteral("^\\[\"@(.*?)\"\\] LINE (\\d+): "));
    const QRegularExpressionMatch failing = inFile.match(text);
    // A message that does not match gives 0, as do digits that fail to parse, and both end in
    // nullopt below.
    const int number = failing.hasMatch() ? lineNumber(failing.captured(2)) : 0;
    if (number < 1)
        return std::nullopt;
    return FileErrorLocation{failing.captured(1), ErrorLocation{number - 1, text}};
}
