#!/usr/bin/env bash
# Builds a release into build-release/ (no tests, no benchmarks) and packs it as
# build-release/orvelle_<version>_<architecture>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
if [ ! -f build-release/CMakeCache.txt ]; then
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release \
    -DORVELLE_BUILD_TESTS=OFF -DORVELLE_BUILD_BENCH=OFF
fi
cmake --build build-release -j"$(nproc)"
(cd build-release && cpack -G DEB)
ls -1 build-release/orvelle_*.deb
