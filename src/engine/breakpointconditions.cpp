/*
 * Keeps breakpoint settings by place and evaluates them in the script's line hook. The GUI thread
 * checks settings in a throwaway interpreter and stores them under the mutex as immutable Armed
 * entries, each with a fresh version. On the script thread, ShouldHalt takes the Armed entry and
 * compiles its expressions into registry references in a Compiled entry. It does this on the first
 * hit and again when the version or the frame's named locals change. The expressions then run on a
 * worker coroutine under a QueryBound, with the locals as arguments. A hit counts only once the
 * condition holds, and the hit mode then decides between halting, skipping and printing.
 */
#include "breakpointconditions.h"

#include "boundedquery.h"
#include "frameexpression.h"

#include <QStringList>

#include <lauxlib.h>
#include <lua.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <stdexcept>

namespace {

// One piece of a parsed log message, kept in the order it appears.
struct LogPart
{
    QByteArray text; // literal text, or the source of an expression
    bool expression = false;
};

// Splits "a {x} b" into its literal texts and expressions; a brace inside an
// expression (a table constructor) nests.
bool ParseLogMessage(const QString &message, std::vector<LogPart> &parts)
{
    // Parsed as UTF-8 bytes, the form in which parts are loaded as Lua and printed.
    const QByteArray bytes = message.toUtf8();
    LogPart literal;
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '{') {
            literal.text += bytes[i];
            continue;
        }
        // Scans to the brace that closes this one, leaving end one past it. Example: for "{x}" at
        // i = 0, end stops at 3 and the expression is mid(1, 1), that is x.
        int depth = 1;
        int end = i + 1;
        for (; end < bytes.size() && depth > 0; ++end) {
            if (bytes[end] == '{')
                ++depth;
            else if (bytes[end] == '}')
                --depth;
        }
        // No closing brace before the end: the whole message is rejected.
        if (depth > 0)
            return false;
        // A literal is pushed only when it is not empty, so "{a}{b}" gives two expressions with
        // nothing between them; a lone '}' outside an expression stays literal text.
        if (!literal.text.isEmpty())
            parts.push_back(literal);
        literal = LogPart();
        parts.push_back({bytes.mid(i + 1, end - i - 2), true});
        // The loop's ++i then steps past the closing brace.
        i = end - 1;
    }
    if (!literal.text.isEmpty())
        parts.push_back(literal);
    return true;
}

} // namespace

// Never changed once stored: the script thread reads it through a shared pointer outside the lock.
struct BreakpointConditions::Armed
{
    // Taken from nextVersion when stored; a new version makes the script thread compile again and
    // restart the hit count.
    unsigned version = 0;
    BreakpointSettings settings;
    QByteArray condition;
    std::vector<LogPart> logParts;
};

struct BreakpointConditions::Compiled
{
    unsigned version = 0;
    // A registry reference to the compiled condition, or LUA_NOREF when the settings have none.
    int condition = LUA_NOREF;
    std::vector<int> logExpressions; // one per expression part, in order
    // Counts passes whose condition held; it is kept when only the locals changed.
    long long hits = 0;
    // The frame's locals the expressions take as arguments: their numbers and names
    // (interned by the interpreter, so equal names are equal pointers).
    std::vector<int> localIndexes;
    std::vector<const char *> localNames;
};

// A condition of only whitespace counts as none; hitCount plays no part under EveryHit.
bool BreakpointSettings::IsPlain() const
{
    return condition.trimmed().isEmpty() && hitMode == EveryHit && logMessage.isEmpty();
}

// Empty for plain settings, otherwise one line for each part that is set.
QString BreakpointSettings::Describe() const
{
    QStringList parts;
    if (!condition.trimmed().isEmpty())
        parts << QStringLiteral("condition: ") + condition;
    if (hitMode == NthHitOnly)
        parts << QStringLiteral("halt on hit %1").arg(hitCount);
    else if (hitMode == EveryNthHit)
        parts << QStringLiteral("every %1. hit").arg(hitCount);
    if (!logMessage.isEmpty())
        parts << QStringLiteral("log: ") + logMessage;
    return parts.join(QLatin1Char('\n'));
}

bool BreakpointSettings::operator==(const BreakpointSettings &other) const
{
    return condition == other.condition && hitMode == other.hitMode && hitCount == other.hitCount &&
           logMessage == other.logMessage;
}

BreakpointConditions::BreakpointConditions() = default;
BreakpointConditions::~BreakpointConditions() = default;

// Checks the hit count, then the log braces, then the condition and each log expression, and
// returns the first failure.
QString BreakpointConditions::Check(const BreakpointSettings &settings)
{
    if (settings.hitMode != BreakpointSettings::EveryHit && settings.hitCount < 1)
        return QStringLiteral("hit count: must be at least 1");
    std::vector<LogPart> parts;
    if (!ParseLogMessage(settings.logMessage, parts))
        return QStringLiteral("log message: unclosed '{'");
    // A state of its own: the script's may be running on its thread.
    std::unique_ptr<lua_State, void (*)(lua_State *)> checker(luaL_newstate(), &lua_close);
    // luaL_newstate gives null when it can not allocate; the unique_ptr closes the state on every
    // return.
    if (!checker)
        return QStringLiteral("not enough memory");
    if (!settings.condition.trimmed().isEmpty()) {
        const QString error = CheckFrameExpression(checker.get(), settings.condition.toUtf8());
        if (!error.isEmpty())
            return QStringLiteral("condition: ") + error;
    }
    for (const LogPart &part : parts) {
        if (!part.expression)
            continue;
        const QString error = CheckFrameExpression(checker.get(), part.text);
        if (!error.isEmpty())
            return QStringLiteral("log message: ") + error;
    }
    return QString();
}

void BreakpointConditions::Set(const BreakpointPlace &place, const BreakpointSettings &settings)
{
    // Plain settings store nothing, so ShouldHalt treats the line as a plain breakpoint.
    if (settings.IsPlain()) {
        Remove(place);
        return;
    }
    // Checked before anything is stored, so on failure the old settings stay.
    const QString error = Check(settings);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    auto entry = std::make_shared<Armed>();
    entry->settings = settings;
    if (!settings.condition.trimmed().isEmpty())
        entry->condition = settings.condition.toUtf8();
    // Check has already parsed the message, so the result is not needed.
    ParseLogMessage(settings.logMessage, entry->logParts);
    // Only the version and the map need the lock; the entry is built outside it.
    std::lock_guard<std::mutex> guard(lock);
    entry->version = nextVersion++;
    // Replacing the pointer leaves any copy the script thread holds valid until it lets go of it.
    armed[place] = std::move(entry);
}

void BreakpointConditions::Remove(const BreakpointPlace &place)
{
    std::lock_guard<std::mutex> guard(lock);
    armed.erase(place);
}

void BreakpointConditions::ClearScript()
{
    std::lock_guard<std::mutex> guard(lock);
    // erase returns the next entry, so the loop advances on both branches; entries with an empty
    // file belong to the script being run.
    for (auto entry = armed.begin(); entry != armed.end();)
        entry = entry->first.file.isEmpty() ? armed.erase(entry) : std::next(entry);
}

void BreakpointConditions::ClearFiles()
{
    std::lock_guard<std::mutex> guard(lock);
    for (auto entry = armed.begin(); entry != armed.end();)
        entry = entry->first.file.isEmpty() ? std::next(entry) : armed.erase(entry);
}

void BreakpointConditions::Clear()
{
    std::lock_guard<std::mutex> guard(lock);
    armed.clear();
}

BreakpointSettings BreakpointConditions::Get(const BreakpointPlace &place) const
{
    std::lock_guard<std::mutex> guard(lock);
    const auto found = armed.find(place);
    return found == armed.end() ? BreakpointSettings() : found->second->settings;
}

// Compiled expressions stay; only the counts restart.
void BreakpointConditions::BeginRun()
{
    for (auto &entry : compiled)
        entry.second.hits = 0;
}

void BreakpointConditions::ForgetCompiled()
{
    // The worker is not closed here: it lives in the old interpreter's registry.
    compiled.clear();
    worker = nullptr;
}

lua_State *BreakpointConditions::Worker(lua_State *state)
{
    if (worker == nullptr) {
        // lua_newthread pushes the thread and luaL_ref pops it into the registry, so the stack is
        // as it was and the worker is never collected.
        worker = lua_newthread(state);
        luaL_ref(state, LUA_REGISTRYINDEX);
    }
    return worker;
}

void BreakpointConditions::Release(lua_State *state, Compiled &entry)
{
    // luaL_unref ignores LUA_NOREF, so an entry left half filled by a failed compile can be
    // released too; resetting to Compiled() also drops its version.
    luaL_unref(state, LUA_REGISTRYINDEX, entry.condition);
    for (int reference : entry.logExpressions)
        luaL_unref(state, LUA_REGISTRYINDEX, reference);
    entry = Compiled();
}

bool BreakpointConditions::Compile(lua_State *state, const Armed &settings, Compiled &entry, QString &error)
{
    entry.version = settings.version;
    // Each expression becomes a function whose parameters are the frame's named locals, in
    // localIndexes order, anchored by a registry reference.
    const auto load = [&](const QByteArray &source, int &reference) {
        QList<QByteArray> parameters;
        for (const char *name : entry.localNames)
            parameters << QByteArray(name);
        error = LoadFrameExpression(state, source, parameters);
        if (!error.isEmpty())
            return false;
        reference = luaL_ref(state, LUA_REGISTRYINDEX);
        return true;
    };
    if (!settings.condition.isEmpty() && !load(settings.condition, entry.condition))
        return false;
    for (const LogPart &part : settings.logParts) {
        if (!part.expression)
            continue;
        // The slot is reserved first, so a failed load still leaves LUA_NOREF there for Release.
        entry.logExpressions.push_back(LUA_NOREF);
        if (!load(part.text, entry.logExpressions.back()))
            return false;
    }
    return true;
}

bool BreakpointConditions::ShouldHalt(lua_State *state, lua_Debug *record, const BreakpointPlace &place)
{
    // Copied under the lock, so a Set or Remove on the GUI thread can not free it while it is in
    // use.
    std::shared_ptr<const Armed> settings;
    {
        std::lock_guard<std::mutex> guard(lock);
        const auto found = armed.find(place);
        // No settings: a plain breakpoint, which halts.
        if (found == armed.end())
            return true;
        settings = found->second;
    }
    // Created empty on a first hit with version 0, which no Armed entry has, so it gets compiled.
    Compiled &entry = compiled[place];
    // The locals in view at a line are the same at every pass but where a line is
    // reached with different blocks open; then the expressions are compiled anew.
    // Locals in view form a stack: the same last one, and none after it, is the
    // same set.
    bool sameLocals = entry.version == settings->version;
    if (sameLocals) {
        // Example: locals a and b plus a temporary at 3 compile with indexes 1 and 2; a later pass
        // matches when local 2 is still b and everything after it starts with '('.
        const int last = entry.localIndexes.empty() ? 0 : entry.localIndexes.back();
        if (last > 0) {
            const char *name = lua_getlocal(state, record, last);
            if (name != nullptr)
                lua_pop(state, 1);
            sameLocals = name == entry.localNames.back();
        }
        for (int i = last + 1; sameLocals; ++i) {
            const char *name = lua_getlocal(state, record, i);
            if (name == nullptr)
                break;
            lua_pop(state, 1);
            // Names starting with '(' are the interpreter's temporaries, not locals the source can
            // name.
            sameLocals = name[0] == '(';
        }
    }
    if (!sameLocals) {
        // A new version counts from zero; a change of locals alone keeps the count.
        const long long hits = entry.version == settings->version ? entry.hits : 0;
        Release(state, entry);
        entry.hits = hits;
        // Collects every named local in view, by number, as the expressions' parameters.
        for (int i = 1; const char *name = lua_getlocal(state, record, i); ++i) {
            lua_pop(state, 1);
            if (name[0] != '(') {
                entry.localIndexes.push_back(i);
                entry.localNames.push_back(name);
            }
        }
        QString error;
        // A failed compile is reported and halts; Release leaves version 0, so the next hit tries
        // again.
        if (!Compile(state, *settings, entry, error)) {
            Release(state, entry);
            std::cerr << "breakpoint condition failed: " << error.toUtf8().constData() << std::endl;
            return true;
        }
    }
    // Room on the halted stack for the locals, which are pushed one at a time, plus slack; without
    // that room the breakpoint just halts.
    if (!lua_checkstack(state, static_cast<int>(entry.localIndexes.size()) + 8))
        return true;
    const FrameScope frame(state, record);
    // Inside the line hook the halted state runs no hooks, so an expression that never
    // ends could be ended by nothing there, not even Stop: it runs on a worker under
    // the queries' time bound. takeResult sees the value, or the error, on top.
    lua_State *const runner = Worker(state);
    const int arguments = static_cast<int>(entry.localIndexes.size());
    if (!lua_checkstack(runner, arguments + 8))
        return true;
    // Pushes the function and moves each local across in parameter order. It then calls for one
    // result, lets takeResult read the top and empties the runner for the next call.
    const auto evaluate = [&](int reference, const std::function<void(lua_State *)> &takeResult) {
        // A fresh bound for each call, so each expression gets the whole time limit.
        const QueryBound bound(runner, QueryTimeLimitMilliseconds);
        lua_rawgeti(runner, LUA_REGISTRYINDEX, reference);
        for (int index : entry.localIndexes) {
            lua_getlocal(state, record, index);
            lua_xmove(state, runner, 1);
        }
        const bool ok = lua_pcall(runner, arguments, 1, 0) == 0;
        takeResult(runner);
        lua_settop(runner, 0);
        return ok;
    };
    if (entry.condition != LUA_NOREF) {
        bool holds = false;
        // Kept when the error value is not a string.
        QByteArray failure = QByteArrayLiteral("unknown");
        const bool ok = evaluate(entry.condition, [&](lua_State *worker) {
            holds = lua_toboolean(worker, -1) != 0;
            if (const char *message = lua_tostring(worker, -1))
                failure = message;
        });
        if (!ok) {
            std::cerr << "breakpoint condition failed: " << failure.constData() << std::endl;
            return true;
        }
        // A false condition does not count as a hit.
        if (!holds)
            return false;
    }
    ++entry.hits;
    const long long every = settings->settings.hitCount;
    // Example: with hitCount 3, NthHitOnly halts only on hit 3, and EveryNthHit on hits 3, 6 and
    // 9; Set has checked that hitCount is at least 1, so the modulo is defined.
    if (settings->settings.hitMode == BreakpointSettings::NthHitOnly && entry.hits != every)
        return false;
    if (settings->settings.hitMode == BreakpointSettings::EveryNthHit && entry.hits % every != 0)
        return false;
    // No log message: the hit halts.
    if (settings->logParts.empty())
        return true;
    QByteArray text;
    size_t next = 0;
    for (const LogPart &part : settings->logParts) {
        if (!part.expression) {
            text += part.text;
            continue;
        }
        QByteArray value;
        const bool ok = evaluate(entry.logExpressions[next++], [&](lua_State *worker) { value = FrameValueText(worker); });
        // A failed expression shows its error between braces in the printed line.
        text += ok ? value : QByteArrayLiteral("{") + value + QByteArrayLiteral("}");
    }
    text += '\n';
    std::cout.write(text.constData(), text.size());
    std::cout.flush();
    // A logging breakpoint does not halt.
    return false;
}
