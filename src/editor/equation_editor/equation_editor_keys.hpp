// The equation editor's keys: editing the source, the Equation Palette,
// moving and turning the divider, refreshing the preview, storing the
// equation into the document (one undo step) or cancelling; and opening the
// editor on a new equation or on the one at the cursor.
#pragma once

#include <array>
#include <string_view>

#include "editor/model/editor_mode.hpp"
#include "terminal/input/key_event.hpp"

namespace vt {

struct EditorState;

// What each palette entry inserts, in entry order (trailing blanks belong
// to the entries).
inline constexpr std::array<std::u32string_view, 17> kEquationPalette{
    U"OVER ",           U"SQRT ",    U"NROOT ",    U"SUB ",      U"SUP ",  U"FROM ", U"TO ",
    U"LEFT (  RIGHT )", U"STACK {}", U"MATRIX {}", U"plusminus", U"times", U"alpha", U"beta",
    U"theta",           U"SUM ",     U"INT "};

inline constexpr std::string_view kEquationCanceled = "Equation edit canceled";
inline constexpr std::string_view kEquationStored = "Equation stored as native WP source";
inline constexpr std::string_view kEquationPreviewWarnings = "Equation preview has syntax warnings";
inline constexpr std::string_view kEquationPreviewRefreshed = "Equation preview";
inline constexpr std::string_view kNoEquationAtCursor = "Place the cursor on an equation before 9 Edit";

EditorMode handle_equation_editor_key(EditorState& state, const KeyEvent& key, mode::EquationEditor editor);

// The editor on a new, empty equation to go in at the cursor.
mode::EquationEditor new_equation_editor(const EditorState& state);

// The editor on the equation at the cursor (or just before it), its cursor
// after the last character; the Normal mode with a status when there is
// none.
EditorMode edit_equation_at_cursor(EditorState& state);

// Text inserted at the source cursor, which moves past it.
void insert_into_equation_source(mode::EquationEditor& editor, std::u32string_view text);

}  // namespace vt
