// The Base Font list's own screen, drawn anew in every frame: the title,
// five list rows around the selection, the face the selection resolves to,
// a live sample of that face made by the object raster thread, and the key
// hints.
#pragma once

#include <string_view>

#include "editor/draw/terminal_output.hpp"
#include "editor/model/editor_mode.hpp"
#include "editor/workers/render_key.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kBaseFontTitle = "Base Font \u2014 local font cartridges";
// 79 bytes; the line feed starts the sample's second line.
inline constexpr std::string_view kFontSampleText =
    "The quick brown fox jumps over the lazy dog.\nAaBbCc 0123456789 \u2014 fi ffi AV Wa";
inline constexpr std::string_view kBaseFontHints =
    "\u2191\u2193 Browse  Enter Select  S Size  N Name  L Local OTF/TTF  G Google  F1 Cancel";

// The render of the sample of `family` for this terminal, when a sample can
// be shown (a graphics backend, a known cell size, at least 14 rows).
std::optional<RenderKey> font_sample_key(const EditorState& state, const std::string& family);

void draw_base_font_screen(EditorState& state, const mode::BaseFontList& list, TerminalOutput& out);

}  // namespace vt
