/*
 * Flushes standard output before writing the message, so earlier output is handed over first, then
 * exits without running destructors.
 */
#include "base/broken_invariant.hpp"

#include <cstdio>
#include <cstdlib>

#include "base/stream_text.hpp"

namespace vt {

void stop_on_broken_invariant(std::string_view message) {
    std::fflush(stdout);
    put_text(stderr, message);
    put_text(stderr, "\n");
    std::fflush(stderr);
    std::_Exit(101);
}

}  // namespace vt
