// Finding the closer of an inline construct in one block of Markdown.
//
// The inline reader asks, at each opener, for the first closer after it.
// Asked naively every time, a block of openers without closers ("[" or "<u>"
// repeated) costs a scan of the rest of the block per opener: quadratic. A
// CloserSearch remembers its last answer, and because the reader's questions
// only move forward through the block, every byte is scanned at most once
// per closer and per block: the answer found from a position holds for every
// later position up to it, and "none from here" holds for every later
// position too.
#pragma once

#include <cstddef>
#include <string_view>

namespace vt {

// Whether a closer preceded by an odd number of backslashes still counts.
enum class EscapedClosers : bool { Count, Skip };

class CloserSearch {
  public:
    CloserSearch(std::string_view text, std::string_view closer, EscapedClosers escaped)
        : text_(text), closer_(closer), escaped_(escaped) {}

    // The position of the first occurrence of the closer at or after `from`
    // (with Skip, the first not directly preceded by an odd number of
    // backslashes), or npos. The backslashes are counted back from the
    // occurrence without limit; callers ask from just past an opener whose
    // last character is not a backslash, so the count never reaches further
    // back than `from`.
    std::size_t find(std::size_t from);

  private:
    bool escaped_at(std::size_t at) const;

    std::string_view text_;
    std::string_view closer_;
    EscapedClosers escaped_;
    // The last question and its answer: the first closer at or after
    // asked_from_ is found_ (npos: there is none).
    std::size_t asked_from_ = std::string_view::npos;
    std::size_t found_ = std::string_view::npos;
};

}  // namespace vt
