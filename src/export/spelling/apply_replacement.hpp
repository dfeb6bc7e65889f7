// Replacing a misspelled word in the document with the text the user chose.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/document.hpp"
#include "export/spelling/spell_error.hpp"

namespace vt {

inline constexpr std::size_t kMaxReplacementBytes = 512;

// A word as the spell check found it: its text and the element index of
// each of its characters, in order.
struct CheckWord {
    std::string text;
    std::vector<std::size_t> indexes;

    friend bool operator==(const CheckWord&, const CheckWord&) = default;
};

// Puts the replacement where the word's characters are and gives the index
// just after it. The first characters of the replacement take the places of
// the word's first characters one for one and the word's last place takes
// the rest, so codes between the characters (attributes, say) stay where
// they were; places beyond the replacement are removed. A stored run the
// word cuts is dissolved, so the next save writes what the screen shows.
//
// Refused, with the document untouched: a replacement that is not 1 to 512
// bytes of UTF-8 without control characters ("Replacement must be 1–512
// UTF-8 bytes without control characters"), and a word whose places no
// longer hold its text, in order, as characters ("Text changed; restart
// spell checking").
std::expected<std::size_t, SpellError> apply_replacement(Document& document, const CheckWord& word,
                                                         std::string_view replacement);

}  // namespace vt
