// Reads of the terminal kept to be parsed later: the keys typed while the
// editor loads its document, before its loop reads. Each keeps its bytes and
// the instant it came, so that the parser, which judges by where reads end
// and when they came, reads them as the keys they were.
#pragma once

#include <string>
#include <vector>

#include "terminal/input/input_parser.hpp"

namespace vt {

struct HeldRead {
    std::string bytes;
    InputInstant at;
};

// The items of a kept read, as the loop would have given them had it read it
// when it came: what an idle read just before it gives, then what its bytes
// give. No reply is due for a kept read.
std::vector<TerminalInput> parse_held_read(InputParser& parser, const HeldRead& read);

}  // namespace vt
