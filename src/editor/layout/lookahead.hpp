// The two look-aheads of the line layout: the width of the word that starts
// at an element (for word wrap) and the width of the text a tab code
// positions (for right-aligned and centred tabs). Each also says how far it
// read, so that an incremental layout knows what a decision depended on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "document/model/element_store.hpp"
#include "editor/layout/style_flags.hpp"

namespace vt {

// How a hard hyphen shows on screen.
inline constexpr char32_t kHardHyphenShown = U'\u2010';

struct Lookahead {
    std::uint64_t cells = 0;
    // One past the last element read; one past the document's end when the
    // reading ran into it.
    std::size_t read_end = 0;
};

// Whether an element is a Char of a whitespace character (9 to 13, space,
// or any White_Space character).
bool is_whitespace_char(const Element& element);

// A kept code, or a format code that neither moves the column nor ends the
// line (a font change, a justification, ...): inside or before a word it
// leaves the word whole.
bool places_nothing(const Element& element);

// A character's width as the layout measures it: with sizing the styled
// cells times the size step's scale, else the plain width (after sanitising).
std::uint32_t measured_char_cells(char32_t c, StyleFlags style, bool text_sizing);

// 0 past the end. The first element: a whitespace Char gives 0, another Char
// adds its width, an attribute changes the style, a code that places
// nothing adds nothing, any other kind gives 0. Then attributes change the
// style, Chars that are not whitespace and hard hyphens add their width,
// codes that place nothing are passed over, and anything else ends the
// word.
Lookahead word_cells(const ElementStore& elements, std::size_t start, StyleFlags style, bool text_sizing);

// The text a tab code places: from `start` to a return (a hard return or
// page, or a kept code that acts as one), an End Align code, the next tab or
// indent code, or (when given) the alignment character, which is not
// counted. Chars add their width, soft breaks (a space) hard spaces, hard
// hyphens, equations, pictures and unmapped characters one cell, attributes
// change the style, everything else nothing.
Lookahead aligned_text_cells(const ElementStore& elements, std::size_t start, StyleFlags style, bool text_sizing,
                             std::optional<char32_t> until = std::nullopt);

}  // namespace vt
