/*
 * Wraps a sequence for tmux when the environment asks for it, and can take such a wrapping off
 * again.
 */
#include "terminal/tmux/tmux_passthrough.hpp"

#include <cstdlib>
#include <cstring>

namespace vt {

std::string tmux_passthrough(std::string_view sequence) {
    std::string out = "\x1bPtmux;";
    // Seven opening bytes and two closing ones; each doubled ESC comes on top.
    out.reserve(sequence.size() + 9);
    for (char c : sequence) {
        out.push_back(c);
        if (c == '\x1b') out.push_back(c);
    }
    out += "\x1b\\";
    return out;
}

std::string tmux_unwrap(std::string_view passthrough) {
    std::string inner;
    // Nine bytes are framing, so ten is the least that holds any inner text.
    if (passthrough.size() < 10) return inner;
    const std::string_view body = passthrough.substr(7, passthrough.size() - 9);
    inner.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        inner.push_back(body[i]);
        // Skips the second ESC of a pair, so a run of four becomes two.
        if (body[i] == '\x1b' && i + 1 < body.size() && body[i + 1] == '\x1b') ++i;
    }
    return inner;
}

bool tmux_passthrough_on() {
    const char* value = std::getenv("RU51_TMUX_PASSTHROUGH");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

std::string tmux_wrap(std::string_view sequence) {
    if (tmux_passthrough_on()) return tmux_passthrough(sequence);
    return std::string(sequence);
}

}  // namespace vt
