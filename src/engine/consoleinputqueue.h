#pragma once

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

// The bytes typed into the console for the script, and the script's reads of them.
//
// The reads are made on the script thread. Each byte is taken under its own lock; a
// read that finds the queue empty sleeps without that lock until input arrives, input
// ends, or at most WaitMilliseconds pass, and gives up as soon as it sees the abort
// flag. The end of input is read before a byte is tried, so bytes added before the end
// was announced are never missed. Every other operation is safe from any thread.
class ConsoleInputQueue
{
public:
    // Longest sleep of a read between two looks at the abort flag.
    static constexpr int WaitMilliseconds = 100;

    // Starts the input of a run: `initial` replaces the queue and input is open again.
    void Replace(const QByteArray &initial);
    void Add(const QByteArray &more);
    // No more input will come: reads that find the queue empty return what they have
    // instead of waiting.
    void End();
    void Clear();
    // Makes a waiting read look at the abort flag now.
    void WakeReaders();

    bool HasInput();
    // Stores up to `count` bytes, fewer when input ends or the script is stopped;
    // returns how many.
    int Read(char *buffer, int count);
    // Stores at most size - 1 bytes, up to and with a line feed, and always the
    // terminator; a buffer with no room for one is left alone. Whether a byte was read.
    bool ReadLine(char *buffer, int size);
    // Takes the longest prefix of the queue that is in full a decimal number in the C
    // locale, one byte at a time, never more than it uses. Whether a number was read;
    // *value is 0 otherwise.
    bool ReadNumber(double *value);

private:
    bool TakeByte(char &byte);
    void WaitForInput();

    std::deque<char> bytes;
    // A standard mutex, unlike the toolkit's, is seen by ThreadSanitizer.
    std::recursive_mutex bytesMutex;
    // A waiting read sleeps here; woken by new input, the end of input and a stop.
    // Never held together with bytesMutex by a writer.
    std::mutex wakeMutex;
    std::condition_variable wake;
    std::atomic<bool> ended{false};
};
