// The value prompts: what each asks for, with the title shown above its field.
// The ValuePrompt mode carries the kind as its byte.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/enum_table.hpp"

namespace vt {

// Each value is both the byte a ValuePrompt mode carries and the index of the kind's row in
// kPromptKinds, so the values run from 0 without gaps. A new kind needs a row at the same place
// and a larger array size; without them its byte, 17, would not count as a kind and its title
// would be empty.
enum class PromptKind : std::uint8_t {
    RetrieveFile = 0,
    ImagePath = 1,
    LeftMargin = 2,
    TopMargin = 3,
    RightMargin = 4,
    BottomMargin = 5,
    LineSpacing = 6,
    LineHeightValue = 7,
    TabPositions = 8,
    PaperSize = 9,
    FontSize = 10,
    FontFamily = 11,
    LocalFontPath = 12,
    ComposeCharacter = 13,
    NewspaperColumns = 14,
    TableColumns = 15,
    TableRows = 16,
};

// The views point at string literals, so a title handed out stays valid for the whole run.
struct PromptKindRow {
    PromptKind kind;
    std::string_view name;
    std::string_view title;
};

// The units and ranges in the titles are only text to show; nothing in this table enforces them.
// The array's size is also the bound is_prompt_kind tests against.
inline constexpr std::array<PromptKindRow, 17> kPromptKinds{{
    {PromptKind::RetrieveFile, "RetrieveFile", "Retrieve file (empty = block buffer)"},
    {PromptKind::ImagePath, "ImagePath", "Insert image from this host: PNG, JPEG, WPG"},
    {PromptKind::LeftMargin, "LeftMargin", "Left margin (in, cm, pt)"},
    {PromptKind::TopMargin, "TopMargin", "Top margin (in, cm, pt)"},
    {PromptKind::RightMargin, "RightMargin", "Right margin (in, cm, pt)"},
    {PromptKind::BottomMargin, "BottomMargin", "Bottom margin (in, cm, pt)"},
    {PromptKind::LineSpacing, "LineSpacing", "Line spacing (1 = single, 2 = double)"},
    {PromptKind::LineHeightValue, "LineHeightValue", "Line height (0 = automatic)"},
    {PromptKind::TabPositions, "TabPositions", "Tab positions from paper edge, comma-separated"},
    {PromptKind::PaperSize, "PaperSize", "Paper width,height (in, cm, pt)"},
    {PromptKind::FontSize, "FontSize", "Font size in points"},
    {PromptKind::FontFamily, "FontFamily", "Base font request: family name (Velloc Tessaron extension)"},
    {PromptKind::LocalFontPath, "LocalFontPath", "Load local TrueType/OpenType font path"},
    {PromptKind::ComposeCharacter, "ComposeCharacter", "Compose: character set,number"},
    {PromptKind::NewspaperColumns, "NewspaperColumns", "Number of newspaper columns (2\u201324)"},
    {PromptKind::TableColumns, "TableColumns", "Number of table columns (1\u201332)"},
    {PromptKind::TableRows, "TableRows", "Number of table rows (1\u20131000)"},
}};
// Lookup goes by position and never compares `kind`, so two swapped rows would show each other's
// titles.
static_assert(rows_in_enum_order(kPromptKinds, &PromptKindRow::kind));

// The inverse is a cast back to PromptKind, meaningful only for a byte that is_prompt_kind
// accepts.
constexpr std::uint8_t prompt_kind_byte(PromptKind kind) { return static_cast<std::uint8_t>(kind); }

// Whether a payload byte names a kind.
constexpr bool is_prompt_kind(std::uint8_t byte) { return byte < kPromptKinds.size(); }

// The title of the kind a payload byte names; empty past the table.
constexpr std::string_view prompt_title(std::uint8_t byte) {
    // The bound is tested before indexing: 16 gives the title of TableRows, 17 an empty view.
    return is_prompt_kind(byte) ? kPromptKinds[byte].title : std::string_view{};
}

}  // namespace vt
