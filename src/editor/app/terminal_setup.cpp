#include "editor/app/terminal_setup.hpp"

#include <array>
#include <span>

#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

namespace {

struct Item {
    std::string_view bytes;
    bool flush;
};

constexpr std::string_view kObjectModesOff = "\x1b[?5522l\x1b]72;t=A\x1b\\";
// The kitty flags popped and modifyOtherKeys reset, in one flushed step.
constexpr std::string_view kKeyboardModesOff = "\x1b[<1u\x1b[>4m";

// The restore items after the first two (object modes, keyboard modes).
constexpr std::array<Item, 10> kRestoreItems{{
    {"\x1b[?2004l", true},
    {"\x1b[?1006l\x1b[?1015l\x1b[?1003l\x1b[?1002l\x1b[?1000l", true},
    {"\x1b[?7h", true},
    {"\x1b[0m", true},  // colours
    {"\x1b[0m", true},  // attributes
    {"\x1b[75m", false},
    {"\x1b[2J", true},
    {"\x1b[1;1H", true},
    {"\x1b[?25h", true},
    {"\x1b[?1049l", true},
}};

IoResult<void> write_step(TerminalPort& port, std::string_view bytes, bool flush) {
    if (auto written = port.write(bytes); !written) return written;
    if (flush) return port.flush();
    return {};
}

}  // namespace

IoResult<void> set_up_terminal(TerminalPort& port) {
    if (auto raw = port.enter_raw_mode(); !raw) return raw;
    const std::array<Item, 5> steps{{
        {"\x1b[?1049h", true},
        {"\x1b[?7l", true},
        {"\x1b[?2004h", true},
        {kMouseModesOn, false},
        {"\x1b[?25l", true},
    }};
    for (const Item& step : steps) {
        if (auto done = write_step(port, step.bytes, step.flush); !done) {
            restore_terminal(port, false);
            return done;
        }
    }
    return {};
}

void restore_terminal(TerminalPort& port, bool keyboard) {
    (void)port.write(tmux_wrap(kObjectModesOff));
    if (keyboard) (void)write_step(port, kKeyboardModesOff, true);
    // The main screen comes back last, after line mode: what is typed once
    // it shows goes to the shell as typed (a carriage return ending its
    // line), not into the raw queue the program has stopped reading.
    for (const Item& item : std::span(kRestoreItems).first(kRestoreItems.size() - 1)) {
        (void)write_step(port, item.bytes, item.flush);
    }
    (void)port.flush();
    port.leave_raw_mode();
    (void)write_step(port, kRestoreItems.back().bytes, true);
}

std::string restore_bytes(bool keyboard) {
    std::string out = tmux_wrap(kObjectModesOff);
    if (keyboard) out += kKeyboardModesOff;
    for (const Item& item : kRestoreItems) out += item.bytes;
    return out;
}

}  // namespace vt
