#include "cli/markdown_note.hpp"

#include <fmt/format.h>
#include <cstdio>

#include "base/stream_text.hpp"

namespace vt {

void print_markdown_loss_note() {
    // Standard output may be buffered; the note is flushed at once so that
    // it is seen in order with what the command writes after it.
    put_text(stderr, fmt::format("{}\n", MARKDOWN_LOSS_NOTE));
    std::fflush(stderr);
}

}  // namespace vt
