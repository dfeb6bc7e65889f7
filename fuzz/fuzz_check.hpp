// The checks of the fuzz targets: a condition that fails is named on
// standard error and aborts, which libFuzzer keeps as a finding and the
// corpus replay reports as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace vt::fuzz {

inline void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace vt::fuzz
