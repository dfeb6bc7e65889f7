// The emphasis markers that Markdown import reads and Markdown export writes,
// with the text attribute each one stands for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vt {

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
inline constexpr std::array<EmphasisMarker, 5> kEmphasisMarkers = {{
    {"**", "**", 9, 12},      // bold
    {"__", "__", 9, 12},      // bold
    {"*", "*", 7, 8},         // italics
    {"_", "_", 7, 8},         // italics
    {"<u>", "</u>", 11, 14},  // underline
}};

// What export writes around text with an attribute on.
struct MarkerText {
    std::string_view opening;
    std::string_view closing;
};

// The markers of bold (9), italics (7), underline (11) and double underline
// (8, written as underline); none for every other attribute, which export
// leaves out.
constexpr std::optional<MarkerText> export_marker(std::uint8_t attribute) {
    switch (attribute) {
        case 9: return MarkerText{"**", "**"};
        case 7: return MarkerText{"*", "*"};
        case 8:
        case 11: return MarkerText{"<u>", "</u>"};
        default: return std::nullopt;
    }
}

}  // namespace vt
