// The emphasis markers that Markdown export writes, with the text attribute
// each one stands for, and the references of a tab and a carriage return.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "document/model/text_attribute.hpp"

namespace vt {

// A tab or a space first or last on a line: bare, a reader would take the
// line for code or drop it.
inline constexpr std::string_view kTabReference = "&#9;";
inline constexpr std::string_view kSpaceReference = "&#32;";
// A carriage return in the text: bare, it would end the line.
inline constexpr std::string_view kCarriageReturnReference = "&#13;";

// The most columns a table is read with (and so written with): the cells of
// a row past them are kept in the last.
inline constexpr std::size_t kMostColumns = 32;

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

// The same as HTML tags, where asterisks would not be read as emphasis.
constexpr std::optional<MarkerText> html_marker(std::uint8_t attribute) {
    switch (text_attribute(attribute)) {
        case TextAttribute::Bold: return MarkerText{"<b>", "</b>"};
        case TextAttribute::Italics: return MarkerText{"<i>", "</i>"};
        case TextAttribute::DoubleUnderline:
        case TextAttribute::Underline: return MarkerText{"<u>", "</u>"};
        default: return std::nullopt;
    }
}

}  // namespace vt
