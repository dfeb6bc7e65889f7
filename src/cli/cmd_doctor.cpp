#include "cli/cmd_doctor.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/stream_text.hpp"
#include "base/text_display.hpp"
#include "base/utf8.hpp"
#include "cli/tmux_escape_time.hpp"
#include "cli/tool_available.hpp"
#include "terminal/geometry/cell_pixels_probe.hpp"
#include "terminal/geometry/raw_mode.hpp"
#include "terminal/geometry/terminal_size.hpp"

namespace vt {

namespace {

struct DoctorTool {
    std::string_view program;
    std::string_view purpose;
    std::string_view version_flag;
};

constexpr std::array<DoctorTool, 5> kDoctorTools = {{
    {"aspell", "local spell checking; language dictionaries also required", "--version"},
    {"lualatex", "PDF export / print preview", "--version"},
    {"pdfinfo", "print preview", "-v"},
    {"pdftoppm", "print preview", "-v"},
    {"pdftotext", "PDF tests only", "-v"},
}};

constexpr std::array<std::string_view, 4> kDoctorVariables = {"TERM", "TERM_PROGRAM", "KITTY_WINDOW_ID", "TMUX"};

constexpr std::chrono::milliseconds kCellProbeLimit{200};

void put_line(std::string_view line) { put_text(stdout, fmt::format("{}\n", line)); }

// The value as it may be shown: "<unset>" for an unset variable or one that
// is not UTF-8, control characters as their pictures.
std::string variable_text(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr || !is_valid_utf8(value)) return "<unset>";
    return display_safe(value);
}

// The cell size asked of the terminal in raw mode, which is left on every
// path; the terminal is not touched unless both streams are terminals.
std::string cell_pixels_text() {
    if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) return "skipped (not a TTY)";
    // The lines so far go out before the mode changes.
    std::fflush(stdout);
    auto raw = RawMode::enter(STDIN_FILENO);
    if (!raw) return fmt::format("error ({})", raw.error().message);
    const auto cell = query_cell_pixels(kCellProbeLimit);
    if (!cell) return fmt::format("error ({})", cell.error().message);
    if (!*cell) return "no response";
    return fmt::format("{}\u00d7{}", (*cell)->width, (*cell)->height);
}

}  // namespace

CommandOutcome cmd_doctor() {
    put_line("Velloc Tessaron (velloc-tessaron) terminal doctor");
    for (std::string_view name : kDoctorVariables) put_line(fmt::format("{}={}", name, variable_text(name)));
    // Inside tmux: how long tmux waits after an ESC.
    if (const char* tmux = std::getenv("TMUX"); tmux != nullptr && *tmux != '\0') {
        put_line(fmt::format("tmux escape-time: {}", tmux_escape_time_text()));
    }

    // The terminal the report is written to.
    const auto size = query_terminal_size(STDOUT_FILENO);
    if (size) {
        put_line(fmt::format("grid: {}\u00d7{} cells", size->columns, size->rows));
        put_line(fmt::format("window pixels: {}\u00d7{}", size->pixel_width, size->pixel_height));
    } else {
        put_line(fmt::format("grid: unavailable ({})", size.error().message));
        put_line(fmt::format("window pixels: unavailable ({})", size.error().message));
    }
    put_line(fmt::format("CSI 16 t cell pixels: {}", cell_pixels_text()));
    put_line(
        "equation preview: drawn in-process from the embedded Latin Modern Math outlines; no external tools required");
    for (const DoctorTool& tool : kDoctorTools) {
        const bool available = tool_available(std::string(tool.program), std::string(tool.version_flag));
        put_line(fmt::format("{} ({}): {}", tool.program, tool.purpose, available ? "available" : "missing"));
        std::fflush(stdout);
    }
    return {};
}

}  // namespace vt
