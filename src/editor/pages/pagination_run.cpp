#include "editor/pages/pagination_run.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include <unicode/uchar.h>

#include "base/utf8.hpp"
#include "document/model/line_breaks.hpp"
#include "editor/pages/equation_extent_cache.hpp"
#include "editor/pages/measure_text.hpp"
#include "media/fonts/font_registry.hpp"
#include "media/fonts/shape_text.hpp"

namespace vt {

namespace {

namespace fk = format_kind;
namespace ek = element_kind;

constexpr double kUnits = 6.0;  // 1/1200 inch to 1/7200 inch
constexpr std::uint16_t kDefaultSize = 600;
// The character an align tab lines its text up on.
constexpr char32_t kAlignmentChar = U'.';
// The stops of no tab set: every half inch (1/7200 inch).
constexpr double kDefaultTabStep = 3600;
// Right-aligned text starts this much short of its stop (1/7200 inch), so
// that measuring its words one by one never finds it past the stop.
constexpr double kAlignSlack = 0.01;

double clamped_difference(std::uint16_t a, std::uint32_t b) { return a > b ? static_cast<double>(a - b) : 0.0; }

// The larger, taking the other value when one is not a number.
double nan_max(double a, double b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return std::max(a, b);
}

bool is_whitespace(char32_t c) {
    if ((c >= 9 && c <= 13) || c == 32) return true;
    return c <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

const ek::Char* char_of(const Element& element) { return std::get_if<ek::Char>(&element.kind); }

const FormatKind* format_of(const Element& element) {
    const auto* format = std::get_if<ek::Format>(&element.kind);
    return format ? &format->code->kind : nullptr;
}

std::uint16_t font_size(const FormatState& state) {
    if (!state.font) return kDefaultSize;
    return std::max<std::uint16_t>(state.font->size, 1);
}

struct FaceChoice {
    SharedFontFace face;
    std::optional<std::string> requested;
    bool substituted = false;
};

class Paginator {
  public:
    Paginator(const ElementStore& elements, const LineStart& start, const PaginationStop& stop, bool places)
        : elements_(elements),
          stop_(stop),
          places_(places),
          state_(*start.format),
          format_(start.format),
          style_(start.style),
          x_(start.indent),
          y_(start.y),
          page_(start.page),
          line_start_(start.index),
          indent_(start.indent),
          right_indent_(start.right_indent),
          reach_(start.reach) {
        pass_.first = start.index;
        pass_.segments.push_back(LineSegment{start, {}, false, {}});
    }

    PaginationPass run() {
        const std::size_t count = elements_.size();
        const std::size_t first = pass_.first;
        if (places_) pass_.pages.reserve(std::min<std::size_t>(count - std::min(first, count) + 1, 1u << 16));
        std::size_t h = first;
        while (h < count && !pass_.met) {
            h = step(h);
            if (pass_.met) break;
            if (line_began_) {
                line_began_ = false;
                line_start(h);
            }
        }
        if (!pass_.met) {
            slot(count);
            pages(count) = page_;
            positions(count) = {x_ + left(), y_ + top()};
        }
        // Entries at and after the line start where the pass stopped belong
        // to what the caller keeps.
        if (pass_.met) {
            const std::size_t kept = *pass_.met - first;
            if (pass_.pages.size() > kept) {
                pass_.pages.resize(kept);
                pass_.positions.resize(kept);
            }
        }
        return std::move(pass_);
    }

  private:
    const ElementStore& elements_;
    const PaginationStop& stop_;
    const bool places_;
    PaginationPass pass_;
    // Where the entries go when they are not kept.
    std::uint32_t scratch_page_ = 0;
    PagePosition scratch_position_;
    FormatState state_;
    // The format in force shared with the line starts, none once a code
    // has been applied since the last one.
    std::shared_ptr<const FormatState> format_;
    StyleFlags style_ = 0;
    double x_ = 0;
    double y_ = 0;
    std::uint32_t page_ = 1;
    std::size_t line_start_ = 0;
    double pending_ = 0;
    // Where wrapped lines start and what is taken from the right of the
    // text width, until a hard return or an End Indent code.
    double indent_ = 0;
    double right_indent_ = 0;
    bool in_word_ = false;
    bool line_began_ = false;
    std::size_t reach_ = 0;
    std::map<std::tuple<std::optional<std::string>, bool, bool>, FaceChoice> faces_;

    // The entries of element k, made on demand.
    void slot(std::size_t k) {
        if (!places_) return;
        const std::size_t at = k - pass_.first;
        if (at >= pass_.pages.size()) {
            pass_.pages.resize(at + 1, 1);
            pass_.positions.resize(at + 1);
        }
    }
    std::uint32_t& pages(std::size_t k) { return places_ ? pass_.pages[k - pass_.first] : scratch_page_; }
    PagePosition& positions(std::size_t k) {
        return places_ ? pass_.positions[k - pass_.first] : scratch_position_;
    }
    LineDrop& drop() { return pass_.segments.back().drop; }

    // Element k is read (k at the count: the end was met).
    void read(std::size_t k) { reach_ = std::max(reach_, k + 1 + (k >= elements_.size() ? 1 : 0)); }

    // A line begins at h with x at the indent, the pending height and the
    // in-word flag at 0.
    void line_start(std::size_t h) {
        if (!format_) format_ = std::make_shared<const FormatState>(state_);
        LineStart start{h, reach_, page_, y_, style_, format_, indent_, right_indent_};
        if (stop_ && stop_(start)) {
            pass_.met = h;
            return;
        }
        pass_.segments.push_back(LineSegment{std::move(start), {}, false, {}});
    }

    void note_substituted(std::string name) {
        std::vector<std::string>& names = pass_.segments.back().substituted;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }

    double left() const { return state_.left_margin * kUnits; }
    double top() const { return state_.top_margin * kUnits; }
    double text_width() const {
        return std::max(clamped_difference(state_.paper_width, std::uint32_t{state_.left_margin} + state_.right_margin),
                        1.0);
    }
    // Where words wrap on the current line (1/7200 inch from the left
    // margin): the text width less a left and right indent, never left of
    // the indent.
    double wrap_limit() const { return std::max(text_width() * kUnits - right_indent_, indent_); }
    double text_height() const {
        return std::max(
            clamped_difference(state_.paper_height, std::uint32_t{state_.top_margin} + state_.bottom_margin), 1.0);
    }

    const FaceChoice& face_for(const FormatState& state, StyleFlags style) {
        std::optional<std::string> family;
        std::uint8_t flags = 0;
        if (state.font) {
            family = state.font->name;
            flags = state.font->flags;
        }
        const bool bold = (style & kStyleBold) != 0 || (flags & 0x80) != 0;
        const bool italic = (style & kStyleItalic) != 0 || (flags & 0x08) != 0;
        auto key = std::tuple{family, bold, italic};
        auto found = faces_.find(key);
        if (found == faces_.end()) {
            const ResolvedFace resolved = resolve_font_face(family, bold, italic);
            found = faces_.emplace(std::move(key), FaceChoice{resolved.face, family, resolved.substituted}).first;
        }
        return found->second;
    }

    // The face of the current state and style, noting a substitution.
    const FontFace& current_face() {
        const FaceChoice& choice = face_for(state_, style_);
        if (choice.substituted) note_substituted(choice.requested.value_or(choice.face->family));
        return *choice.face;
    }

    double line_height(const FontFace& face) const {
        double height = 0;
        if (state_.line_height) {
            height = *state_.line_height * kUnits;
        } else {
            const double units = face.units_per_em == 0 ? 1.0 : static_cast<double>(face.units_per_em);
            const double extent = static_cast<double>(face.ascender) - static_cast<double>(face.descender) +
                                  std::max(static_cast<double>(face.line_gap), 0.0);
            height = font_size(state_) * 2.0 * extent / units * size_class_scale(style_);
        }
        return height * state_.line_spacing / 256.0;
    }

    // The width of the word that starts at h, measured piece by piece in the
    // fonts and styles its codes switch to.
    double word_width(std::size_t h) {
        FormatState state = state_;
        StyleFlags style = style_;
        std::string buffer;
        double width = 0;
        const auto measure = [&] {
            if (buffer.empty()) return;
            width += measure_text_width(*face_for(state, style).face, buffer, font_size(state), style);
            buffer.clear();
        };
        std::size_t k = h;
        for (; k < elements_.size(); ++k) {
            const Element& element = elements_[k];
            if (const auto* c = char_of(element)) {
                if (is_whitespace(c->scalar)) break;
                append_utf8(buffer, c->scalar);
            } else if (std::holds_alternative<ek::HardSpace>(element.kind)) {
                buffer += ' ';
            } else if (std::holds_alternative<ek::HardHyphen>(element.kind)) {
                buffer += '-';
            } else if (std::holds_alternative<ek::SoftHyphen>(element.kind)) {
            } else if (const auto* attribute = std::get_if<ek::Attribute>(&element.kind)) {
                measure();
                style = apply_attribute_style(style, attribute->attribute, attribute->on);
            } else if (const auto* format = format_of(element); format && std::holds_alternative<fk::Font>(*format)) {
                measure();
                apply_format_code(state, *std::get<ek::Format>(element.kind).code);
            } else {
                break;
            }
        }
        read(k);
        measure();
        return width;
    }

    // The width of the text a tab code at h places: up to a return, an End
    // Align code, the next tab or indent code or (when given) the alignment
    // character, measured in runs as the lines measure them.
    double aligned_width(std::size_t h, std::optional<char32_t> until) {
        FormatState state = state_;
        StyleFlags style = style_;
        std::string buffer;
        bool blank = false;
        double width = 0;
        const auto measure = [&] {
            if (buffer.empty()) return;
            width += measure_text_width(*face_for(state, style).face, buffer, font_size(state), style);
            buffer.clear();
        };
        const auto add = [&](char32_t c, bool is_blank) {
            if (is_blank != blank) measure();
            blank = is_blank;
            append_utf8(buffer, c);
        };
        // Measured on its own, as the lines measure it.
        const auto add_alone = [&](char32_t c) {
            measure();
            add(c, false);
            measure();
        };
        std::size_t k = h + 1;
        for (; k < elements_.size(); ++k) {
            const Element& element = elements_[k];
            if (const auto* c = char_of(element)) {
                if (until && c->scalar == *until) break;
                add(c->scalar, is_whitespace(c->scalar));
            } else if (is_soft_break(element.kind) || std::holds_alternative<ek::HardSpace>(element.kind)) {
                add_alone(U' ');
            } else if (std::holds_alternative<ek::HardHyphen>(element.kind)) {
                add_alone(U'-');
            } else if (const auto* attribute = std::get_if<ek::Attribute>(&element.kind)) {
                measure();
                style = apply_attribute_style(style, attribute->attribute, attribute->on);
            } else if (const auto* format = format_of(element)) {
                if (std::holds_alternative<fk::TabAlign>(*format) || std::holds_alternative<fk::Indent>(*format) ||
                    std::holds_alternative<fk::EndAlign>(*format)) {
                    break;
                }
                measure();
                apply_format_code(state, *std::get<ek::Format>(element.kind).code);
            } else if (std::holds_alternative<ek::Break>(element.kind) || acts_as_hard_return(element.kind)) {
                break;
            } else {
                measure();
            }
        }
        read(k);
        measure();
        return width;
    }

    // Moves the current line to a new page.
    void new_page_for_line(std::size_t through) {
        ++page_;
        if (places_) {
            for (std::size_t k = line_start_; k < through; ++k) pages(k) = page_;
        }
        y_ = 0;
    }

    std::size_t step_chars(std::size_t h, const FontFace& face, std::uint16_t size, double lh) {
        const bool whitespace = is_whitespace(char_of(elements_[h])->scalar);
        const bool starts_word = !whitespace && !in_word_;
        const double word = starts_word ? word_width(h) : 0.0;
        std::string text;
        std::size_t end = h;
        while (end < elements_.size() && text.size() < kPaginationRunBytes) {
            const auto* c = char_of(elements_[end]);
            if (!c || is_whitespace(c->scalar) != whitespace) break;
            append_utf8(text, c->scalar);
            ++end;
        }
        read(end);
        if (end > h) slot(end - 1);
        const double run_width = measure_text_width(face, text, size, style_);
        const double width_limit = wrap_limit();
        if (starts_word && x_ > indent_ && x_ + word > width_limit) {
            pass_.wrap_points.push_back(static_cast<std::uint32_t>(h));
            line_start_ = h;
            drop().end = LineDrop::End::Down;
            drop().advance = nan_max(pending_, lh);
            y_ += nan_max(pending_, lh);
            x_ = indent_;
            pending_ = 0;
            in_word_ = false;
            line_start(h);
            if (pass_.met) return h;
        }
        drop().add_test(lh, text_height() * kUnits);
        if (y_ > 0 && y_ + lh > text_height() * kUnits) {
            new_page_for_line(end);
            if (places_) {
                for (std::size_t k = line_start_; k < h; ++k) positions(k).y = top();
            }
        }
        const bool overfull = starts_word && word > width_limit - indent_;
        if (!places_) {
            finish_run(overfull, whitespace, face, text, lh, run_width);
            return end;
        }
        const std::vector<double> offsets = character_offsets(face, text, size, style_);
        for (std::size_t k = h; k < end; ++k) {
            const std::size_t i = k - h;
            const double offset = i < offsets.size() ? offsets[i] : offsets.back();
            pages(k) = page_;
            positions(k) = {left() + x_ + offset, y_ + top()};
        }
        finish_run(overfull, whitespace, face, text, lh, run_width);
        return end;
    }

    void finish_run(bool overfull, bool whitespace, const FontFace& face, const std::string& text, double lh,
                    double run_width) {
        if (overfull) pass_.segments.back().overfull = true;
        in_word_ = !whitespace;
        if (shape_text(face, text)->has_missing) note_substituted(face.family + " (missing glyph)");
        pending_ = nan_max(pending_, lh);
        x_ += run_width;
    }

    void step_break(std::size_t h, BreakKind kind, double lh) {
        pending_ = nan_max(pending_, lh);
        drop().add_test(pending_, text_height() * kUnits);
        drop().end = kind == BreakKind::HardPage ? LineDrop::End::Page : LineDrop::End::Down;
        drop().advance = pending_;
        if (y_ > 0 && y_ + pending_ > text_height() * kUnits) {
            new_page_for_line(h);
            if (places_) {
                for (std::size_t k = line_start_; k <= h; ++k) positions(k).y = top();
            }
        }
        x_ = 0;
        indent_ = 0;
        right_indent_ = 0;
        line_start_ = h + 1;
        in_word_ = false;
        if (kind == BreakKind::HardPage) {
            ++page_;
            y_ = 0;
        } else {
            y_ += pending_;
        }
        pending_ = 0;
        line_began_ = true;
    }

    // An equation or graphic on a line of its own, placed where it is set;
    // the line after it starts at the indent.
    void step_block(std::size_t h, double height, double lh) {
        LineDrop& line = drop();
        const bool text_before = x_ > indent_;
        line.end = LineDrop::End::Block;
        line.text_before_block = text_before;
        line.advance = nan_max(pending_, lh);
        line.block_height = height;
        line.block_room = text_height() * kUnits;
        if (text_before) y_ += nan_max(pending_, lh);
        line_start_ = h + 1;
        if (y_ > 0 && y_ + height > text_height() * kUnits) {
            ++page_;
            y_ = 0;
        }
        positions(h) = {left(), y_ + top()};
        y_ += height;
        x_ = indent_;
        pending_ = 0;
        in_word_ = false;
        line_began_ = true;
    }

    void step_format(std::size_t h, const FormatCode& code) {
        // The pages lay tables out row by row, a row's cells apart as at tabs.
        const fk::TabAlign* cell = cell_tab(code.kind);
        if (const auto* tab = cell != nullptr ? cell : std::get_if<fk::TabAlign>(&code.kind)) {
            if (tab->auto_ && tab->position == 0) {
                // Without a stop of the tab set beyond, the stops every half
                // inch from the left margin that the paper has.
                const double step = kDefaultTabStep;
                std::optional<double> stop;
                for (const TabStop& tab_stop : state_.tabs) {
                    const double at = clamped_difference(tab_stop.position, state_.left_margin) * kUnits;
                    if (at > x_ && (!stop || at < *stop)) stop = at;
                }
                x_ = stop.value_or(step * (std::floor(x_ / step) + 1));
            } else {
                x_ = aligned_start(h, *tab, clamped_difference(tab->position, state_.left_margin) * kUnits);
            }
            in_word_ = false;
        } else if (const auto* indent = std::get_if<fk::Indent>(&code.kind)) {
            indent_ = clamped_difference(indent->position, state_.left_margin) * kUnits;
            right_indent_ = indent->both_sides ? indent_ : 0.0;
            x_ = indent_;
            in_word_ = false;
        } else if (std::holds_alternative<fk::EndIndent>(code.kind)) {
            indent_ = 0;
            right_indent_ = 0;
        }
        apply_format_code(state_, code);
        format_.reset();
    }

    // Where the text of a tab code with its stop at x starts: at the stop
    // for a left tab; ending at the stop for a right tab (at the margin for
    // a stop past it); for an align tab, the text before the alignment
    // character ending there (flush right without one); centred on the
    // stop, or between the margins.
    double aligned_start(std::size_t h, const fk::TabAlign& tab, double stop) {
        const double width_limit = text_width() * kUnits;
        double start = stop;
        if ((tab.align_type == 0 || tab.align_type == 1) && tab.right) {
            start = std::min(stop, width_limit) - aligned_width(h, std::nullopt) - kAlignSlack;
        } else if (tab.align_type == 1) {
            start = std::min(stop, width_limit) - aligned_width(h, kAlignmentChar) - kAlignSlack;
        } else if (tab.align_type == 3) {
            const double centre = tab.margins ? width_limit / 2 : stop;
            start = centre - aligned_width(h, std::nullopt) / 2;
        }
        // Never over the text before it on the line.
        if (x_ > indent_ && start < x_) start = x_;
        return std::isnan(start) || start < 0 ? 0.0 : start;
    }

    // A soft return or soft page: a space at which the line may wrap.
    void step_soft_break(std::size_t h, const FontFace& face, std::uint16_t size, double lh) {
        drop().add_test(lh, text_height() * kUnits);
        if (y_ > 0 && y_ + lh > text_height() * kUnits) {
            new_page_for_line(h + 1);
            if (places_) {
                for (std::size_t k = line_start_; k <= h; ++k) positions(k).y = top();
            }
        }
        pending_ = nan_max(pending_, lh);
        x_ += measure_text_width(face, " ", size, style_);
        in_word_ = false;
    }

    std::size_t step(std::size_t h) {
        const Element& element = elements_[h];
        read(h);
        slot(h);
        positions(h) = {x_ + left(), y_ + top()};
        const FontFace& face = current_face();
        const std::uint16_t size = font_size(state_);
        const double lh = line_height(face);
        if (char_of(element)) return step_chars(h, face, size, lh);
        if (is_soft_break(element.kind)) {
            step_soft_break(h, face, size, lh);
        } else if (const auto* brk = std::get_if<ek::Break>(&element.kind)) {
            step_break(h, brk->kind, lh);
        } else if (std::holds_alternative<ek::Code>(element.kind) && acts_as_hard_return(element.kind)) {
            step_break(h, BreakKind::HardReturn, lh);
        } else if (std::holds_alternative<ek::HardSpace>(element.kind)) {
            x_ += measure_text_width(face, " ", size, style_);
            in_word_ = true;
        } else if (std::holds_alternative<ek::HardHyphen>(element.kind)) {
            x_ += measure_text_width(face, "-", size, style_);
            in_word_ = true;
        } else if (const auto* attribute = std::get_if<ek::Attribute>(&element.kind)) {
            style_ = apply_attribute_style(style_, attribute->attribute, attribute->on);
        } else if (const auto* equation = std::get_if<ek::Equation>(&element.kind)) {
            step_block(h, equation_extent_em(*equation->source) * size * 2.0, lh);
        } else if (const auto* graphic = std::get_if<ek::Graphic>(&element.kind)) {
            step_block(h, graphic->image->display_height() * kUnits, lh);
        } else if (const auto* format = std::get_if<ek::Format>(&element.kind)) {
            // A table row begins, or the table ends, on a line of its own.
            if (ends_table_row(format->code->kind) && x_ > indent_) step_break(h, BreakKind::HardReturn, lh);
            step_format(h, *format->code);
        }
        pages(h) = page_;
        return h + 1;
    }
};

}  // namespace

void LineDrop::add_test(double height, double room) {
    const auto implies = [](std::pair<double, double> a, double h, double r) {
        return a.first >= h && a.second <= r;  // false when a value is not a number
    };
    if (!has_test) {
        test = {height, room};
        has_test = true;
        return;
    }
    if (implies(test, height, room)) return;
    for (const auto& other : more_tests) {
        if (implies(other, height, room)) return;
    }
    if (implies({height, room}, test.first, test.second)) {
        test = {height, room};
    } else {
        more_tests.emplace_back(height, room);
    }
}

void LineDrop::apply(std::uint32_t& page, double& y) const {
    bool moves = false;
    if (y > 0 && has_test) {
        moves = y + test.first > test.second;
        for (std::size_t k = 0; !moves && k < more_tests.size(); ++k) {
            moves = y + more_tests[k].first > more_tests[k].second;
        }
    }
    if (moves) {
        ++page;
        y = 0;
    }
    switch (end) {
        case End::Last: break;
        case End::Down: y += advance; break;
        case End::Page:
            ++page;
            y = 0;
            break;
        case End::Block:
            if (text_before_block) y += advance;
            if (y > 0 && y + block_height > block_room) {
                ++page;
                y = 0;
            }
            y += block_height;
            break;
    }
}

PaginationPass run_pagination(const ElementStore& elements, const LineStart& start, const PaginationStop& stop,
                              bool places) {
    return Paginator(elements, start, stop, places).run();
}

}  // namespace vt
