#pragma once

#include <QString>

// What a save a script or the user asked for came to. A file that could not be written
// carries its path and the system's reason, which ResultViews reports for the requests
// of scripts; a request that names nothing to save (a size of zero, a diagram that does
// not exist) writes nothing and has nothing to report. True when the file was written.
struct SaveOutcome
{
    bool written = false;
    QString failure; // WholeFile's "path: reason"; empty unless a write failed

    // As WholeFile's functions return: empty when the file was written.
    static SaveOutcome OfWrite(const QString &failure) { return {failure.isEmpty(), failure}; }
    static SaveOutcome Nothing() { return {}; }

    explicit operator bool() const { return written; }
    // The line that tells the user, "could not write PATH: REASON"; empty when none.
    QString Report() const { return failure.isEmpty() ? QString() : QStringLiteral("could not write ") + failure; }
};
