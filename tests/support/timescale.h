#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cmath>
#include <limits>

// Every time bound of the tests goes through here. ORVELLE_TIME_SCALE (a positive
// number, default 1) stretches them all at once, so that sanitizer builds and loaded
// machines pass without any test widening its own bound. Lower bounds that a test
// checks (a sleep lasts at least its time) are not scaled: slowness cannot shorten them.
inline double TimeScale()
{
    bool ok = false;
    const double scale = qgetenv("ORVELLE_TIME_SCALE").toDouble(&ok);
    return ok && std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

// A bound in milliseconds, scaled; never less than 1 and never more than an int holds.
inline int ScaledMs(double milliseconds)
{
    const double scaled = std::ceil(milliseconds * TimeScale());
    if (scaled >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return scaled < 1 ? 1 : static_cast<int>(scaled);
}

// The default bound of QTRY_VERIFY and QTRY_COMPARE, scaled; use with the _WITH_TIMEOUT
// forms for state that a script thread settles.
inline int TryTimeoutMs()
{
    return ScaledMs(5000);
}
