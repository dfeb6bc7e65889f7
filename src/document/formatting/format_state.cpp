/*
 * Folds decoded formatting codes into the running format state, one code per call. The value's
 * type selects an overload that overwrites the fields it governs, so a later code replaces an
 * earlier one and codes have to be applied in document order.
 */
#include "document/formatting/format_state.hpp"

namespace vt {
namespace fk = format_kind;

namespace {

// An overload for an exact type wins over the generic one at the end. A new kind therefore
// compiles without its own overload and leaves the state unchanged.
struct Apply {
    FormatState& s;
    // Defining columns does not switch them on; columns_on changes only with the Columns code.
    void operator()(const fk::ColumnDefinition& v) const { s.columns = v.columns; }
    void operator()(const fk::Columns& v) const { s.columns_on = v.on; }
    void operator()(const fk::LineHeight& v) const {
        s.line_height = v.height != 0 ? std::optional<std::uint16_t>(v.height) : std::nullopt;
    }
    void operator()(const fk::LeftRightMargins& v) const {
        s.left_margin = v.left;
        s.right_margin = v.right;
    }
    void operator()(const fk::LineSpacing& v) const { s.line_spacing = v.spacing; }
    void operator()(const fk::TabSet& v) const {
        s.tabs = v.stops;
        s.base = v.base;
    }
    void operator()(const fk::TopBottomMargins& v) const {
        s.top_margin = v.top;
        s.bottom_margin = v.bottom;
    }
    void operator()(const fk::Justification& v) const { s.justification = v.justification; }
    void operator()(const fk::PaperSize& v) const {
        s.paper_name = v.name;
        s.orientation = v.orientation;
        s.paper_width = v.width;
        s.paper_height = v.height;
    }
    void operator()(const fk::PageNumberPosition& v) const {
        s.page_number_position = v.position;
        s.page_number_height = v.height;
    }
    void operator()(const fk::Font& v) const { s.font = v; }
    void operator()(const fk::RightJustification& v) const {
        s.justification = v.on ? JustificationValue::Right : JustificationValue::Left;
    }
    // Only the hard-return value is kept in the state.
    void operator()(const fk::Leading& v) const { s.leading = v.hard_return; }
    // Widow/orphan, table codes, end indent, underline mode, tab align,
    // indent and end align do not change the state.
    void operator()(const auto&) const {}
};

}  // namespace

void apply_format_code(FormatState& state, const FormatCode& code) { std::visit(Apply{state}, code.kind); }

}  // namespace vt
