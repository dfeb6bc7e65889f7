// A direct transcription of the Markdown import rules, kept as a reference
// for the importer: every search scans the rest of the text from the
// opener, exactly as the rules read, and every character goes in by its own
// insertion. It is quadratic on texts full of unclosed openers; the importer
// must give the same documents in linear time.
#pragma once

#include <cstdint>
#include <string_view>

#include "document/model/document.hpp"

namespace vt::test {

Document reference_import_markdown(std::string_view text);
void reference_parse_markdown_inline(Document& document, std::string_view text, std::uint32_t depth);

}  // namespace vt::test
