#!/usr/bin/env python3
"""Reference single-sided amplitude spectrum, computed with numpy in double precision.

The test signal (the Lua fixtures build the same one):
    s[n] = 1.5 + 3 sin(2 pi 5 n / N) + 0.75 cos(2 pi 12.3 n / N + 0.4) + ((37 n) mod 11) / 11 - 0.5
Prints the N/2 amplitudes |X_k| * c / N (c = 1 for k = 0, else 2), one per line,
or with --lua as the body of a Lua table.
"""
import sys

import numpy as np


def signal(n_points):
    n = np.arange(n_points, dtype=np.float64)
    return (1.5 + 3 * np.sin(2 * np.pi * 5 * n / n_points)
            + 0.75 * np.cos(2 * np.pi * 12.3 * n / n_points + 0.4)
            + ((37 * np.arange(n_points)) % 11) / 11 - 0.5)


def amplitudes(n_points):
    spectrum = np.abs(np.fft.fft(signal(n_points)))[: n_points // 2] / n_points
    spectrum[1:] *= 2
    return spectrum


def main():
    n_points = int(sys.argv[1])
    values = amplitudes(n_points)
    if "--lua" in sys.argv[2:]:
        print(",\n".join("  " + ", ".join(repr(float(v)) for v in values[i:i + 4])
                         for i in range(0, len(values), 4)))
    else:
        print("\n".join(repr(float(v)) for v in values))


if __name__ == "__main__":
    main()
