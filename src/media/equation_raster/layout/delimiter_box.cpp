#include "media/equation_raster/layout/delimiter_box.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "media/equation_raster/font/math_font.hpp"
#include "media/equation_raster/font/math_glyph.hpp"
#include "media/equation_raster/layout/box_blocks.hpp"

namespace vt {

namespace {

// The glyph a stretched delimiter draws, or 0 when the name is no such
// delimiter.
char32_t stretched_character(std::string_view name) {
    if (name.size() == 1) {
        switch (name[0]) {
            case '(':
            case ')':
            case '[':
            case ']':
            case '{':
            case '}':
            case '/':
            case '|': return static_cast<char32_t>(name[0]);
            default: return 0;
        }
    }
    if (name == "LINE") return U'|';
    if (name == "LBRACE") return U'{';
    if (name == "RBRACE") return U'}';
    if (name == "LANGLE") return U'<';
    if (name == "RANGLE") return U'>';
    return 0;
}

bool is_double_bar(std::string_view name) { return name == "||" || name == "\u2016" || name == "DLINE"; }

// Bars, brackets and angles grow in height only: stretched to the half-en
// width they would be drawn as blocks far heavier than their strokes.
bool stretches_vertically_only(char32_t c) { return c == U'|' || c == U'[' || c == U']' || c == U'<' || c == U'>'; }

// The width of the glyph's ink at the size, in layout units (at least 1).
std::int32_t ink_width(char32_t c, std::int32_t size) {
    const SharedMathGlyph glyph = math_glyph_outline(c, kRootLayoutStyle);
    // fmax lets a NaN difference lose to 1, as the scene does.
    const float width = std::fmax(glyph->x_max - glyph->x_min, 1.0f);
    const float k = static_cast<float>(size) / static_cast<float>(math_font().units_per_em);
    return static_cast<std::int32_t>(std::clamp(std::lround(k * width), 1L, long{kMaxBoxSide}));
}

}  // namespace

LayoutBox delimiter_box(std::string_view name, std::int32_t height, std::int32_t ascent, std::int32_t en,
                        std::int32_t size) {
    const std::string key = ascii_uppercase(name);
    LayoutBox box;
    box.height = height;
    box.ascent = ascent;
    box.align = BoxAlign::Center;
    if (const char32_t c = stretched_character(key)) {
        box.width = en;
        const std::int32_t half = en / 2;
        if (!stretches_vertically_only(c)) {
            box.items.push_back(StretchedGlyphItem{c, 0, 0, half, height});
        } else {
            // The glyph's own width, centred in the left half of the box; a
            // glyph wider than that half widens the box, keeping half an en
            // beside it.
            const std::int32_t w = ink_width(c, size);
            const std::int32_t x = w < half ? (half - w) / 2 : 0;
            box.width = std::max(en, w + half);
            box.items.push_back(StretchedGlyphItem{c, x, 0, w, height});
        }
    } else if (is_double_bar(key)) {
        box.width = en;
        push_rule(box.items, en / 3, 0, en / 3, height - 1, size);
        push_rule(box.items, 2 * en / 3, 0, 2 * en / 3, height - 1, size);
    } else if (key == "LCEIL" || key == "RCEIL" || key == "LFLOOR" || key == "RFLOOR") {
        box.width = en;
        const std::int32_t x = key[0] == 'L' ? 0 : en - 1;
        const std::int32_t y = key.ends_with("CEIL") ? 0 : height - 1;
        push_rule(box.items, x, 0, x, height - 1, size);
        push_rule(box.items, 0, y, en - 1, y, size);
    }
    return box;
}

LayoutResult wrap_delimiters(std::string_view left, std::string_view right, LayoutBox&& box, std::int32_t en,
                             std::int32_t size) {
    std::vector<LayoutBox> parts;
    parts.reserve(3);
    parts.push_back(delimiter_box(left, box.height, box.ascent, en, size));
    LayoutBox right_box = delimiter_box(right, box.height, box.ascent, en, size);
    parts.push_back(std::move(box));
    parts.push_back(std::move(right_box));
    return join_boxes(std::move(parts));
}

}  // namespace vt
