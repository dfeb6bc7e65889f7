// Reveal Codes labels and the text-area form of elements.
//
// Lengths in 1/1200 inch are shown in inches with three decimals at most and
// a double quote; font sizes in 1/50 point as points with two decimals at
// most; line spacing in 1/256 with three decimals at most.
#pragma once

#include <span>
#include <string>

#include "document/formatting/format_code.hpp"
#include "document/model/document.hpp"
#include "document/wp5/stream/code_token.hpp"

namespace vt {

// The label of an element without the brackets ([HRt] shows as HRt).
std::string reveal_code_label(const Element& element);

// With `bracketed`, the Reveal Codes form (a Char as itself, anything else
// "[" label "]"); without it, what the element shows in the text area.
std::string inline_element_text(const Element& element, bool bracketed);

// The text-area forms of all elements, one after the other.
std::string elements_plain_text(const ElementStore& elements);

std::string format_code_label(const FormatCode& code);

// The label of a WP code kept as a Code element: "Ctrl", "Fn 8D",
// "Fixed C7", "Box:0", "Bad FF: forbidden standalone byte", ...
std::string code_label(const CodeToken& token);

// Subdocument labels show at most this many scalars of the nested text.
inline constexpr std::size_t kSubdocumentLabelScalars = 50;

}  // namespace vt
