#include "cli/cmd_check_theme.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "base/stream_text.hpp"
#include "base/text_display.hpp"
#include "cli/theme_file.hpp"

namespace vt {

CommandOutcome cmd_check_theme(const std::filesystem::path& file) {
    // Always a file: a preset's name is read as a file name like any other.
    auto theme = theme_from_file(file);
    if (!theme) return command_error(std::move(theme.error()));
    // The name comes from the file: shown display-safe, so that a crafted
    // theme cannot send control sequences to the terminal.
    put_text(stdout, fmt::format("valid theme: {}\n", display_safe(theme->name)));
    return {};
}

}  // namespace vt
