// The bytes of a frame as it is built: the terminal commands the screens use
// (cursor moves, colours, erasing, attributes), collected in pieces that
// each end where the output is flushed. Building writes nothing; the event
// loop hands the pieces to the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/io_error.hpp"
#include "terminal/port/terminal_port.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {

// A colour as the drawing commands take it: 24-bit RGB, or a palette
// colour (0 black and 15 white are the only ones used).
struct PaletteColor {
    std::uint8_t index = 0;
    friend bool operator==(const PaletteColor&, const PaletteColor&) = default;
};
using ScreenColor = std::variant<Rgb, PaletteColor>;

class TerminalOutput {
  public:
    // "\x1b[{row+1};{col+1}H".
    void move_to(std::uint32_t column, std::uint32_t row);
    void foreground(const ScreenColor& color);
    void background(const ScreenColor& color);
    void erase_line() { current_ += "\x1b[2K"; }
    // "\x1b[{n}X".
    void erase_chars(std::uint32_t count);
    void reset_attributes() { current_ += "\x1b[0m"; }
    void hide_cursor() { current_ += "\x1b[?25l"; }
    void show_cursor() { current_ += "\x1b[?25h"; }
    // Text or an escape sequence made elsewhere (display-safe by then).
    void raw(std::string_view bytes) { current_ += bytes; }
    // Ends a piece: what came before goes out with a flush.
    void flush();

    // The finished pieces (the open one included as a piece without flush).
    const std::vector<std::string>& flushed() const { return pieces_; }
    const std::string& unflushed() const { return current_; }
    // Everything, in order.
    std::string bytes() const;

    // Writes the pieces to the terminal, flushing after each finished one;
    // the first failure ends it.
    IoResult<void> send(TerminalPort& port) const;

  private:
    std::vector<std::string> pieces_;
    std::string current_;
};

}  // namespace vt
