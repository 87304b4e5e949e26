#pragma once

#include "bytetext.h"
#include "qconsolewidget.h"

#include <QString>

#include <algorithm>
#include <mutex>
#include <streambuf>

// A stream buffer that hands everything written to it to the console in portions of
// at most BufferSize - 1 bytes: at every flush, whenever a written portion holds a
// line feed, and whenever the buffer fills. The bytes show as UTF-8 where they are
// valid UTF-8 and one byte per character elsewhere; a character cut between two
// portions is shown whole with the second. Safe to use from any thread.
template <class CharT, class Traits = std::char_traits<CharT>, int BufferSize = 512>
class basic_QConsoleStreamBuf : public std::basic_streambuf<CharT, Traits>
{
public:
    using int_type = typename Traits::int_type;

    explicit basic_QConsoleStreamBuf(QConsoleWidget *console,
                                     QConsoleWidget::TextSource source = QConsoleWidget::TextSource::Output)
        : targetConsole(console), textSource(source), buffer(new CharT[BufferSize])
    {
        ResetPutArea();
    }

    ~basic_QConsoleStreamBuf() override { delete[] buffer; }

    basic_QConsoleStreamBuf(const basic_QConsoleStreamBuf &) = delete;
    basic_QConsoleStreamBuf &operator=(const basic_QConsoleStreamBuf &) = delete;

    // Shows the bytes of a character that was cut and never completed, once the
    // writer is done (a run has ended), one character each.
    void FlushHeldBytes()
    {
        QString held;
        {
            std::lock_guard<std::mutex> lock(bufferLock);
            held = decoder.Flush();
        }
        if (!held.isEmpty())
            targetConsole->Write(held, textSource);
    }

protected:
    int_type overflow(int_type c = Traits::eof()) override
    {
        QString portion;
        {
            std::lock_guard<std::mutex> lock(bufferLock);
            portion = TakeBuffered(c);
        }
        targetConsole->Write(portion, textSource);
        return Traits::not_eof(c);
    }

    int sync() override
    {
        overflow(Traits::eof());
        return 0;
    }

    // The lock is held only while characters are copied, never while the console
    // takes a portion: a writer that the console holds back (output faster than the GUI
    // shows it) must not keep the GUI thread's own writes waiting behind it.
    std::streamsize xsputn(const CharT *s, std::streamsize n) override
    {
        std::streamsize taken = 0;
        while (taken < n) {
            QString portion;
            {
                std::lock_guard<std::mutex> lock(bufferLock);
                const std::streamsize room = this->epptr() - this->pptr();
                if (room > 0) {
                    const std::streamsize length = std::min(room, n - taken);
                    Traits::copy(this->pptr(), s + taken, static_cast<size_t>(length));
                    this->pbump(static_cast<int>(length));
                    const bool hasLineFeed =
                        Traits::find(s + taken, static_cast<size_t>(length), CharT('\n')) != nullptr;
                    taken += length;
                    if (!hasLineFeed)
                        continue;
                    portion = TakeBuffered(Traits::eof());
                } else {
                    portion = TakeBuffered(Traits::to_int_type(s[taken]));
                    ++taken;
                }
            }
            targetConsole->Write(portion, textSource);
        }
        return taken;
    }

private:
    // Empties the buffer, with c behind it unless it is end-of-file, into the text of
    // one portion; a NUL ends the portion. Called with bufferLock held.
    QString TakeBuffered(int_type c)
    {
        CharT *end = this->pptr();
        if (!Traits::eq_int_type(c, Traits::eof()))
            *end++ = Traits::to_char_type(c);
        const int length = int(std::find(buffer, end, CharT()) - buffer);
        ResetPutArea();
        return decoder.Decode(buffer, length);
    }

    // One place is kept for the character handed to overflow, one spare.
    void ResetPutArea() { this->setp(buffer, buffer + BufferSize - 2); }

    QConsoleWidget *const targetConsole;
    const QConsoleWidget::TextSource textSource;
    // A standard mutex, unlike the toolkit's, is seen by ThreadSanitizer.
    std::mutex bufferLock;
    CharT *const buffer;
    bytetext::StreamDecoder decoder; // under bufferLock
};

using QConsoleStreamBuf = basic_QConsoleStreamBuf<char>;
