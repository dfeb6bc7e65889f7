// Long Markdown documents for the tests of saves: paragraphs of words that
// start with `word`, numbered, as many as fill `size` bytes.
#pragma once

#include <string>
#include <string_view>

#include "support/test_support.hpp"

namespace vt::test {

inline Bytes big_markdown(std::size_t size, std::string_view word) {
    std::string text;
    text.reserve(size + 100);
    for (int i = 0; text.size() < size; ++i) {
        text += std::string(word) + " paragraph " + std::to_string(i) + ", with words enough to fill a line.\n\n";
    }
    return Bytes(text.begin(), text.end());
}

}  // namespace vt::test
