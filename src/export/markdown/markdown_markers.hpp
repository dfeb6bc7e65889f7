// The emphasis markers that Markdown import reads and Markdown export writes,
// with the text attribute each one stands for, and the tab's reference.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "document/model/text_attribute.hpp"

namespace vt {

// A tab first on a line: bare, a reader would take the line for code.
inline constexpr std::string_view kTabReference = "&#9;";
// A carriage return in the text: bare, it would end the line.
inline constexpr std::string_view kCarriageReturnReference = "&#13;";

// An emphasis the inline reader knows: the opener, its closer, and the
// attribute it switches on and off (the program's number and the WP number
// stored with it).
struct EmphasisMarker {
    std::string_view opener;
    std::string_view closer;
    std::uint8_t attribute;
    std::uint8_t wp_attribute;
};

// Tried in this order: the two-character openers before the one-character
// ones.
constexpr EmphasisMarker emphasis_marker(std::string_view opener, std::string_view closer, TextAttribute attribute) {
    return {opener, closer, text_attribute_number(attribute), wp_attribute_number(attribute)};
}

inline constexpr std::array<EmphasisMarker, 5> kEmphasisMarkers = {{
    emphasis_marker("**", "**", TextAttribute::Bold),
    emphasis_marker("__", "__", TextAttribute::Bold),
    emphasis_marker("*", "*", TextAttribute::Italics),
    emphasis_marker("_", "_", TextAttribute::Italics),
    emphasis_marker("<u>", "</u>", TextAttribute::Underline),
}};

// What export writes around text with an attribute on.
struct MarkerText {
    std::string_view opening;
    std::string_view closing;
};

// The markers of bold, italics, underline and double underline (written as
// underline); none for every other attribute, which export leaves out.
// Italics take an asterisk: an underscore inside a word is no emphasis to a
// CommonMark reader ("re*al*ly"). Runs of asterisks where italics and bold
// meet ("**a *b***") are read by the CommonMark rules, here and elsewhere.
constexpr std::optional<MarkerText> export_marker(std::uint8_t attribute) {
    switch (text_attribute(attribute)) {
        case TextAttribute::Bold: return MarkerText{"**", "**"};
        case TextAttribute::Italics: return MarkerText{"*", "*"};
        case TextAttribute::DoubleUnderline:
        case TextAttribute::Underline: return MarkerText{"<u>", "</u>"};
        default: return std::nullopt;
    }
}

}  // namespace vt
