// What every mode's place provides, and what its drawing gives back. Each
// mode of `EditorMode` has one place of its own (a file, or a folder for a
// family of modes) declaring, for its payload type M:
//
//   EditorMode mode_key(EditorState&, const KeyEvent&, M)  the key; the next mode
//   bool mode_undo_step(const M&, const KeyEvent&, const EditorCommand&)
//                                                        whether the key takes an undo step
//   void mode_paste(EditorState&, M&, std::string_view)  pasted text, line ends as "\n"
//   EditorMode mode_mouse(EditorState&, const MouseEvent&, M)
//                                                        a mouse report; the next mode
//   OverText mode_popup(const EditorState&, const M&, TerminalOutput&)
//                                                        its popup over the text screen
//   or IoResult<TerminalOutput> mode_screen(EditorState&, const M&)
//                                                        a screen of its own instead
//
// The routers (`dispatch_key`, `dispatch_mouse`, `apply_clipboard_reply`,
// `draw_own_screen`, `draw_mode_popup`) visit every mode with no default, so
// a mode missing one of these fails to compile there. A payload derived from
// another mode's would otherwise take that mode's overload (and a mouse
// report or key would turn it into its base): the deleted templates below
// match it better, so it too fails to compile until its place declares its
// own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "editor/draw/terminal_output.hpp"
#include "editor/keymap/editor_command.hpp"
#include "terminal/input/key_event.hpp"

namespace vt {

struct EditorState;

// The terminal cursor's place when a popup takes the cursor (Save As: its
// field), or none to hide it. A mode that gives no PopupCursor leaves the
// cursor at the document cursor.
struct PopupCursor {
    std::optional<std::pair<std::uint32_t, std::uint32_t>> at;
};

// What a mode drawing over the text screen gives back.
using OverText = std::optional<PopupCursor>;

// Taken only by a payload whose place lacks the overload (see above).
template <class M>
void mode_key(EditorState&, const KeyEvent&, M) = delete;
template <class M>
bool mode_undo_step(const M&, const KeyEvent&, const EditorCommand&) = delete;
template <class M>
void mode_paste(EditorState&, M&, std::string_view) = delete;
template <class M>
void mode_mouse(EditorState&, const MouseEvent&, M) = delete;
template <class M>
OverText mode_popup(const EditorState&, const M&, TerminalOutput&) = delete;
template <class M>
void mode_screen(EditorState&, const M&) = delete;

// The popup frame with this title and these lines, sized for the terminal.
void draw_mode_popup_lines(const EditorState& state, TerminalOutput& out, std::string_view title,
                           std::span<const std::string> lines);

// What a frame starts with, the text screen's and most screens of a mode's
// own: attributes reset, text sizing off.
inline constexpr std::string_view kFrameStart = "\x1b[0m\x1b[75m";

}  // namespace vt
