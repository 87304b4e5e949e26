/*
 * Buffers console input in a deque guarded by a recursive mutex and serves the script thread's
 * reads of bytes, lines and numbers. Writers queue bytes or set the end flag, then notify a
 * condition variable under its own mutex. Readers take one byte at a time. When the queue is empty
 * and input is still open, they sleep in WaitForInput and then look again, and every read loop
 * stops on the abort flag.
 */
#include "consoleinputqueue.h"

#include "abortflag.h"

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

// The conversion must not follow the user's locale: the decimal separator is a point.
double ConvertInCLocale(const std::string &text, size_t &used)
{
    // Created once on first use; used counts the characters strtod_l consumed, and is 0 when they
    // form no number.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char *end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale);
    used = static_cast<size_t>(end - text.c_str());
    return value;
}

} // namespace

void ConsoleInputQueue::Replace(const QByteArray &initial)
{
    {
        std::unique_lock<std::recursive_mutex> lock(bytesMutex);
        bytes.assign(initial.cbegin(), initial.cend());
    }
    ended = false;
}

void ConsoleInputQueue::Add(const QByteArray &more)
{
    {
        std::unique_lock<std::recursive_mutex> lock(bytesMutex);
        bytes.insert(bytes.end(), more.cbegin(), more.cend());
    }
    WakeReaders();
}

void ConsoleInputQueue::End()
{
    ended = true;
    WakeReaders();
}

void ConsoleInputQueue::Clear()
{
    std::unique_lock<std::recursive_mutex> lock(bytesMutex);
    bytes.clear();
}

void ConsoleInputQueue::WakeReaders()
{
    // Notifying under wakeMutex keeps a reader from missing the wake between checking its
    // predicate and starting to wait.
    std::lock_guard<std::mutex> lock(wakeMutex);
    wake.notify_all();
}

void ConsoleInputQueue::WaitForInput()
{
    std::unique_lock<std::mutex> lock(wakeMutex);
    // Returns on a wake, on timeout, or as soon as the predicate holds, so a reader looks again at
    // least every WaitMilliseconds.
    wake.wait_for(lock, std::chrono::milliseconds(WaitMilliseconds),
                  [this] { return IsAbortRequested() || ended.load() || HasInput(); });
}

bool ConsoleInputQueue::TakeByte(char &byte)
{
    std::unique_lock<std::recursive_mutex> lock(bytesMutex);
    if (bytes.empty())
        return false;
    byte = bytes.front();
    bytes.pop_front();
    return true;
}

bool ConsoleInputQueue::HasInput()
{
    std::unique_lock<std::recursive_mutex> lock(bytesMutex);
    return !bytes.empty();
}

int ConsoleInputQueue::Read(char *buffer, int count)
{
    int stored = 0;
    while (stored < count && !IsAbortRequested()) {
        const bool endSeen = ended;
        if (TakeByte(buffer[stored]))
            ++stored;
        else if (endSeen)
            break;
        else
            WaitForInput();
    }
    return stored;
}

bool ConsoleInputQueue::ReadLine(char *buffer, int size)
{
    if (size <= 0)
        return false;
    int stored = 0;
    // The limit size - 1 keeps room for the terminator; a size of 1 stores only the terminator and
    // returns false.
    while (stored < size - 1 && !IsAbortRequested()) {
        const bool endSeen = ended;
        char byte = 0;
        if (!TakeByte(byte)) {
            if (endSeen)
                break;
            WaitForInput();
            continue;
        }
        buffer[stored++] = byte;
        if (byte == '\n')
            break;
    }
    buffer[stored] = '\0';
    return stored > 0;
}

// "12 34" gives 12 and leaves " 34"; "1e5" gives 1 and leaves "e5"; a lone sign or
// point gives nothing. A line feed that ends the number is consumed.
bool ConsoleInputQueue::ReadNumber(double *value)
{
    *value = 0;
    std::string text;
    while (!IsAbortRequested()) {
        const bool endSeen = ended;
        std::unique_lock<std::recursive_mutex> lock(bytesMutex);
        if (bytes.empty()) {
            // Released before waiting, since Add needs bytesMutex to queue the input being waited
            // for.
            lock.unlock();
            if (endSeen) {
                size_t used = 0;
                *value = text.empty() ? 0 : ConvertInCLocale(text, used);
                return !text.empty();
            }
            WaitForInput();
            continue;
        }
        const char byte = bytes.front();
        text += byte;
        size_t used = 0;
        const double converted = ConvertInCLocale(text, used);
        // A byte is consumed only while the whole text still converts: "1." passes, then "1.x"
        // uses 2 of 3 characters and gives 1, with x left in the queue.
        if (used == text.size()) {
            bytes.pop_front();
            continue;
        }
        // The first byte did not start a number, as with a space or a lone sign, and it stays
        // queued.
        if (used == 0)
            return false;
        if (byte == '\n')
            bytes.pop_front();
        *value = converted;
        return true;
    }
    return false;
}
