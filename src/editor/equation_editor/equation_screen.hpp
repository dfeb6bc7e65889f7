// The equation editor's screen over the whole terminal: the title, a row
// about the live preview, the preview pane with the equation image, the
// divider, the source pane with the cursor, the palette when open, and the
// key hints. Consecutive frames of one geometry erase nothing, and the
// preview image is sent again only when its render changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/io_error.hpp"
#include "editor/model/editor_mode.hpp"
#include "editor/model/terminal_facts.hpp"
#include "editor/draw/terminal_output.hpp"
#include "editor/workers/shown_viewport.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kEquationEditorTitle =
    "Velloc Tessaron Equation Editor \u2014 preview rendered locally";
inline constexpr std::string_view kEquationEditorHints =
    "F11 Split \u2194/\u2195  Drag/Ctrl-arrows resize  F5 Palette  F9 Refresh  F7 Done  F1 Cancel";
inline constexpr std::string_view kEquationDividerText =
    "\u2500\u2500 Source \u00b7 drag divider / Ctrl-arrows \u00b7 F11 left/right \u2500\u2500";

// The preview's state, as the information row reports it.
inline constexpr std::string_view kPreviewTypeSource = "Type WP equation source below";
inline constexpr std::string_view kPreviewWaitingForCells = "Waiting for terminal cell-pixel dimensions";
inline constexpr std::string_view kPreviewLive = "Live preview";
inline constexpr std::string_view kPreviewTextOnly = "Text only; override with --graphics";
inline constexpr std::string_view kPreviewUpdating = "Updating local preview";
inline constexpr std::string_view kPreviewFailed = "Preview could not be rendered; source preserved";
inline constexpr std::string_view kPreviewMissingGlyphs = "Some glyphs unavailable; source preserved";
inline constexpr std::string_view kPreviewIncomplete = "Incomplete/unsupported syntax; source preserved";

// " · cell {}×{} · window {} · preview {}×{} px", empty without a known
// cell size.
std::string geometry_status_text(std::uint16_t cell_width, std::uint16_t cell_height, PixelSource source,
                                 const std::optional<WindowPixels>& window, std::uint16_t preview_columns,
                                 std::uint16_t preview_rows);

// Draws the part of the source in view; gives the terminal cell of the
// cursor.
std::pair<std::uint32_t, std::uint32_t> draw_source_pane(TerminalOutput& out, std::u32string_view source,
                                                         std::size_t cursor, const CellRect& pane);

void draw_equation_palette(const EditorState& state, TerminalOutput& out, std::uint8_t selected);

// One frame of the screen.
IoResult<TerminalOutput> render_equation_editor(EditorState& state, const mode::EquationEditor& editor);

}  // namespace vt
