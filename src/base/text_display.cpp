/*
 * Turns arbitrary bytes into text fit for showing or quoting. display_safe and debug_quote both
 * repair the input with utf8_lossy, then walk it one scalar at a time, copying the original bytes
 * of what may stay and writing a substitute for the rest. display_safe_lines runs display_safe on
 * each line by itself, so that line breaks stay as they are.
 */
#include "base/text_display.hpp"

#include <utf8proc.h>
#include <cstdio>

#include "base/utf8.hpp"

namespace vt {

std::string display_safe(std::string_view raw, std::size_t max_chars) {
    std::string text = utf8_lossy(raw);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    // max_chars counts scalars, not bytes or visible characters: an "e" followed by a combining
    // accent uses up two.
    for (std::size_t taken = 0; i < text.size() && taken < max_chars; ++taken) {
        auto d = decode_utf8_at(text, i);
        char32_t c = d ? d->scalar : U'\uFFFD';
        // A length of 1 when nothing decodes keeps the loop moving forward.
        std::size_t len = d ? d->length : 1;
        if (const char32_t shown = display_safe_scalar(c); shown != c) {
            append_utf8(out, shown);
        } else {
            out.append(text, i, len);
        }
        i += len;
    }
    return out;
}

std::string display_safe_lines(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // The newline is kept out of the piece and added back below. "a\n" gives "a", the newline
        // and an empty last piece, so a trailing newline survives.
        out += display_safe(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        out += '\n';
        start = end + 1;
    }
}

static bool is_printable(char32_t c) {
    // The plain space is in category ZS like the no-break space, so it has to be let through
    // before the switch refuses that category.
    if (c == U' ') return true;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_CO:
        case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
        case UTF8PROC_CATEGORY_ZS: return false;
        default: return true;
    }
}

// Grapheme_Extend: the marks that attach to the character before them. The
// grapheme-break class Extend is that property plus the emoji skin-tone
// modifiers, which are left out here.
static bool is_grapheme_extend(char32_t c) {
    if (c >= 0x1F3FB && c <= 0x1F3FF) return false;
    const utf8proc_property_t* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(c));
    return property->boundclass == UTF8PROC_BOUNDCLASS_EXTEND;
}

std::string debug_quote(std::string_view raw) {
    std::string text = utf8_lossy(raw);
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        auto d = decode_utf8_at(text, i);
        char32_t c = d ? d->scalar : U'\uFFFD';
        std::size_t len = d ? d->length : 1;
        switch (c) {
            case U'\0': out += "\\0"; break;
            case U'\t': out += "\\t"; break;
            case U'\r': out += "\\r"; break;
            case U'\n': out += "\\n"; break;
            case U'"': out += "\\\""; break;
            case U'\\': out += "\\\\"; break;
            default:
                if (!is_printable(c) || is_grapheme_extend(c)) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
                    out += buf;
                } else {
                    out.append(text, i, len);
                }
        }
        i += len;
    }
    out += "\"";
    return out;
}

}  // namespace vt
