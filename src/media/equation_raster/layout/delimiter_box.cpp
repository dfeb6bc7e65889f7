#include "media/equation_raster/layout/delimiter_box.hpp"

#include <string>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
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
        box.items.push_back(StretchedGlyphItem{c, 0, 0, en / 2, height});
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
