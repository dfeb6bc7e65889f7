#include "editor/layout/layout_builder.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/utf8.hpp"
#include "document/model/format_state_at.hpp"
#include "document/model/line_breaks.hpp"
#include "editor/layout/char_cells.hpp"
#include "editor/layout/lookahead.hpp"
#include "editor/layout/row_passes.hpp"
#include "editor/layout/tab_columns.hpp"

namespace vt {

namespace {

namespace fk = format_kind;

// Literal mode hands characters this limit outside tables, so that nothing
// wraps.
constexpr std::uint32_t kLiteralCharLimit = 0x3FFFFFFF;
constexpr char32_t kObjectChar = 0x25CA;
constexpr char32_t kTableBorder = 0x2502;
// The character an align tab lines its text up on.
constexpr char32_t kAlignmentChar = U'.';

std::uint32_t saturating_sub(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : 0; }
std::uint32_t last_column(std::uint32_t limit) { return limit == 0 ? 0 : limit - 1; }
// A whitespace character or a soft break: a blank after which a line may
// break.
bool is_blank(const Element& element) { return is_whitespace_char(element) || is_soft_break(element.kind); }
// A left tab (or a cell after a row's first outside a defined table): the
// word after it wraps whole, as after a space.
bool is_left_tab_code(const Element& element) {
    const auto* format = std::get_if<element_kind::Format>(&element.kind);
    if (format == nullptr) return false;
    const fk::TabAlign* tab = std::get_if<fk::TabAlign>(&format->code->kind);
    if (tab == nullptr) tab = cell_tab(format->code->kind);
    return tab != nullptr && tab->align_type == 0 && !tab->right;
}
// A space or a soft break: at a wrap it stays at the end of the row it ends.
bool hangs_at_wrap(const Element& element) {
    const auto* c = std::get_if<element_kind::Char>(&element.kind);
    return (c != nullptr && c->scalar == U' ') || is_soft_break(element.kind);
}

std::uint32_t clamp32(std::uint64_t value) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

// The columns of the page's text width at the format's margins, in cells of
// the given width (1/7200 inch).
std::uint32_t page_columns(const FormatState& format, double cell) {
    const std::uint32_t margins = std::uint32_t{format.left_margin} + format.right_margin;
    const std::uint32_t text = format.paper_width > margins ? format.paper_width - margins : 1;
    const double columns = std::floor(text * 6.0 / std::max(cell, 1.0));
    return static_cast<std::uint32_t>(std::clamp(columns, 1.0, 65535.0));
}

// The width lines are laid out in: the terminal's in Reflow mode, the
// page's in Literal mode.
std::uint32_t layout_width_for(const LayoutSettings& settings, const FormatState& format) {
    return settings.mode == LayoutMode::Literal ? page_columns(format, settings.page_cell) : settings.layout_width();
}

// Codes that leave the format in force as it is.
bool keeps_format_state(const FormatKind& kind) {
    return std::holds_alternative<fk::WidowOrphan>(kind) || std::holds_alternative<fk::TableDefinition>(kind) ||
           std::holds_alternative<fk::TableRow>(kind) || std::holds_alternative<fk::TableCell>(kind) ||
           std::holds_alternative<fk::TableOff>(kind) || std::holds_alternative<fk::EndIndent>(kind) ||
           std::holds_alternative<fk::UnderlineMode>(kind) || std::holds_alternative<fk::TabAlign>(kind) ||
           std::holds_alternative<fk::Indent>(kind) || std::holds_alternative<fk::EndAlign>(kind);
}

// The render-key text of an equation or picture element.
const std::string* object_key(const ElementKind& kind) {
    if (const auto* equation = std::get_if<element_kind::Equation>(&kind)) return &*equation->source;
    if (const auto* graphic = std::get_if<element_kind::Graphic>(&kind)) return &graphic->image->key();
    return nullptr;
}

class Builder {
  public:
    Builder(const Document& document, const LayoutSettings& settings, std::size_t first, const LayoutEntry& entry)
        : elements_(document.elements),
          settings_(settings),
          literal_(settings.mode == LayoutMode::Literal) {
        start_chunk(first, entry);
        wrap_at_ = std::lower_bound(settings.wrap_points.begin(), settings.wrap_points.end(), first);
    }

    ChunkRun run(const ChunkStop& stop) {
        ChunkRun out;
        const std::size_t count = elements_.size();
        std::size_t i = chunk_first_;
        for (auto it = elements_.begin() + static_cast<std::ptrdiff_t>(i); i < count; ++it, ++i) {
            if (at_chunk_start(i)) {
                const LayoutEntry entry = entry_here(i);
                out.chunks.push_back(finish_chunk(false));
                if (stop && stop(i, entry)) {
                    out.end = i;
                    return out;
                }
                start_chunk(i, entry);
            }
            process(i, *it);
        }
        out.chunks.push_back(finish_chunk(true));
        out.end = count;
        return out;
    }

  private:
    struct BuildLine {
        std::vector<ScreenCell> cells;
        JustificationValue justification;
        std::uint32_t limit = 0;
    };
    struct FirstCell {
        std::uint32_t line = 0;
        std::uint32_t index = 0;
        bool set = false;
    };

    void start_chunk(std::size_t first, const LayoutEntry& entry) {
        chunk_first_ = first;
        chunk_entry_ = entry;
        column_ = entry.column;
        indent_ = entry.indent;
        limit_ = entry.limit;
        style_ = entry.style;
        format_ = entry.format;
        width_ = layout_width_for(settings_, *format_);
        last_table_code_ = entry.last_table_code;
        max_read_ = first + entry.reach_ahead;
        row_ = 0;
        lowest_ = 0;
        table_widths_.clear();
        table_row_start_ = 0;
        row_started_ = false;
        fresh_ = false;
        row_full_ = false;
        lines_.clear();
        lines_.push_back(BuildLine{{}, entry.row_justification, entry.row_limit});
        positions_.clear();
        styles_.clear();
        placements_.clear();
        first_cells_.clear();
    }

    // A chunk may begin at a fresh line that is the last one made, still
    // empty, outside a table.
    bool at_chunk_start(std::size_t i) const {
        return fresh_ && i > chunk_first_ && table_widths_.empty() && row_ + 1 == lines_.size() &&
               lines_[row_].cells.empty();
    }

    LayoutEntry entry_here(std::size_t i) const {
        LayoutEntry entry;
        entry.column = column_;
        entry.indent = indent_;
        entry.limit = limit_;
        entry.style = style_;
        entry.format = format_;
        entry.row_justification = lines_[row_].justification;
        entry.row_limit = lines_[row_].limit;
        entry.previous_whitespace = i > 0 && is_blank(elements_[i - 1]);
        entry.reach_ahead = max_read_ > i ? clamp32(max_read_ - i) : 0;
        entry.last_table_code = last_table_code_;
        return entry;
    }

    JustificationValue justification_in_force() const { return format_->justification; }

    void ensure_line(std::uint32_t row, JustificationValue justification) {
        while (lines_.size() <= row) lines_.push_back(BuildLine{{}, justification, limit_});
    }

    void new_line(JustificationValue justification) {
        row_full_ = false;
        ++row_;
        column_ = indent_;
        ensure_line(row_, justification);
        fresh_ = true;
    }

    void append_cell(std::uint32_t row, ScreenCell cell) {
        const std::uint32_t element = cell.element;
        BuildLine& line = lines_[row];
        FirstCell& first = first_cells_[element];
        if (!first.set || row < first.line) first = {row, static_cast<std::uint32_t>(line.cells.size()), true};
        line.cells.push_back(std::move(cell));
    }

    void place_char(char32_t raw, std::uint32_t element, std::uint32_t limit) {
        const char32_t c = display_safe_scalar(raw);
        std::optional<TextScale> scale;
        std::uint32_t width = 0;
        if (settings_.text_sizing) {
            scale = text_scale_for_style(style_, c);
            width = styled_char_cells(style_, c) * (scale ? scale->scale : 1u);
        } else {
            width = plain_char_width(c);
        }
        const std::uint32_t available = saturating_sub(limit, indent_);
        if (width > available) {
            scale.reset();
            width = plain_char_width(c);
        }
        if (width == 0) scale.reset();
        const JustificationValue justification = justification_in_force();
        if (row_full_ || (width > 0 && column_ != 0 && std::uint64_t{column_} + width > limit)) new_line(justification);
        append_cell(row_, ScreenCell{c, column_, element, width, scale});
        const std::uint64_t reached = std::uint64_t{column_} + width;
        column_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(limit, reached));
        // The line breaks before whatever comes next, unless that is a
        // space at the wrap (see process).
        if (reached >= limit) row_full_ = true;
    }

    // Literal mode breaks lines where the page does, except inside a table
    // (the page leaves tables to the screen): there text wraps in its cell.
    bool page_breaks_lines() const { return literal_ && table_widths_.empty(); }

    void place_text(std::u32string_view text, std::uint32_t element) {
        const std::uint32_t limit = page_breaks_lines() ? kLiteralCharLimit : limit_;
        for (char32_t c : text) place_char(c, element, limit);
    }

    void note_read(std::size_t read_end) { max_read_ = std::max(max_read_, read_end); }

    void fill_dots(std::uint32_t to, std::uint32_t element) {
        for (std::uint32_t col = column_; col < to; ++col) append_cell(row_, ScreenCell{U'.', col, element, 1, {}});
    }

    bool place_object(const Element& element, std::uint32_t rel) {
        if (!settings_.cell_pixels || settings_.renders == nullptr) return false;
        const std::string* key = object_key(element.kind);
        if (key == nullptr) return false;
        const auto size = settings_.renders->rendered_object_size(*key);
        if (!size) return false;
        const auto [cell_w, cell_h] = *settings_.cell_pixels;
        const std::uint64_t natural = std::min<std::uint64_t>(width_, size->columns);
        const std::uint64_t numerator = natural * cell_w * size->height_px;
        const std::uint64_t denominator =
            std::uint64_t{std::max<std::uint32_t>(size->width_px, 1)} * std::max<std::uint16_t>(cell_h, 1);
        const std::uint64_t rows = std::clamp<std::uint64_t>((numerator + denominator - 1) / denominator, 1, 65535);
        const std::uint64_t available =
            std::min<std::uint64_t>(std::max<std::uint32_t>(saturating_sub(limit_, indent_), 1), 65535);
        const std::uint64_t cols = std::min<std::uint64_t>(std::max<std::uint64_t>(natural, 1), available);
        const std::uint32_t top = row_ + (column_ > indent_ ? 1u : 0u);
        const std::uint32_t left =
            clamp32(indent_ + (std::max<std::uint32_t>(saturating_sub(limit_, indent_), 1) - cols) / 2);
        positions_.push_back({top, left});
        const std::uint32_t end_row = clamp32(std::uint64_t{top} + rows);
        ensure_line(end_row, justification_in_force());
        placements_.push_back(
            ObjectPlacement{*key, rel, top, left, static_cast<std::uint16_t>(cols), static_cast<std::uint16_t>(rows)});
        row_ = end_row;
        column_ = indent_;
        fresh_ = true;
        return true;
    }

    // Word wrap, decided once the blank before a word is placed: the word
    // that starts at the next element moves to a new line when it does not
    // fit and fits a line of its own (a longer one breaks where it must).
    // Deciding here, rather than when the word's first character comes,
    // changes nothing (no step in between moves the layout) and lets the
    // new line begin a chunk.
    void wrap_before(std::size_t next, const Element& previous) {
        const bool after_tab = is_left_tab_code(previous) && table_widths_.empty();
        if (page_breaks_lines() || next >= elements_.size() || !(is_blank(previous) || after_tab)) {
            return;
        }
        // Codes that place nothing may stand between the blank and the word.
        StyleFlags style = style_;
        std::size_t start = next;
        for (; start < elements_.size(); ++start) {
            const Element& element = elements_[start];
            if (const auto* attribute = std::get_if<element_kind::Attribute>(&element.kind)) {
                style = apply_attribute_style(style, attribute->attribute, attribute->on);
            } else if (!places_nothing(element)) {
                break;
            }
        }
        note_read(std::min(start + 1, elements_.size() + 1));
        if (start >= elements_.size()) return;
        const auto* c = std::get_if<element_kind::Char>(&elements_[start].kind);
        if (c == nullptr || is_white_space(c->scalar)) return;
        const Lookahead word = word_cells(elements_, start, style, settings_.text_sizing);
        note_read(word.read_end);
        if (std::uint64_t{column_} + word.cells > limit_ && word.cells <= saturating_sub(limit_, indent_)) {
            new_line(justification_in_force());
        }
    }

    void process(std::size_t i, const Element& element) {
        const auto rel = static_cast<std::uint32_t>(i - chunk_first_);
        fresh_ = false;
        first_cells_.push_back({});
        if (const auto* attribute = std::get_if<element_kind::Attribute>(&element.kind)) {
            style_ = apply_attribute_style(style_, attribute->attribute, attribute->on);
        }
        styles_.push_back(style_);
        if (row_full_) {
            // A row filled to its limit: the spaces and soft breaks right
            // after it belong to its end (no cell, the cursor stands past
            // its last column), as where a word wraps; anything else starts
            // the next row.
            if (hangs_at_wrap(element)) {
                lowest_ = std::max(lowest_, row_);
                positions_.push_back({row_, column_});
                wrap_before(i + 1, element);
                return;
            }
            new_line(justification_in_force());
            fresh_ = false;
        }
        if (literal_) {
            while (wrap_at_ != settings_.wrap_points.end() && *wrap_at_ < i) ++wrap_at_;
            if (wrap_at_ != settings_.wrap_points.end() && *wrap_at_ == i && column_ > indent_ &&
                table_widths_.empty()) {
                new_line(justification_in_force());
                fresh_ = false;
            }
        }
        lowest_ = std::max(lowest_, row_);
        if (place_object(element, rel)) return;
        positions_.push_back({row_, column_});
        if (std::holds_alternative<element_kind::Code>(element.kind) && acts_as_hard_return(element.kind)) {
            hard_return();
        } else {
            std::visit([&](const auto& kind) { place(i, rel, kind); }, element.kind);
        }
        wrap_before(i + 1, element);
    }

    void place(std::size_t, std::uint32_t rel, const element_kind::Char& c) { place_text({&c.scalar, 1}, rel); }
    void place(std::size_t, std::uint32_t rel, const element_kind::HardSpace&) { place_text(U" ", rel); }
    void place(std::size_t, std::uint32_t rel, const element_kind::HardHyphen&) {
        place_text({&kHardHyphenShown, 1}, rel);
    }
    void place(std::size_t, std::uint32_t rel, const element_kind::UnmappedChar&) { place_text(U"\uFFFD", rel); }
    void place(std::size_t, std::uint32_t rel, const element_kind::Equation&) { place_text(U"\u25CA", rel); }
    void place(std::size_t, std::uint32_t rel, const element_kind::Graphic&) { place_text(U"\u25CA", rel); }
    void place(std::size_t, std::uint32_t, const element_kind::SoftHyphen&) {}
    void place(std::size_t, std::uint32_t, const element_kind::Attribute&) {}
    void place(std::size_t, std::uint32_t, const element_kind::Code&) {}

    void place(std::size_t, std::uint32_t rel, const element_kind::Subdocument& sub) {
        const SubdocumentKind kind = sub.subdocument->kind;
        if (kind != SubdocumentKind::Footnote && kind != SubdocumentKind::Endnote) return;
        const std::string number = "[" + std::to_string(sub.subdocument->note_number) + "]";
        std::u32string text(number.begin(), number.end());
        place_text(text, rel);
    }

    // A soft return or soft page stands where another program wrapped the
    // line: here it is a space, and the line breaks by its own measure.
    void place(std::size_t, std::uint32_t rel, const element_kind::Break& brk) {
        if (is_soft_break(brk.kind)) {
            place_text(U" ", rel);
            return;
        }
        hard_return();
    }

    // A row or table end outside a defined table (a WP 6.x table, whose
    // definition is not read): the row's line ends there, unless nothing
    // stands on it yet, so each row is a line of its own.
    void end_row_line() {
        if (!lines_[row_].cells.empty() || column_ > indent_) hard_return();
    }

    // A hard return or hard page, or a kept code that acts as one.
    void hard_return() {
        if (table_widths_.empty()) {
            limit_ = width_;
            indent_ = 0;
        }
        new_line(justification_in_force());
    }

    void place(std::size_t i, std::uint32_t rel, const element_kind::Format& format) {
        const FormatCode& code = *format.code;
        if (!keeps_format_state(code.kind)) {
            auto next = std::make_shared<FormatState>(*format_);
            apply_format_code(*next, code);
            if (!(*next == *format_)) {
                format_ = std::move(next);
                width_ = layout_width_for(settings_, *format_);
            }
        }
        lines_[row_].justification = justification_in_force();
        std::visit([&](const auto& kind) { format_code(i, rel, kind); }, code.kind);
    }

    void format_code(std::size_t, std::uint32_t, const fk::TableDefinition& table) {
        last_table_code_ = TableCodeSeen::Definition;
        table_widths_ = table.column_widths;
        if (column_ != 0) {
            ++row_;
            ensure_line(row_, JustificationValue::Left);
        }
        column_ = 0;
        row_started_ = false;
        lowest_ = row_;
        table_row_start_ = row_;
    }

    void format_code(std::size_t, std::uint32_t, const fk::TableRow&) {
        if (table_widths_.empty()) {
            end_row_line();
            return;
        }
        column_ = 0;
        row_ = row_started_ ? lowest_ + 1 : table_row_start_;
        ensure_line(row_, JustificationValue::Left);
        table_row_start_ = row_;
        row_started_ = true;
    }

    void format_code(std::size_t i, std::uint32_t rel, const fk::TableCell& cell) {
        if (table_widths_.empty()) {
            // The cells of a row outside a defined table stand apart as at
            // a tab; the row's first cell starts its line.
            if (const fk::TabAlign* tab = cell_tab(cell)) format_code(i, rel, *tab);
            return;
        }
        const std::size_t n = table_widths_.size();
        std::uint64_t total = 0;
        for (std::uint16_t w : table_widths_) total += w;
        total = std::max<std::uint64_t>(total, 1);
        const std::size_t k = std::min<std::size_t>(cell.column, n);
        const std::size_t k_end = std::min<std::size_t>(std::size_t{cell.column} + cell.column_span, n);
        std::uint64_t before = 0;
        std::uint64_t through = 0;
        for (std::size_t j = 0; j < k_end; ++j) {
            if (j < k) before += table_widths_[j];
            through += table_widths_[j];
        }
        const std::uint32_t start = clamp32(before * width_ / total);
        const std::uint32_t end = clamp32(through * width_ / total);
        indent_ = std::min(width_ - 1, start);
        column_ = indent_;
        limit_ = std::min(width_, std::max(saturating_sub(end, 1), indent_ + 1));
        row_ = table_row_start_;
        ensure_line(row_, JustificationValue::Left);
        if (start >= 1) append_cell(row_, ScreenCell{kTableBorder, start - 1, rel, 1, {}});
        positions_.back() = {table_row_start_, indent_};
    }

    void format_code(std::size_t, std::uint32_t, const fk::TableOff&) {
        last_table_code_ = TableCodeSeen::Off;
        if (table_widths_.empty()) {
            end_row_line();
            return;
        }
        column_ = 0;
        row_ = lowest_ + 1;
        table_widths_.clear();
        indent_ = 0;
        limit_ = width_;
        ensure_line(row_, justification_in_force());
        fresh_ = true;
    }

    void format_code(std::size_t, std::uint32_t, const fk::EndIndent&) {
        limit_ = width_;
        indent_ = 0;
    }

    // Positions map into the limit, or on the page's lines into its cells.
    TabScale tab_scale() const { return TabScale{limit_, page_breaks_lines() ? settings_.page_cell : 0.0}; }

    void format_code(std::size_t i, std::uint32_t rel, const fk::TabAlign& tab) {
        const FormatState& format = *format_;
        const TabScale scale = tab_scale();
        const bool automatic = tab.align_type == 0 && tab.auto_ && tab.position == 0;
        std::uint32_t target =
            automatic ? next_tab_column(format, column_, scale) : map_tab_position(format, tab.position, scale);
        const auto aligned = [&](std::optional<char32_t> until = std::nullopt) {
            const Lookahead text = aligned_text_cells(elements_, i + 1, style_, settings_.text_sizing, until);
            note_read(text.read_end);
            return clamp32(text.cells);
        };
        // Where right-aligned text ends: on the page (where lines do not wrap
        // at the limit) text flush right at the margin fills the line; on
        // the terminal it stops a column short, so the line does not wrap.
        const std::uint32_t end = automatic || !page_breaks_lines() ? target : map_tab_end(format, tab.position, scale);
        // The aligned text (right, decimal or centred) and how much of it
        // stands before the stop.
        std::optional<std::uint32_t> text;
        if ((tab.align_type == 0 || tab.align_type == 1) && tab.right) {
            text = aligned();
            target = saturating_sub(end, *text);
        } else if (tab.align_type == 1) {
            // The text up to the alignment character ends at the stop; with
            // none it is flush right there.
            text = aligned();
            target = saturating_sub(end, aligned(kAlignmentChar));
        } else if (tab.align_type == 3) {
            if (tab.margins) target = limit_ / 2;
            text = aligned();
            target = saturating_sub(target, *text / 2);
        }
        if (text) target = place_aligned(target, *text);
        if (tab.bit4 && target > column_ && limit_ > column_) fill_dots(std::min(target, limit_), rel);
        column_ = std::min(target, last_column(limit_));
    }

    // Aligned text of `cells` wanted at `target`: never past the line's end
    // (it ends there), never over the text before it on the line (it goes on
    // a cell after it); where it then passes the end, it starts the next
    // line, where it stands as wanted.
    std::uint32_t place_aligned(std::uint32_t target, std::uint32_t cells) {
        const std::uint32_t room = page_breaks_lines() ? width_ : limit_;
        const std::uint32_t wanted = std::max(std::min(target, saturating_sub(room, cells)), indent_);
        if (column_ <= indent_) return wanted;
        const std::uint32_t after = column_ + (ends_blank() ? 0 : 1);
        if (wanted >= after) return wanted;
        if (std::uint64_t{after} + cells <= room) return after;
        new_line(justification_in_force());
        return wanted;
    }
    // The current row ends in a blank cell (a space before the tab).
    bool ends_blank() const {
        const auto& cells = lines_[row_].cells;
        return !cells.empty() && cells.back().ch == U' ';
    }

    void format_code(std::size_t, std::uint32_t rel, const fk::Indent& indent) {
        const std::uint32_t target = map_tab_position(*format_, indent.position, tab_scale());
        if (indent.both_sides) limit_ = std::max(saturating_sub(width_, target), target + 1);
        indent_ = target;
        if (target > column_ && indent.bit4 && limit_ > column_) fill_dots(std::min(limit_, target), rel);
        column_ = std::min(last_column(limit_), indent_);
    }

    void format_code(std::size_t, std::uint32_t, const auto&) {}

    std::shared_ptr<const LayoutChunk> finish_chunk(bool with_end) {
        // A full last row puts the end on the next row.
        if (with_end && row_full_) new_line(justification_in_force());
        auto chunk = std::make_shared<LayoutChunk>();
        chunk->entry = chunk_entry_;
        chunk->element_count = static_cast<std::uint32_t>(positions_.size());
        std::size_t line_count = lines_.size();
        if (with_end) {
            positions_.push_back({row_, column_});
        } else {
            line_count -= 1;  // the fresh line starts the next chunk
        }
        for (std::size_t e = 0; e < first_cells_.size(); ++e) {
            const FirstCell& first = first_cells_[e];
            if (first.set) positions_[e] = {first.line, lines_[first.line].cells[first.index].col};
        }
        std::vector<RowLine> rows;
        rows.reserve(line_count);
        for (std::size_t r = 0; r < line_count; ++r) {
            rows.push_back(RowLine{std::move(lines_[r].cells), lines_[r].justification, lines_[r].limit});
        }
        justify_rows(rows, positions_, placements_);
        chunk->lines = settings_.text_sizing ? stack_sized_rows(std::move(rows), positions_, placements_)
                                             : plain_rows(std::move(rows));
        chunk->positions = std::move(positions_);
        chunk->styles = std::move(styles_);
        chunk->placements = std::move(placements_);
        for (std::uint32_t e = 0; e < chunk->element_count; ++e) {
            if (object_key(elements_[chunk_first_ + e].kind) != nullptr) chunk->objects.push_back(e);
        }
        positions_.clear();
        styles_.clear();
        placements_.clear();
        return chunk;
    }

    const ElementStore& elements_;
    const LayoutSettings& settings_;
    const bool literal_;
    // The full width of a line under the format in force.
    std::uint32_t width_ = 1;
    std::span<const std::uint32_t>::iterator wrap_at_;

    std::size_t chunk_first_ = 0;
    LayoutEntry chunk_entry_;
    std::vector<BuildLine> lines_;
    std::vector<LayoutPosition> positions_;
    std::vector<StyleFlags> styles_;
    std::vector<ObjectPlacement> placements_;
    std::vector<FirstCell> first_cells_;

    std::uint32_t row_ = 0;
    std::uint32_t column_ = 0;
    std::uint32_t indent_ = 0;
    std::uint32_t limit_ = 0;
    StyleFlags style_ = 0;
    std::shared_ptr<const FormatState> format_;
    std::vector<std::uint16_t> table_widths_;
    std::uint32_t table_row_start_ = 0;
    std::uint32_t lowest_ = 0;
    bool row_started_ = false;
    // The current row reached its limit: the line breaks before the next
    // element that is not a space or soft break.
    bool row_full_ = false;
    bool fresh_ = false;
    TableCodeSeen last_table_code_ = TableCodeSeen::None;
    std::size_t max_read_ = 0;
};

}  // namespace

LayoutEntry initial_layout_entry(const Document& document, const LayoutSettings& settings) {
    LayoutEntry entry;
    entry.format = std::make_shared<const FormatState>(format_state_at(document, 0));
    entry.limit = layout_width_for(settings, *entry.format);
    entry.row_justification = entry.format->justification;
    entry.row_limit = entry.limit;
    return entry;
}

LayoutEntry line_start_entry(const LayoutSettings& settings, std::shared_ptr<const FormatState> format,
                             StyleFlags style, TableCodeSeen last_table_code) {
    LayoutEntry entry;
    entry.format = std::move(format);
    entry.limit = layout_width_for(settings, *entry.format);
    entry.style = style;
    entry.row_justification = entry.format->justification;
    entry.row_limit = entry.limit;
    entry.last_table_code = last_table_code;
    return entry;
}

ChunkRun lay_out_chunks(const Document& document, const LayoutSettings& settings, std::size_t first,
                        const LayoutEntry& entry, const ChunkStop& stop) {
    Builder builder(document, settings, first, entry);
    return builder.run(stop);
}

}  // namespace vt
