#include "numbertext.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

char numberBuffer[64];

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string_view NumberText(double value, int digits)
{
    if (std::isnan(value))
        return "nan";
    const auto result = std::to_chars(numberBuffer, numberBuffer + sizeof numberBuffer, value,
                                      std::chars_format::general, digits);
    return std::string_view(numberBuffer, static_cast<size_t>(result.ptr - numberBuffer));
}

double DecimalPrefixValue(const char *text)
{
    const char *p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char *mantissa = p;
    bool digits = false;
    while (IsDigit(*p)) {
        ++p;
        digits = true;
    }
    if (*p == '.') {
        ++p;
        while (IsDigit(*p)) {
            ++p;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    // An exponent counts only when digits follow it: "2e" is the number 2.
    if (*p == 'e' || *p == 'E') {
        const char *exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (IsDigit(*exponent)) {
            p = exponent;
            while (IsDigit(*p))
                ++p;
        }
    }
    // strtod in the C locale rounds correctly and saturates to infinity like the
    // standard conversion; the prefix is cut first so that it reads nothing else.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string prefix(mantissa, p);
    const double value = strtod_l(prefix.c_str(), nullptr, cLocale);
    return negative ? -value : value;
}
