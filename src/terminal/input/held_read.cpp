#include "terminal/input/held_read.hpp"

namespace vt {

std::vector<TerminalInput> parse_held_read(InputParser& parser, const HeldRead& read) {
    std::vector<TerminalInput> items = parser.escape_timeout(read.at);
    std::vector<TerminalInput> more = parser.parse_terminal_bytes(read.bytes, read.at);
    items.insert(items.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return items;
}

}  // namespace vt
