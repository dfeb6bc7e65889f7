// Which runs of "*" and "_" in one block of Markdown open and close
// emphasis, by the CommonMark rules: a run opens when it is left-flanking
// (not followed by white space, and not a punctuation character followed
// by... as CommonMark defines it) and closes when it is right-flanking; "_"
// inside a word does neither; a closer takes the nearest open run of its
// character, two characters from each when both have two (bold), else one
// (italics), and the "rule of three" keeps "*a**b*" apart. So "**a *b***"
// is bold "a " holding italic "b", "re*al*ly" holds italic "al", and
// "2 * 3 * 4" holds none. Escaped characters belong to no run.
//
// One pass over the block with a stack of open runs, and a floor per kind
// of closer under which no opener is sought again: linear in the block. The
// pairs are kept sorted by their openers, 16 bytes each.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vt {

class EmphasisPairs {
  public:
    explicit EmphasisPairs(std::string_view text);

    // The emphasis opening at this byte: its length (2 bold, 1 italics)
    // and where its closer starts; none (length 0) when the byte opens
    // nothing.
    struct Pair {
        std::size_t length = 0;
        std::size_t closer = 0;
    };
    Pair at(std::size_t position) const;

  private:
    struct Entry {
        std::size_t open;
        std::size_t closer : 62;
        std::size_t length : 2;
    };
    std::vector<Entry> pairs_;
};

}  // namespace vt
