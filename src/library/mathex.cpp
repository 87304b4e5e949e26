// The math_ex module: amplitude spectrum, linear regression, filters and mean.

#include "mathex.h"

#include "arguments.h"
#include "modulelists.h"

#include <abortflag.h>

#include <lua.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

struct Complex
{
    float re;
    float im;
};

// Reused from call to call: repeated transforms of one length allocate nothing.
struct FftBuffer
{
    std::unique_ptr<Complex[]> data;
    int length = 0;
    std::vector<double> twiddles; // the factors of one span, interleaved re, im
} fftBuffer;

bool IsValidFftLength(int points)
{
    return points >= 4 && points <= 131072 && (points & (points - 1)) == 0;
}

void BitReverse(Complex *x, int n)
{
    for (int i = 0, j = 0; i < n; ++i) {
        if (i < j)
            std::swap(x[i], x[j]);
        int bit = n >> 1;
        while (bit >= 1 && (j & bit) != 0) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
    }
}

// Radix-2 decimation in time with kernel e^(+2 pi i nk/N). The data stays in single
// precision; the twiddle factor advances by a recurrence in double precision, whose
// cos - 1 = -2 sin^2(theta/2) form keeps its error small for small angles. The
// factors of a span are laid out first so that the butterflies can then sweep the
// data group by group, in memory order.
void Transform(Complex *x, int n, std::vector<double> &twiddles) // n doubles
{
    BitReverse(x, n);
    // Span 1: the factor is exactly 1 + 0i, so the products are the values themselves.
    for (int i = 0; i < n; i += 2) {
        const Complex b = x[i + 1];
        x[i + 1].re = x[i].re - b.re;
        x[i + 1].im = x[i].im - b.im;
        x[i].re += b.re;
        x[i].im += b.im;
    }
    for (int span = 2; span < n; span *= 2) {
        const double theta = 2.0 * M_PI / (2.0 * span);
        const double half = std::sin(0.5 * theta);
        const double cosMinusOne = -2.0 * half * half;
        const double sine = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (int m = 0; m < span; ++m) {
            twiddles[2 * static_cast<size_t>(m)] = wr;
            twiddles[2 * static_cast<size_t>(m) + 1] = wi;
            const double previous = wr;
            wr += wr * cosMinusOne - wi * sine;
            wi += wi * cosMinusOne + previous * sine;
        }
        for (int group = 0; group < n; group += 2 * span) {
            Complex *a = x + group;
            Complex *b = a + span;
            for (int m = 0; m < span; ++m) {
                const double tw_r = twiddles[2 * static_cast<size_t>(m)];
                const double tw_i = twiddles[2 * static_cast<size_t>(m) + 1];
                const float tr = static_cast<float>(tw_r * b[m].re - tw_i * b[m].im);
                const float ti = static_cast<float>(tw_r * b[m].im + tw_i * b[m].re);
                b[m].re = a[m].re - tr;
                b[m].im = a[m].im - ti;
                a[m].re += tr;
                a[m].im += ti;
            }
        }
    }
}

int math_ex_calc_fft(lua_State *L)
{
    const int points = ArgRounded(L, 1);
    const double sampleRate = ArgNumber(L, 2);
    ArgTable(L, 3);
    if (!IsValidFftLength(points))
        LibraryError(L, "invalid number of FFT points (must be a power of 2 from 2^2=4 to 2^17=131072");
    if (points != fftBuffer.length) {
        fftBuffer.data.reset();
        fftBuffer.length = 0;
        fftBuffer.data.reset(new (std::nothrow) Complex[points]);
        bool allocated = fftBuffer.data != nullptr;
        try {
            if (allocated)
                fftBuffer.twiddles.assign(static_cast<size_t>(points), 0.0);
        } catch (const std::bad_alloc &) {
            allocated = false;
        }
        if (!allocated) {
            fftBuffer.data.reset();
            LibraryError(L, "can not allocate buffer for FFT data");
        }
        fftBuffer.length = points;
    }
    Complex *x = fftBuffer.data.get();
    int filled = 0;
    ReadTraversal(L, 3, [&] {
        x[filled++] = {static_cast<float>(ElementNumber(L, 3)), 0.0f};
        return filled < points;
    });
    std::fill(x + filled, x + points, Complex {0.0f, 0.0f});

    Transform(x, points, fftBuffer.twiddles);

    const int half = points / 2;
    lua_createtable(L, half, 0);
    for (int k = 0; k < half; ++k) {
        const float squared = static_cast<float>(double(x[k].re) * x[k].re + double(x[k].im) * x[k].im);
        const float magnitude = std::sqrt(squared);
        const float amplitude = static_cast<float>(magnitude * (k == 0 ? 1.0 : 2.0) / points);
        lua_pushnumber(L, amplitude);
        lua_rawseti(L, -2, k + 1);
    }
    const float rate = static_cast<float>(sampleRate);
    lua_createtable(L, half, 0);
    for (int k = 0; k < half; ++k) {
        lua_pushnumber(L, static_cast<float>(double(k) / points * rate));
        lua_rawseti(L, -2, k + 1);
    }
    return 2;
}

int math_ex_lin_reg(lua_State *L)
{
    ArgTable(L, 1);
    ArgTable(L, 2);
    const int n = SequenceLength(L, 1);
    if (n < 2)
        LibraryError(L, "linear regression needs at least two points, table has only %d points", n);
    const int ny = SequenceLength(L, 2);
    if (n != ny) {
        LibraryError(L, "the number of points must be equal for linear regression "
                        "(table 1 length : %d, table 2 length: %d)", n, ny);
    }
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    ReadSequence(L, 1, n, [&](int i) {
        const double x = ElementNumber(L, 1);
        lua_rawgeti(L, 2, i);
        const double y = ElementNumber(L, 2);
        lua_pop(L, 1);
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
    });
    const double d = n * sxx - sx * sx;
    if (d == 0)
        LibraryError(L, "invalid values, can not calculate linear regression");
    const double slope = (n * sxy - sx * sy) / d;
    const double intercept = (sy - slope * sx) / n;
    const double vx = sxx - sx * sx / n;
    const double vy = syy - sy * sy / n;
    if (vx < 0 || vy < 0)
        LibraryError(L, "invalid values, can not calculate linear regression");
    const double q = std::sqrt(vy) * std::sqrt(vx);
    const double correlation = q == 0 ? 1.0 : (sxy - sx * sy / n) / q;
    lua_pushnumber(L, intercept);
    lua_pushnumber(L, slope);
    lua_pushnumber(L, correlation);
    return 3;
}

// Reads (values, depth) for both filters, checks the depth and leaves the result
// table on top of the stack. The filters keep the last `depth` values in a ring and
// read each value from the table once, so memory of their own is only ever the size
// of one window and the table is not walked again for every window.
int FilterDepth(lua_State *L, int &n)
{
    ArgTable(L, 1);
    const int depth = ArgRounded(L, 2);
    lua_newtable(L);
    n = SequenceLength(L, 1);
    if (depth < 1)
        LibraryError(L, "invalid filter depth (must be greater than 0)");
    if (depth > n)
        LibraryError(L, "invalid filter depth (must be less than number of points)");
    if (depth % 2 == 0)
        LibraryError(L, "invalid filter depth (must be odd)");
    return depth;
}

// Room for depth numbers, or the library's error when there is none.
std::vector<double> FilterBuffer(lua_State *L, int depth)
{
    std::vector<double> buffer;
    try {
        buffer.resize(static_cast<size_t>(depth));
    } catch (const std::bad_alloc &) {
        LibraryError(L, "can not allocate memory (%lld bytes)", 8LL * depth);
    }
    return buffer;
}

// The values t[k - depth + 1] .. t[k] of the table argument, read in index order as
// the filters advance; value k sits in slot (k - 1) % depth.
class FilterRing
{
public:
    explicit FilterRing(double *slots, int depth) : slots(slots), depth(depth) {}

    // Reads on up to value `last`. Values are read in index order and only once an
    // output needs them, so a bad value is reported by the first output whose window
    // holds it, and the lowest-numbered bad value is the one reported.
    void ReadThrough(lua_State *L, int last)
    {
        while (read < last) {
            ++read;
            slots[next] = EntryNumber(L, 1, read, 1);
            next = next + 1 == depth ? 0 : next + 1;
        }
    }

    // Visits the `count` values that end at the last one read, oldest first.
    template <typename Visit>
    void ForNewest(int count, Visit visit) const
    {
        int start = next - count;
        if (start < 0)
            start += depth;
        const int firstRun = std::min(count, depth - start);
        for (int k = start; k < start + firstRun; ++k)
            visit(slots[k]);
        for (int k = 0; k < count - firstRun; ++k)
            visit(slots[k]);
    }

private:
    double *slots;
    int depth;
    int read = 0;
    int next = 0;
};

// NaN sorts above everything, so that a NaN in the data cannot break the ordering
// that the selection relies on.
bool MedianLess(double a, double b)
{
    return a < b || (std::isnan(b) && !std::isnan(a));
}

int math_ex_median_filter(lua_State *L)
{
    int n = 0;
    const int depth = FilterDepth(L, n);
    std::vector<double> window = FilterBuffer(L, depth);
    std::vector<double> ringSlots = FilterBuffer(L, depth);
    FilterRing ring(ringSlots.data(), depth);
    const int h = (depth - 1) / 2;
    AbortPoll poll(L);
    for (int j = 1; j <= n; ++j) {
        // A window is copied and partly sorted for every value: a wide one makes each
        // value many steps.
        poll.Step(depth);
        if (j - h < 1 || static_cast<long long>(j) + h > n) {
            // No whole window fits at the ends: the value passes through as given,
            // so a numeric string stays a string there.
            lua_rawgeti(L, 1, j);
        } else {
            ring.ReadThrough(L, j + h);
            // In index order whatever the ring's position, so that among equal values
            // (0 and -0, NaNs) the selection picks the same one for the same window.
            double *out = window.data();
            ring.ForNewest(depth, [&](double value) { *out++ = value; });
            std::nth_element(window.begin(), window.begin() + h, window.end(), MedianLess);
            lua_pushnumber(L, window[static_cast<size_t>(h)]);
        }
        lua_rawseti(L, -2, j);
    }
    return 1;
}

int math_ex_mean_filter(lua_State *L)
{
    int n = 0;
    const int depth = FilterDepth(L, n);
    std::vector<double> ringSlots = FilterBuffer(L, depth);
    FilterRing ring(ringSlots.data(), depth);
    const int h = (depth - 1) / 2;
    AbortPoll poll(L);
    for (int i = 1; i <= n; ++i) {
        poll.Step(depth); // the window is summed afresh for every value
        const int first = std::max(1, i - h);
        const int last = static_cast<int>(std::min<long long>(n, static_cast<long long>(i) + h));
        ring.ReadThrough(L, last);
        // Summed afresh in index order: a running sum would drift from it.
        double sum = 0;
        ring.ForNewest(last - first + 1, [&](double value) { sum += value; });
        lua_pushnumber(L, sum / (last - first + 1));
        lua_rawseti(L, -2, i);
    }
    return 1;
}

int math_ex_mean(lua_State *L)
{
    ArgTable(L, 1);
    double sum = 0;
    double count = 0;
    ReadTraversal(L, 1, [&] {
        sum += ElementNumber(L, 1);
        count += 1;
    });
    lua_pushnumber(L, sum / count);
    return 1;
}

} // namespace

const void *FftBufferAddress()
{
    return fftBuffer.data.get();
}

int FftBufferLength()
{
    return fftBuffer.length;
}

extern const FunctionListEntry mathExFunctions[] = {
    {"calc_fft", Guarded<math_ex_calc_fft>},
    {"lin_reg", math_ex_lin_reg},
    {"median_filter", Guarded<math_ex_median_filter>},
    {"mean_filter", Guarded<math_ex_mean_filter>},
    {"mean", math_ex_mean},
    {nullptr, nullptr},
};

extern const PropertyListEntry mathExProperties[] = {
    {nullptr, nullptr, nullptr},
};
