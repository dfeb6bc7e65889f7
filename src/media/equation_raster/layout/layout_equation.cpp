/*
 * Turns an equation tree into one box of drawing items by recursion: layout_equation visits a node
 * with a fresh Layouter, which lays out the children through layout_equation again and hands their
 * boxes to composing functions such as join_boxes, stack_fraction and layout_grid. The style is
 * copied into each Layouter, so a change made for a subtree ends with it, while the glyph budget
 * is one counter passed by reference through the whole tree. A child's failure is returned at once
 * by its parent, so the first error ends the layout. On the way up a box has its alignment settled
 * and its limits checked before a parent uses it.
 */
#include "media/equation_raster/layout/layout_equation.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.hpp"
#include "media/equation_raster/font/math_glyph.hpp"
#include "media/equation_raster/layout/box_blocks.hpp"
#include "media/equation_raster/layout/delimiter_box.hpp"
#include "media/equation_raster/layout/equation_keyword.hpp"

namespace vt {

namespace {

using N = EquationNode;

// The big operators, drawn at the enlarged style.
bool is_big_operator(char32_t c) { return c == U'\u220F' || c == U'\u2211' || c == U'\u222B'; }

// A box without items that still takes up room. The ascent is six sevenths of the size in integer
// division: a size of 128 gives 768 / 7 = 109, which leaves 19 below the baseline.
LayoutBox blank_box(std::int32_t width, const LayoutStyle& style) {
    LayoutBox box;
    box.width = width;
    box.height = style.size;
    box.ascent = 6 * style.size / 7;
    return box;
}

// Visitor for a single node; std::visit picks the overload by the node's kind. It keeps a
// reference to the caller's budget, so it must not outlive that counter.
class Layouter {
  public:
    Layouter(const LayoutStyle& style, std::uint32_t& budget, std::uint32_t depth)
        : style_(style), budget_(budget), depth_(depth) {}

    LayoutResult operator()(const N::Empty&) { return blank_box(style_.en, style_); }

    LayoutResult operator()(const N::Space& space) {
        return blank_box(space.thin ? layout_gap(style_.size) : style_.en / 2, style_);
    }

    LayoutResult operator()(const N::Text& text) {
        std::u32string characters;
        // A text that is a keyword as a whole becomes one character and costs one glyph; other
        // text is paid for character by character.
        if (const auto keyword = equation_keyword_char(text.text)) {
            characters.push_back(*keyword);
        } else {
            characters = utf8_to_scalars(utf8_lossy(text.text)).value_or(std::u32string{});
        }
        std::vector<LayoutBox> boxes;
        boxes.reserve(characters.size());
        for (const char32_t c : characters) {
            // Tested before the decrement, because the unsigned counter would wrap below 0. A
            // budget of 2 lets two characters through and fails at the third, wherever in the tree
            // that one stands.
            if (budget_ == 0) return image_too_large();
            --budget_;
            const LayoutStyle glyph_style = is_big_operator(c) ? enlarged_style(style_) : style_;
            const GlyphBox g = math_glyph_box(c, glyph_style);
            LayoutBox box;
            box.width = g.width;
            box.height = g.height;
            box.ascent = g.ascent;
            // The item keeps the style the box was measured with, which for a big operator is the
            // enlarged one, so drawing and measure agree.
            box.items.push_back(GlyphItem{c, glyph_style, 0, 0});
            boxes.push_back(std::move(box));
        }
        return join_boxes(std::move(boxes));
    }

    LayoutResult operator()(const N::Row& row) {
        std::vector<LayoutBox> boxes;
        boxes.reserve(row.items.size());
        for (const EquationNode& item : row.items) {
            auto box = child(item);
            if (!box) return box;
            boxes.push_back(std::move(*box));
        }
        return join_boxes(std::move(boxes));
    }

    LayoutResult operator()(const N::Fraction& f) { return stacked(*f.numerator, *f.denominator, f.small, true); }

    // A fraction without its bar, put between parentheses. The delimiters take the en and size of
    // the surrounding style even when the two parts were reduced.
    LayoutResult operator()(const N::Binomial& b) {
        auto box = stacked(*b.top, *b.bottom, b.small, false);
        if (!box) return box;
        return wrap_delimiters("(", ")", std::move(*box), style_.en, style_.size);
    }

    // Accent 1 is the one Overline uses too. It is applied to the wrapped box and not to the bare
    // body, so the delimiter is already part of what it is placed on.
    LayoutResult operator()(const N::LongDivision& d) {
        auto body = child(*d.body);
        if (!body) return body;
        auto wrapped = wrap_delimiters(")", ".", std::move(*body), style_.en, style_.size);
        if (!wrapped) return wrapped;
        return place_accent(1, std::move(*wrapped), style_.size);
    }

    LayoutResult operator()(const N::Root& root) {
        auto body = child(*root.body);
        if (!body) return body;
        std::optional<LayoutBox> degree;
        // The degree goes through layout_script, so it is reduced and one level deeper just like a
        // subscript, and its glyphs come out of the same budget as the body's.
        if (root.degree) {
            auto d = layout_script(**root.degree, style_, budget_, depth_);
            if (!d) return d;
            degree = std::move(*d);
        }
        return radical(std::move(*body), std::move(degree));
    }

    LayoutResult operator()(const N::Scripts& s) {
        auto base = child(*s.base);
        if (!base) return base;
        std::optional<LayoutBox> sub, sup;
        if (s.subscript) {
            auto b = layout_script(**s.subscript, style_, budget_, depth_);
            if (!b) return b;
            sub = std::move(*b);
        }
        if (s.superscript) {
            auto b = layout_script(**s.superscript, style_, budget_, depth_);
            if (!b) return b;
            sup = std::move(*b);
        }
        // An absent script arrives as an empty optional. The size passed is that of the base's
        // style, not the reduced one of the scripts.
        return attach_scripts(std::move(*base), std::move(sub), std::move(sup), s.limits, style_.size);
    }

    // Bold, Italic and Function act before the body is laid out, through the style handed down;
    // the other cases below act on the finished box. Flags add up over nested nodes, so Bold
    // inside Italic gives both, while Function clears an italic inherited from outside.
    LayoutResult operator()(const N::Styled& s) {
        LayoutStyle inner = style_;
        if (s.style == EquationStyle::Bold) inner.bold = true;
        if (s.style == EquationStyle::Italic) inner.italic = true;
        if (s.style == EquationStyle::Function) inner.italic = false;
        auto body = layout_equation(*s.body, inner, budget_, depth_ + 1);
        if (!body) return body;
        switch (s.style) {
            case EquationStyle::Underline: {
                // The rule lies one gap below the old bottom and another gap stays free under it:
                // a body 100 high with a gap of 5 gets its rule at 105 and becomes 110 high. The
                // ascent is left alone, so the baseline does not move.
                const std::int32_t g = layout_gap(style_.size);
                const std::int32_t y = body->height + g;
                body->items.push_back(RuleItem{0, y, body->width - 1, y, rule_thickness(style_.size)});
                body->height += 2 * g;
                return body;
            }
            case EquationStyle::Overline: return place_accent(1, std::move(*body), style_.size);
            // Only the drawing is dropped. Width, height and ascent stay, so the hidden body keeps
            // its room, and its glyphs have still been taken from the budget.
            case EquationStyle::Phantom: body->items.clear(); return body;
            default: return body;
        }
    }

    // Only marks the box and moves nothing. The mark survives because keeps_alignment makes
    // layout_equation leave it alone for this kind.
    LayoutResult operator()(const N::Aligned& a) {
        auto body = child(*a.body);
        if (!body) return body;
        switch (a.alignment) {
            case EquationAlignment::Left: body->align = BoxAlign::Left; break;
            case EquationAlignment::Center: body->align = BoxAlign::Center; break;
            case EquationAlignment::Right: body->align = BoxAlign::Right; break;
        }
        return body;
    }

    LayoutResult operator()(const N::Accent& a) {
        auto body = child(*a.body);
        if (!body) return body;
        return place_accent(static_cast<int>(a.accent), std::move(*body), style_.size);
    }

    LayoutResult operator()(const N::Delimited& d) {
        auto body = child(*d.body);
        if (!body) return body;
        return wrap_delimiters(d.left, d.right, std::move(*body), style_.en, style_.size);
    }

    LayoutResult operator()(const N::Stack& s) {
        std::vector<std::vector<LayoutBox>> rows;
        rows.reserve(s.rows.size());
        for (const EquationNode& line : s.rows) {
            auto box = child(line);
            if (!box) return box;
            // Each line becomes a row with a single cell, so a stack is laid out as a matrix of
            // one column.
            rows.emplace_back().push_back(std::move(*box));
        }
        return layout_grid(std::move(rows), style_.en, style_.size);
    }

    LayoutResult operator()(const N::Matrix& m) {
        std::vector<std::vector<LayoutBox>> rows;
        rows.reserve(m.rows.size());
        for (const auto& cells : m.rows) {
            std::vector<LayoutBox>& row = rows.emplace_back();
            row.reserve(cells.size());
            for (const EquationNode& cell : cells) {
                auto box = child(cell);
                if (!box) return box;
                row.push_back(std::move(*box));
            }
        }
        return layout_grid(std::move(rows), style_.en, style_.size);
    }

  private:
    // The added level is what lets the depth check in layout_equation end the recursion.
    LayoutResult child(const EquationNode& node) { return layout_equation(node, style_, budget_, depth_ + 1); }

    // Only the two parts shrink when small is set; stack_fraction still gets the size of the
    // surrounding style.
    LayoutResult stacked(const EquationNode& top, const EquationNode& bottom, bool small, bool bar) {
        const LayoutStyle s = small ? reduced_style(style_) : style_;
        auto n = layout_equation(top, s, budget_, depth_ + 1);
        if (!n) return n;
        auto d = layout_equation(bottom, s, budget_, depth_ + 1);
        if (!d) return d;
        return stack_fraction(std::move(*n), std::move(*d), style_.size, bar);
    }

    // The radical sign drawn with four rules around the body, the degree (if
    // any) in the crook.
    LayoutResult radical(LayoutBox&& body, std::optional<LayoutBox>&& degree) {
        // k is the x where the sign begins, l the x where its rising stroke meets the top rule,
        // and m the room above the body beyond the one gap under that rule. The sums are kept in
        // 64 bits until side_fits has passed them.
        const std::int64_t q = style_.en, g = layout_gap(style_.size);
        std::int64_t k = 0, m = g, l = q;
        if (degree) {
            // The degree pushes the sign right by half its width and the body down by half its
            // height. With q = 64, g = 5 and a degree 40 wide and 30 high, k is 20, m is 15 and l
            // is 84.
            k = degree->width / 2;
            m = std::max<std::int64_t>(g, degree->height / 2);
            l = q + degree->width / 2;
        }
        LayoutBox out;
        const std::int64_t width = l + 2 * g + body.width;
        const std::int64_t height = m + body.height + 2 * g;
        if (!side_fits(width) || !side_fits(height)) return image_too_large();
        out.width = static_cast<std::int32_t>(width);
        out.height = static_cast<std::int32_t>(height);
        // The body is placed at y = m + g, so adding its own ascent makes its baseline the
        // baseline of the whole root.
        out.ascent = static_cast<std::int32_t>(m + g + body.ascent);
        auto i32 = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
        // With q = 60, g = 5, no degree and a body 50 wide and 40 high, the box is 120 by 55 and
        // yc is 25. The rules then run from (0, 25) to (20, 20), (40, 50), (60, 5) and (119, 5),
        // each starting where the last one ended.
        const std::int64_t yc = m + body.height / 2;
        const std::int32_t size = style_.size;
        push_rule(out.items, i32(k), i32(yc), i32(l - 2 * q / 3), i32(yc - g), size);
        push_rule(out.items, i32(l - 2 * q / 3), i32(yc - g), i32(l - q / 3), i32(height - g), size);
        push_rule(out.items, i32(l - q / 3), i32(height - g), i32(l), i32(g), size);
        push_rule(out.items, i32(l), i32(g), i32(width - 1), i32(g), size);
        append_box(out.items, std::move(body), i32(l + g), i32(m + g));
        if (degree) append_box(out.items, std::move(*degree), 0, 0);
        return out;
    }

    LayoutStyle style_;
    std::uint32_t& budget_;
    std::uint32_t depth_;
};

// Every kind gives a centred box except a row (its first item's alignment),
// an aligned node (its own) and a styled node other than Overline (its
// body's).
bool keeps_alignment(const EquationNode& node) {
    if (node.is<N::Row>() || node.is<N::Aligned>()) return true;
    if (const auto* styled = node.get_if<N::Styled>()) return styled->style != EquationStyle::Overline;
    return false;
}

}  // namespace

LayoutResult layout_equation(const EquationNode& node, const LayoutStyle& style, std::uint32_t& budget,
                             std::uint32_t depth) {
    // A node at exactly kMaxLayoutDepth is still laid out. The test stands before the visit, so
    // deeper nodes are never entered.
    if (depth > kMaxLayoutDepth) return image_too_large();
    auto box = std::visit(Layouter(style, budget, depth), node.value);
    if (!box) return box;
    // Whatever alignment the composing functions left on the box is reset here, so a mark set
    // inside a subtree does not reach the parent through kinds that should be centred.
    if (!keeps_alignment(node)) box->align = BoxAlign::Center;
    return check_box_limits(std::move(*box));
}

LayoutResult layout_script(const EquationNode& node, const LayoutStyle& style, std::uint32_t& budget,
                           std::uint32_t depth) {
    // Adds the level itself, so callers pass their own depth unchanged. Nested scripts reduce the
    // style again at each step.
    return layout_equation(node, reduced_style(style), budget, depth + 1);
}

}  // namespace vt
