#include "cli/cli_main.hpp"

#include <fmt/format.h>
#include <cstdio>

#include "base/stream_text.hpp"
#include "base/text_display.hpp"
#include "cli/dispatch.hpp"
#include "cli/standard_output.hpp"

namespace vt {

int cli_main(int argc, char** argv) {
    // The local font cartridges are registered when the fonts are first
    // used (media/fonts/font_registry.hpp): help and --version load none.
    ArgumentList arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);

    CommandOutcome outcome = dispatch_arguments(arguments);
    // Output that could not be written (a full disk, a closed pipe) is a
    // failure, not a success with nothing shown.
    if (CommandOutcome flushed = flush_standard_output(); !flushed && outcome) outcome = flushed;
    if (outcome) return 0;
    // A message that cannot be shown (standard error closed or full) is
    // lost; the exit status still tells the failure. A message of several
    // lines (lualatex's transcript after a failed run) keeps its line feeds.
    put_text(stderr, fmt::format("velloc-tessaron: {}\n", display_safe_lines(outcome.error())));
    std::fflush(stderr);
    return 1;
}

}  // namespace vt
