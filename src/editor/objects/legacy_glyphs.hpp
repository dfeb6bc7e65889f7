// WP characters that have no Unicode form, drawn as images of the user's
// glyph bitmaps over the cells the layout kept for them, on kitty or sixel
// terminals whose cell size is known.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/draw/terminal_output.hpp"
#include "editor/layout/screen_layout.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kLegacyGlyphUnavailable = "Legacy glyph unavailable: {}";

// Kitty images of glyphs the terminal keeps at a time; the oldest gives way.
inline constexpr std::size_t kGlyphKittyIdLimit = 128;

// Draws the glyph images over the text rows from the top row on.
void draw_legacy_glyphs(TerminalOutput& out, EditorState& state, const ScreenLayout& layout, std::uint32_t rows);

}  // namespace vt
