// A WP 5.1 code that changes the page or paragraph format, kept as its exact
// bytes next to the decoded value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/bytes.hpp"
#include "document/formatting/format_values.hpp"

namespace vt {

// The left and right edge of one text column, in 1/1200 inch.
struct ColumnEdges {
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    friend bool operator==(const ColumnEdges&, const ColumnEdges&) = default;
};

// The values of the formatting codes; the comments name the WP code.
namespace format_kind {

// 0xD2 subcode 1.
struct ColumnDefinition {
    bool parallel = false;
    std::vector<ColumnEdges> columns;
    friend bool operator==(const ColumnDefinition&, const ColumnDefinition&) = default;
};
// 0x87 on, 0x88 off.
struct Columns {
    bool on = false;
    friend bool operator==(const Columns&, const Columns&) = default;
};
// 0x8A on, 0x8B off.
struct WidowOrphan {
    bool on = false;
    friend bool operator==(const WidowOrphan&, const WidowOrphan&) = default;
};
// 0xD2 subcode 0x0B.
struct TableDefinition {
    std::vector<std::uint16_t> column_widths;
    friend bool operator==(const TableDefinition&, const TableDefinition&) = default;
};
// 0xDC or 0xDD subcode 1.
struct TableRow {
    friend bool operator==(const TableRow&, const TableRow&) = default;
};
// 0xDC subcode 0.
struct TableCell {
    std::uint8_t column = 0;
    std::uint8_t column_span = 1;
    std::uint8_t row_span = 1;
    friend bool operator==(const TableCell&, const TableCell&) = default;
};
// 0xDC or 0xDD subcode 2.
struct TableOff {
    friend bool operator==(const TableOff&, const TableOff&) = default;
};
// 0xC6.
struct EndIndent {
    friend bool operator==(const EndIndent&, const EndIndent&) = default;
};
// 0xD0 subcode 0; 0 is automatic.
struct LineHeight {
    std::uint16_t height = 0;
    friend bool operator==(const LineHeight&, const LineHeight&) = default;
};
// 0xD0 subcode 1.
struct LeftRightMargins {
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    friend bool operator==(const LeftRightMargins&, const LeftRightMargins&) = default;
};
// 0xD0 subcode 2; in 1/256, 256 is single spacing.
struct LineSpacing {
    std::uint16_t spacing = 0;
    friend bool operator==(const LineSpacing&, const LineSpacing&) = default;
};
// 0xD0 subcode 4.
struct TabSet {
    std::vector<TabStop> stops;
    std::optional<std::uint16_t> base;
    friend bool operator==(const TabSet&, const TabSet&) = default;
};
// 0xD0 subcode 5.
struct TopBottomMargins {
    std::uint16_t top = 0;
    std::uint16_t bottom = 0;
    friend bool operator==(const TopBottomMargins&, const TopBottomMargins&) = default;
};
// 0xD0 subcode 6.
struct Justification {
    JustificationValue justification;
    friend bool operator==(const Justification&, const Justification&) = default;
};
// 0xD0 subcode 11.
struct PaperSize {
    std::optional<std::string> name;
    PaperOrientation orientation;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    friend bool operator==(const PaperSize&, const PaperSize&) = default;
};
// 0xD0 subcode 8.
struct PageNumberPosition {
    PageNumberPlace position;
    std::uint16_t height = 0;
    friend bool operator==(const PageNumberPosition&, const PageNumberPosition&) = default;
};
// 0xD1 subcode 1.
struct Font {
    std::optional<std::string> name;
    std::uint16_t size = 0;  // 1/50 point
    std::uint16_t match_word = 0;
    std::uint8_t flags = 0;
    std::uint8_t byte4 = 0;
    std::uint8_t font_number = 0;
    std::uint8_t name_hash = 0;
    friend bool operator==(const Font&, const Font&) = default;
};
// 0xD3 subcode 1.
struct UnderlineMode {
    bool spaces = false;
    bool tabs = false;
    friend bool operator==(const UnderlineMode&, const UnderlineMode&) = default;
};
// 0xC1: tab, align, centre and flush right.
struct TabAlign {
    std::uint8_t align_type = 0;  // 0 tab, 1 align, 2 relative to the left margin, 3 center
    bool auto_ = false;           // bit 1 of the flag byte
    bool right = false;           // bit 3
    bool bit4 = false;            // bit 4 (dot leader)
    bool margins = false;         // bit 5 (between the margins)
    std::uint16_t from = 0;
    std::uint16_t position = 0;
    std::uint16_t word6 = 0;
    friend bool operator==(const TabAlign&, const TabAlign&) = default;
};
// 0xC2.
struct Indent {
    bool both_sides = false;
    bool bit4 = false;
    std::uint16_t amount = 0;
    std::uint16_t left_margin = 0;
    std::uint16_t position = 0;
    std::uint16_t word8 = 0;
    friend bool operator==(const Indent&, const Indent&) = default;
};
// 0x83 soft, 0x8F hard.
struct EndAlign {
    bool hard = false;
    friend bool operator==(const EndAlign&, const EndAlign&) = default;
};
// 0x81 on, 0x82 off.
struct RightJustification {
    bool on = false;
    friend bool operator==(const RightJustification&, const RightJustification&) = default;
};
// 0xD9 subcode 5.
struct Leading {
    std::int16_t soft_return = 0;
    std::int16_t hard_return = 0;
    friend bool operator==(const Leading&, const Leading&) = default;
};

}  // namespace format_kind

// The 23 variants, in the order of their variant numbers 0 to 22.
using FormatKind =
    std::variant<format_kind::ColumnDefinition, format_kind::Columns, format_kind::WidowOrphan,
                 format_kind::TableDefinition, format_kind::TableRow, format_kind::TableCell, format_kind::TableOff,
                 format_kind::EndIndent, format_kind::LineHeight, format_kind::LeftRightMargins,
                 format_kind::LineSpacing, format_kind::TabSet, format_kind::TopBottomMargins,
                 format_kind::Justification, format_kind::PaperSize, format_kind::PageNumberPosition, format_kind::Font,
                 format_kind::UnderlineMode, format_kind::TabAlign, format_kind::Indent, format_kind::EndAlign,
                 format_kind::RightJustification, format_kind::Leading>;

static_assert(std::variant_size_v<FormatKind> == 23);

inline std::size_t format_kind_number(const FormatKind& kind) { return kind.index(); }

// A table's definition, row, cell or end code.
inline bool is_table_format(const FormatKind& kind) {
    return std::holds_alternative<format_kind::TableDefinition>(kind) || std::holds_alternative<format_kind::TableRow>(kind) ||
           std::holds_alternative<format_kind::TableCell>(kind) || std::holds_alternative<format_kind::TableOff>(kind);
}

struct FormatCode {
    Bytes raw;
    FormatKind kind;
    friend bool operator==(const FormatCode&, const FormatCode&) = default;
};

}  // namespace vt
