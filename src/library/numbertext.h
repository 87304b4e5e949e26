#pragma once

#include <string_view>

// Number texts that do not depend on the C locale, which the toolkit sets from the
// user's environment.

// The "%.<digits>g" form; infinities read "inf" and "-inf", every NaN reads "nan".
// The view points into a buffer that the next call overwrites.
std::string_view NumberText(double value, int digits);

// The value of the longest prefix of `text` (after leading white space) that forms a
// decimal floating-point number; 0 when there is none.
double DecimalPrefixValue(const char *text);
