// The report of `inspect`: the WP header fields, how the code stream
// tokenizes, what the document model holds, the format in force where the
// text begins, and the header and prefix warnings.
#pragma once

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "document/wp5/stream/code_token.hpp"
#include "export/open/loaded_document.hpp"

namespace vt {

// The tokens the tokenizer kept as malformed stretches, whatever the reason
// (forbidden standalone byte, truncated, invalid variable length, closing
// gate mismatch).
std::size_t count_malformed_codes(std::span<const CodeToken> tokens);

// The tokens of a code stream and how many of them are malformed, counted
// as `tokenize_codes` cuts them without holding them all at once.
struct CodeCounts {
    std::size_t tokens = 0;
    std::size_t malformed = 0;
};
CodeCounts count_codes(ByteView stream);

// The number of Format elements at the very start of the element list: the
// index of the first element that is not one.
std::size_t initial_format_index(const Document& document);

// The report's lines, each without its line feed; `path` is the path as the
// command line gave it, already made text. Fails with the WpFileError text
// when a WP 5.x document area cannot be tokenized.
std::expected<std::vector<std::string>, std::string> inspect_report(const std::string& path,
                                                                    const LoadedDocument& loaded);

}  // namespace vt
