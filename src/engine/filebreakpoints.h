#pragma once

#include <llinegate.h>

#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

// The breakpoints of files other than the script being run: the modules it
// requires. Each file has a list of its own, of the script list's capacity; files are
// told apart by their canonical paths, so that a module's chunk name ("@" and the
// path its search found) meets the path of the document the breakpoint was set in.
//
// Changed on the GUI thread; read by the script thread's line hook and the line
// gate's verdict on each function. The lines of all files are mirrored in bits, as
// BreakpointList mirrors the script's: set before a line is added, cleared after it
// is gone.
class FileBreakpoints
{
public:
    static constexpr int Capacity = 64;

    FileBreakpoints();

    // Throws std::runtime_error("maximum number of breakpoints reached") when the file
    // already has Capacity other lines.
    void Add(const QString &file, int line);
    void Remove(const QString &file, int line);
    void Clear();
    bool Contains(const QString &file, int line) const;
    QList<int> Lines(const QString &file) const;

    // Whether any file may have a breakpoint on `line`: its bit. Lock-free.
    bool MayHold(int line) const;
    // The bits of all files' lines, as a lua_LineGate's `lines`.
    const std::atomic<std::uint32_t> *LineBits() const { return bits.data(); }
    // The chunk whose source is `source` comes from a file with breakpoints, and
    // which: its canonical path, empty when none. Script thread (or a query's).
    QString FileOfChunk(const char *source) const;

    // The words of all files' lines, in the layout of a lua_LineGate's; with `line`
    // as well when it is given, for the gate to open before the line is added.
    std::array<std::uint32_t, LUA_LINEGATE_WORDS> Bits(int line = -1) const;

    // The path a file is known by: canonical when it exists, else absolute and clean.
    static QString CanonicalPath(const QString &file);

private:
    void UpdateBits();

    mutable std::mutex lock;
    std::map<QString, std::set<int>> lines;
    std::array<std::atomic<std::uint32_t>, LUA_LINEGATE_WORDS> bits;
    // Chunk sources already resolved to a path; they are asked about again and again.
    mutable std::unordered_map<std::string, QString> chunkPaths;
};
