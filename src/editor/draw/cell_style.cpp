/*
 * Turns style flags into what the terminal needs: escape sequences for the attributes, and a text
 * and background colour for each cell. write_attribute_change sends just the differences between
 * two styles, so old_style must be what the terminal is really showing. Redline has no sequence
 * there and shows through the colours alone.
 */
#include "editor/draw/cell_style.hpp"

#include <string>

namespace vt {

namespace {

enum class Script { None, Superscript, Subscript };

// Superscript wins when both flags are set, so a change of flags that leaves the same script
// showing sends nothing.
Script script_of(StyleFlags style) {
    if (style & kStyleSuperscript) return Script::Superscript;
    if (style & kStyleSubscript) return Script::Subscript;
    return Script::None;
}

bool differs(StyleFlags a, StyleFlags b, StyleFlags bits) { return (a & bits) != (b & bits); }

}  // namespace

std::optional<Rgb> theme_rgb(const Theme& theme, std::string_view role) {
    const auto it = theme.colors.find(std::string(role));
    if (it == theme.colors.end()) return std::nullopt;
    return it->second;
}

// A role the theme lacks comes out white; callers that must tell a missing role from a white one
// need theme_rgb.
Rgb theme_color(const Theme& theme, std::string_view role) {
    return theme_rgb(theme, role).value_or(Rgb{255, 255, 255});
}

void write_attribute_change(TerminalOutput& out, StyleFlags old_style, StyleFlags new_style) {
    if (differs(old_style, new_style, kStyleBold)) out.raw(new_style & kStyleBold ? "\x1b[1m" : "\x1b[22m");
    if (differs(old_style, new_style, kStyleItalic)) out.raw(new_style & kStyleItalic ? "\x1b[3m" : "\x1b[23m");
    const StyleFlags underlines = kStyleUnderline | kStyleDoubleUnderline;
    const bool any_old = (old_style & underlines) != 0;
    const bool any_new = (new_style & underlines) != 0;
    // Single and double underline share one off code, so they are handled as a group in which
    // double wins. From double to single sends 4, and from double to both flags sends nothing, as
    // the look stays the same.
    if (any_old != any_new || differs(old_style, new_style, kStyleDoubleUnderline)) {
        if (new_style & kStyleDoubleUnderline) {
            out.raw("\x1b[4:2m");
        } else if (new_style & kStyleUnderline) {
            out.raw("\x1b[4m");
        } else {
            out.raw("\x1b[24m");
        }
    }
    if (differs(old_style, new_style, kStyleStrikeout)) out.raw(new_style & kStyleStrikeout ? "\x1b[9m" : "\x1b[29m");
    const Script old_script = script_of(old_style);
    const Script new_script = script_of(new_style);
    if (old_script != new_script) {
        switch (new_script) {
            case Script::Superscript: out.raw("\x1b[73m"); break;
            case Script::Subscript: out.raw("\x1b[74m"); break;
            case Script::None: out.raw("\x1b[75m"); break;
        }
    }
}

// The roles are looked up once here, so colors can be called for many cells without searching the
// theme again. A palette does not follow later changes to the theme.
CellPalette::CellPalette(const Theme& theme)
    : text_(theme_color(theme, "text")),
      bold_(theme_color(theme, "bold")),
      redline_(theme_color(theme, "redline")),
      canvas_(theme_color(theme, "canvas")),
      selection_text_(theme_color(theme, "selection_text")),
      selection_redline_(theme_color(theme, "selection_redline")),
      selection_background_(theme_color(theme, "selection_background")) {}

// Selection comes first, then redline, then bold: bold redline text takes the redline colour, and
// selected bold text looks like other selected text.
std::pair<Rgb, Rgb> CellPalette::colors(StyleFlags style, bool selected) const {
    const bool redline = (style & kStyleRedline) != 0;
    if (selected) return {redline ? selection_redline_ : selection_text_, selection_background_};
    if (redline) return {redline_, canvas_};
    if (style & kStyleBold) return {bold_, canvas_};
    return {text_, canvas_};
}

// Builds a whole palette, seven lookups, for one answer; for a run of cells, keep a CellPalette
// instead.
std::pair<Rgb, Rgb> cell_colors(const Theme& theme, StyleFlags style, bool selected) {
    return CellPalette(theme).colors(style, selected);
}

}  // namespace vt
