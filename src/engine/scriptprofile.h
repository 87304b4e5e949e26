#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

// A function that a profiled run was sampled in.
struct ProfileFunction
{
    QString name; // as the call stack names it: "main chunk" for a chunk
    QString chunk; // "script" for the run's own text, else the chunk's short name
    int lineDefined = -1; // -1 for a C function
    bool isC = false;
    bool inScript = false; // defined in the run's own text: its lines are the editor's
};

// One level of a sampled stack: a function (an index into ScriptProfile::functions)
// and the line it was at, -1 in C.
struct ProfileFrame
{
    int function = 0;
    int line = -1;

    bool operator==(const ProfileFrame &other) const
    {
        return function == other.function && line == other.line;
    }
};

// A distinct stack and how many samples found it; innermost frame first. A stack
// deeper than the sampler records has lost its outermost frames (`truncated`).
struct ProfileStack
{
    std::vector<ProfileFrame> frames;
    int count = 0;
    bool truncated = false;
};

// A function's share: samples in which it ran itself (`own`) and in which it was on
// the stack at all (`total`, once per sample however deep it recursed).
struct ProfileShare
{
    int own = 0;
    int total = 0;
};

struct ProfileFunctionRow
{
    int function = 0;
    ProfileShare samples;
};

// What a profiled run found: the samples, grouped by stack, and the run's time with
// its halts left out. Built by the sampler on the script thread, then a value.
class ScriptProfile
{
public:
    std::vector<ProfileFunction> functions;
    std::vector<ProfileStack> stacks;
    int samples = 0;
    double seconds = 0;

    bool IsEmpty() const { return samples == 0; }
    // Samples per second of run time; 0 when no time passed.
    double Rate() const;
    // Every function sampled, the most total first (then the most own, then by name).
    std::vector<ProfileFunctionRow> FunctionRows() const;
    // The lines of the run's own text: `own` counts the samples whose innermost Lua
    // frame stood on the line (time in a C function it called included), `total`
    // those with the line anywhere on the stack.
    std::map<int, ProfileShare> ScriptLines() const;
    // How a function is named in the page and in the folded stacks:
    // "fib (script:3)", "main chunk (script)", "rep [C]".
    QString FrameText(int function) const;
    // The folded-stack text of the flame-graph tools: a line per distinct stack of
    // functions, frames root-first separated by ";", a space and the count.
    QByteArray FoldedText() const;
    // The whole-run figures: "no samples" or "1 240 samples in 1.24 s, 998 per second".
    QString Summary() const;
};

// The percentage that `part` makes of the profile's samples; 0 for an empty profile.
double SharePercent(int part, int samples);
