#pragma once

#include <QtGlobal>

// The largest bitmap the pixel graphic is made, and the vector graphic is exported,
// at. A bigger one would hold the GUI thread for seconds to minutes and take gigabytes
// (30000 x 30000 pixels: 3.6 GB, half a minute to clear), where Stop cannot reach.
// A size of zero or below on either side is no bitmap at all and passes.
namespace imagelimits {

constexpr int MaxSide = 16384;
constexpr qint64 MaxPixels = qint64(1) << 25; // 32 Mi pixels, 128 MiB at 4 bytes each

inline bool Allows(int width, int height)
{
    if (width <= 0 || height <= 0)
        return true;
    return width <= MaxSide && height <= MaxSide && qint64(width) * height <= MaxPixels;
}

} // namespace imagelimits
