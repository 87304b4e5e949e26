/*
 * Turns the sampled stacks of a ScriptProfile into what a host shows: rows per function, shares
 * per line of the run's own text, frame names, folded-stack text and a summary line. Every view
 * walks `stacks`, whose frames run innermost first and whose `function` fields index `functions`.
 * Within one stack, a function or line adds to `total` once however often it recurs, and to `own`
 * only from the innermost frame that counts. The helpers in the unnamed namespace only format
 * text.
 */
#include "scriptprofile.h"

#include <algorithm>
#include <set>

namespace {

// The folded format splits a line at ";" between frames and at its last space before
// the count; a frame keeps its spaces but no ";" or line break.
QString FoldedFrame(QString text)
{
    // A ";" inside a name would split one frame into two, so it becomes ","; a line break would
    // end the stack's line early, so it becomes a space.
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

// "1 240": groups of three digits, as the tool tips and the page write counts.
QString GroupedCount(int count)
{
    QString digits = QString::number(count);
    // Spaces go in from the right every three digits: 1240 gives "1 240", and 1234567 gives "1234
    // 567" and then "1 234 567".
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return digits;
}

} // namespace

double SharePercent(int part, int samples)
{
    return samples > 0 ? 100.0 * part / samples : 0.0;
}

double ScriptProfile::Rate() const
{
    // For example, 1240 samples over 1.24 s give 1000 per second.
    return seconds > 0 ? samples / seconds : 0.0;
}

std::vector<ProfileFunctionRow> ScriptProfile::FunctionRows() const
{
    // There is one row per function, in index order, so rows[i] is function i until the erase
    // below reorders them.
    std::vector<ProfileFunctionRow> rows(functions.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].function = int(i);
    std::set<int> seen;
    for (const ProfileStack &stack : stacks) {
        if (stack.frames.empty())
            continue;
        rows[stack.frames.front().function].samples.own += stack.count;
        seen.clear();
        for (const ProfileFrame &frame : stack.frames)
            if (seen.insert(frame.function).second)
                rows[frame.function].samples.total += stack.count;
    }
    // Functions that are listed but lie in no stack have total 0 and are dropped.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const ProfileFunctionRow &row) { return row.samples.total == 0; }),
               rows.end());
    std::sort(rows.begin(), rows.end(), [this](const ProfileFunctionRow &a, const ProfileFunctionRow &b) {
        if (a.samples.total != b.samples.total)
            return a.samples.total > b.samples.total;
        if (a.samples.own != b.samples.own)
            return a.samples.own > b.samples.own;
        return FrameText(a.function) < FrameText(b.function);
    });
    return rows;
}

std::map<int, ProfileShare> ScriptProfile::ScriptLines() const
{
    std::map<int, ProfileShare> lines;
    std::set<int> seen;
    for (const ProfileStack &stack : stacks) {
        bool innermost = true;
        seen.clear();
        for (const ProfileFrame &frame : stack.frames) {
            const ProfileFunction &function = functions[frame.function];
            // C frames are skipped without clearing `innermost`, so time in a C function counts as
            // `own` for the Lua line that called it.
            if (function.isC)
                continue;
            if (function.inScript && frame.line > 0) {
                if (innermost)
                    lines[frame.line].own += stack.count;
                if (seen.insert(frame.line).second)
                    lines[frame.line].total += stack.count;
            }
            // Any Lua frame ends `innermost`, even one outside the script, so a script line is
            // `own` only when no Lua frame lies above it.
            innermost = false;
        }
    }
    return lines;
}

QString ScriptProfile::FrameText(int function) const
{
    const ProfileFunction &f = functions[function];
    if (f.isC)
        return f.name + QStringLiteral(" [C]");
    // A lineDefined of 0 or less, as a main chunk has, shows the chunk without a line.
    if (f.lineDefined <= 0)
        return f.name + QStringLiteral(" (") + f.chunk + QLatin1Char(')');
    return f.name + QStringLiteral(" (") + f.chunk + QLatin1Char(':') + QString::number(f.lineDefined) + QLatin1Char(')');
}

QByteArray ScriptProfile::FoldedText() const
{
    std::map<QByteArray, long long> folded;
    for (const ProfileStack &stack : stacks) {
        QByteArray line;
        if (stack.truncated)
            line = "(deeper frames);";
        // Frames are stored innermost first, so they are walked in reverse to write the root
        // first.
        for (auto frame = stack.frames.rbegin(); frame != stack.frames.rend(); ++frame) {
            line += FoldedFrame(FrameText(frame->function)).toUtf8();
            line += ';';
        }
        // This drops the trailing ";". A stack with no frames that is not truncated leaves an
        // empty line and is skipped.
        line.chop(1);
        if (!line.isEmpty())
            folded[line] += stack.count;
    }
    QByteArray text;
    for (const auto &[stack, count] : folded)
        text += stack + ' ' + QByteArray::number(count) + '\n';
    return text;
}

QString ScriptProfile::Summary() const
{
    if (IsEmpty())
        return QStringLiteral("no samples");
    return QStringLiteral("%1 samples in %2 s, %3 per second")
        .arg(GroupedCount(samples))
        .arg(QString::number(seconds, 'f', 2))
        .arg(GroupedCount(int(Rate() + 0.5)));
}
