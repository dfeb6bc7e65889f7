/*
 * Builds a frame as escape sequences in memory and later writes it out. Each drawing call appends
 * to current_, and flush moves that into pieces_ as a finished piece. bytes and send both read the
 * pieces in order, then the open remainder, and change neither.
 */
#include "editor/draw/terminal_output.hpp"

#include <fmt/format.h>

namespace vt {

// Takes 0-based places, row written first: column 4, row 2 gives "3;5". The 64-bit sum keeps the
// largest row or column from wrapping to 0.
void TerminalOutput::move_to(std::uint32_t column, std::uint32_t row) {
    fmt::format_to(std::back_inserter(current_), "\x1b[{};{}H", std::uint64_t{row} + 1, std::uint64_t{column} + 1);
}

void TerminalOutput::foreground(const ScreenColor& color) {
    if (const auto* rgb = std::get_if<Rgb>(&color)) {
        fmt::format_to(std::back_inserter(current_), "\x1b[38;2;{};{};{}m", rgb->red, rgb->green, rgb->blue);
    } else {
        fmt::format_to(std::back_inserter(current_), "\x1b[38;5;{}m", std::get<PaletteColor>(color).index);
    }
}

void TerminalOutput::background(const ScreenColor& color) {
    if (const auto* rgb = std::get_if<Rgb>(&color)) {
        fmt::format_to(std::back_inserter(current_), "\x1b[48;2;{};{};{}m", rgb->red, rgb->green, rgb->blue);
    } else {
        fmt::format_to(std::back_inserter(current_), "\x1b[48;5;{}m", std::get<PaletteColor>(color).index);
    }
}

void TerminalOutput::erase_chars(std::uint32_t count) {
    fmt::format_to(std::back_inserter(current_), "\x1b[{}X", count);
}

void TerminalOutput::flush() {
    pieces_.push_back(std::move(current_));
    // A moved-from string has no specified content, so it is cleared before reuse.
    current_.clear();
}

std::string TerminalOutput::bytes() const {
    std::string out;
    for (const auto& piece : pieces_) out += piece;
    return out + current_;
}

IoResult<void> TerminalOutput::send(TerminalPort& port) const {
    for (const auto& piece : pieces_) {
        if (auto written = port.write(piece); !written) return written;
        if (auto flushed = port.flush(); !flushed) return flushed;
    }
    // The open piece is written without a flush.
    if (!current_.empty()) return port.write(current_);
    return {};
}

}  // namespace vt
