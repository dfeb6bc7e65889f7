// The editor's menus in one table: every menu's kind, title and item lines,
// and for each line the key that chooses it and what that key does. The
// popups draw from it and the menu handler reads it, so a line shown is a
// key that works.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/enum_table.hpp"
#include "editor/keymap/key_tests.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

enum class MenuKind : std::uint8_t {
    LineLayout = 0,
    DisplayColors = 1,
    PositionUnits = 2,
    Clipboard = 3,
    Move = 4,
    MoveBlock = 5,
    Block = 6,
    RetrieveBlock = 7,
    Format = 8,
    Line = 9,
    Page = 10,
    DocumentFormat = 11,
    Font = 12,
    ColumnsTable = 13,
    Columns = 14,
    ColumnDefinition = 15,
    Tables = 16,
    TableEdit = 17,
    WidowOrphan = 18,
    Notes = 19,
    NoteAction = 20,
    HeadersFooters = 21,
    HeaderFooterAction = 22,
    Size = 23,
    Appearance = 24,
    LineHeight = 25,
    BaseFont = 26,
    PageNumbering = 27,
    Justification = 28,
    PageNumberPosition = 29,
    Extensions = 30,
    Graphics = 31,
    Equation = 32,
    CreateEquation = 33,
    Print = 34,
};

inline constexpr std::size_t kMenuKindCount = 35;

// What choosing a line does; `value` and `detail` of the line say with what.
enum class MenuAction : std::uint8_t {
    None,                // a line of text, no key
    ScreenSizingLine,    // the Size menu's line on OSC 66 sizing, no key
    OpenMenu,            // the menu `value` with `detail`
    OpenPrompt,          // the value prompt of kind `value`
    LayoutMode,          // Reflow (0) or Literal (1)
    DisplayColors,       // the theme preset numbered `value`
    PositionUnit,        // inches, centimetres, picas, points (0 to 3)
    ClipboardCopy,       // the Copy command
    ClipboardPaste,      // the clipboard query
    MarkUnit,            // the sentence, paragraph or page (1 to 3), then Block
    BlockToBuffer,       // cut (0), copy (1), append (2)
    BlockDelete,         // delete the marked block
    RetrieveBlock,       // paste the block buffer
    HeaderFooterChoice,  // A (0) or B (1) of the headers or footers
    NoteCreate,          // a new note of the detail's kind
    NoteEdit,            // the nearest note of the detail's kind
    Discontinue,         // an empty header or footer of the detail's kind
    HeaderFooterCreate,  // a new one with occurrence `value`
    HeaderFooterEdit,    // the nearest one of the detail's kind
    NormalText,          // every attribute on at the cursor switched off
    BaseFontList,        // the Base Font list
    ColumnsOnOff,        // on (1) or off (0)
    WidowOrphan,         // on (1) or off (0)
    ToggleAttribute,     // the WP attribute numbered `value`
    LineHeightAuto,      // line height 0
    Justification,       // the justification numbered `value`
    PageNumberPosition,  // the position numbered `value`
    UnicodeSaves,        // native only (0) or the Unicode superset (1)
    GraphicsPage,        // the Graphics menu's page `value` (1 Equation, 2 Create Equation)
    EditEquation,        // the equation at the cursor in the equation editor
    NewEquation,         // a new equation in the equation editor
    Export,              // PDF (1), LaTeX (2) or both (3)
    PrintPreview,        // the print preview
};

struct MenuItem {
    char key = 0;  // the character that chooses it (letters lower case), 0 for none
    MenuAction action = MenuAction::None;
    std::uint8_t value = 0;
    std::uint8_t detail = 0;
    std::string_view text;
    char also = 0;  // a second character that chooses it, 0 for none
};

struct MenuInfo {
    MenuKind kind;
    std::string_view name;
    // Empty where the title depends on the detail byte.
    std::string_view title;
    std::span<const MenuItem> items;
};

// The menus that have modes of their own (Graphics and its pages, Print)
// take the same rows; their modes read them with `menu_item_for`.

// Every menu, in the order of the kinds.
std::span<const MenuInfo> menu_table();

// The row of a kind number; none past the last kind.
const MenuInfo* menu_info(std::uint8_t kind);

// The item a folded character chooses in the menu; none when no line has it.
const MenuItem* menu_item_for(std::uint8_t kind, char32_t folded);

// The item a character key chooses in the menu, its letters in either case;
// none for other keys, and for Ctrl or Alt held unless `held` accepts them.
const MenuItem* menu_item_for_key(MenuKind kind, const KeyEvent& key, Held held);

// The title shown: the fixed one, or for notes, headers and footers the
// name the detail byte gives.
std::string menu_title(const mode::Menu& menu);

// The item lines shown, the Size menu's first line by the sizing in force.
std::vector<std::string> menu_lines(const EditorState& state, const mode::Menu& menu);

// The menu mode of a kind.
inline mode::Menu menu_mode(MenuKind kind, std::uint8_t detail = 0) {
    return mode::Menu{static_cast<std::uint8_t>(kind), detail};
}

}  // namespace vt
