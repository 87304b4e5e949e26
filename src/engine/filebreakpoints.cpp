/*
 * Keeps each file's breakpoint lines in a set keyed by canonical path, guarded by a mutex, and
 * folds every line of every file into atomic words with one bit per line modulo LUA_LINEGATE_BITS,
 * which the script thread reads without the lock. Add sets a line's bit before inserting the line,
 * while Remove and Clear rebuild all words from the sets afterwards. FileOfChunk turns a chunk's
 * "@" source into a path and caches it.
 */
#include "filebreakpoints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <stdexcept>

namespace {

unsigned BitOf(int line)
{
    // Lines that differ by a multiple of LUA_LINEGATE_BITS share a bit, so a set bit means only
    // that some file may hold that line.
    return static_cast<unsigned>(line) % LUA_LINEGATE_BITS;
}

} // namespace

FileBreakpoints::FileBreakpoints()
{
    for (auto &word : bits)
        word.store(0);
}

QString FileBreakpoints::CanonicalPath(const QString &file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so such a file still gets one
    // stable path.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

void FileBreakpoints::Add(const QString &file, int line)
{
    const QString path = CanonicalPath(file);
    std::lock_guard<std::mutex> guard(lock);
    std::set<int> &held = lines[path];
    if (held.count(line) != 0)
        return;
    // A duplicate line has already returned, so only a new distinct line beyond Capacity throws.
    if (int(held.size()) >= Capacity) {
        if (held.empty())
            lines.erase(path);
        throw std::runtime_error("maximum number of breakpoints reached");
    }
    const unsigned bit = BitOf(line);
    // The bit goes up before the line is held, so the lock-free MayHold never misses a held line.
    bits[bit / 32].fetch_or(1u << (bit % 32));
    held.insert(line);
}

void FileBreakpoints::Remove(const QString &file, int line)
{
    std::lock_guard<std::mutex> guard(lock);
    const auto found = lines.find(CanonicalPath(file));
    if (found == lines.end())
        return;
    found->second.erase(line);
    if (found->second.empty())
        lines.erase(found);
    // The words are rebuilt, not just cleared, because another line of any file may share this
    // line's bit.
    UpdateBits();
}

void FileBreakpoints::Clear()
{
    std::lock_guard<std::mutex> guard(lock);
    lines.clear();
    UpdateBits();
}

// Recomputed from the lists under the lock: a bit two lines share stays set while one
// of them remains.
void FileBreakpoints::UpdateBits()
{
    std::array<std::uint32_t, LUA_LINEGATE_WORDS> words{};
    for (const auto &file : lines) {
        for (int line : file.second) {
            const unsigned bit = BitOf(line);
            words[bit / 32] |= 1u << (bit % 32);
        }
    }
    for (std::size_t i = 0; i < words.size(); ++i)
        bits[i].store(words[i]);
}

bool FileBreakpoints::Contains(const QString &file, int line) const
{
    std::lock_guard<std::mutex> guard(lock);
    const auto found = lines.find(CanonicalPath(file));
    return found != lines.end() && found->second.count(line) != 0;
}

QList<int> FileBreakpoints::Lines(const QString &file) const
{
    std::lock_guard<std::mutex> guard(lock);
    const auto found = lines.find(CanonicalPath(file));
    QList<int> result;
    if (found != lines.end()) {
        for (int line : found->second)
            result.append(line);
    }
    return result;
}

bool FileBreakpoints::MayHold(int line) const
{
    const unsigned bit = BitOf(line);
    // A relaxed load without the lock may be stale, at worst reporting a line that is no longer
    // held.
    return (bits[bit / 32].load(std::memory_order_relaxed) >> (bit % 32)) & 1u;
}

QString FileBreakpoints::FileOfChunk(const char *source) const
{
    if (source == nullptr || source[0] != '@')
        return QString();
    std::lock_guard<std::mutex> guard(lock);
    // With no breakpoints at all, this returns before resolving any path.
    if (lines.empty())
        return QString();
    auto known = chunkPaths.find(source);
    // The cache key keeps the "@", and the path is decoded from what follows it; entries stay even
    // for files without breakpoints, so later calls skip resolving.
    if (known == chunkPaths.end())
        known = chunkPaths.emplace(source, CanonicalPath(QFile::decodeName(source + 1))).first;
    return lines.count(known->second) != 0 ? known->second : QString();
}

std::array<std::uint32_t, LUA_LINEGATE_WORDS> FileBreakpoints::Bits(int line) const
{
    std::array<std::uint32_t, LUA_LINEGATE_WORDS> words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = bits[i].load();
    if (line != -1)
        words[BitOf(line) / 32] |= 1u << (BitOf(line) % 32);
    return words;
}
