// Checks a stream the editor wrote to its terminal: only the editor's own
// sequences and printable text may appear. Any other escape sequence, any
// stray C0 or C1 control, any byte that is not UTF-8, and any control inside
// the text of a sized-text sequence is a problem, so content (document text,
// file names, statuses) can never reach the terminal as a command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vt::test {

// The problems found, each with its byte offset; empty when the stream is
// clean.
std::vector<std::string> output_problems(std::string_view stream);

}  // namespace vt::test
