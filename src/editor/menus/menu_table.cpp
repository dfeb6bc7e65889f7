/*
 * Holds the rows of the menus as compile-time data and answers lookups on them. A kind number
 * picks a row of `kMenus`, whose span leads to the item lines; a typed character is matched
 * against those lines, and the item found tells the caller the action with its value and detail
 * bytes. No action is carried out here. Submenus are linked by number: an OpenMenu item holds the
 * next kind in its value, and its detail says, for instance, footnote or endnote. Titles and lines
 * are built as fresh strings, since some depend on that detail or on the editor state.
 */
#include "editor/menus/menu_table.hpp"

#include "document/model/subdocument_kind.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/model/prompt_kind.hpp"

namespace vt {

namespace {

using A = MenuAction;
using K = MenuKind;

// The value of an item is one byte whose meaning its action sets, so a menu kind must be narrowed
// before it can stand there; `menu_info` takes the same number back to a row.
constexpr std::uint8_t k(K kind) { return static_cast<std::uint8_t>(kind); }

// The value prompts the menus open.
constexpr std::uint8_t kLeftMarginPrompt = prompt_kind_byte(PromptKind::LeftMargin);
// Held as bytes for the same reason as the kinds: an OpenPrompt item carries its prompt in the
// value.
constexpr std::uint8_t kTopMarginPrompt = prompt_kind_byte(PromptKind::TopMargin);
constexpr std::uint8_t kLineSpacingPrompt = prompt_kind_byte(PromptKind::LineSpacing);
constexpr std::uint8_t kLineHeightPrompt = prompt_kind_byte(PromptKind::LineHeightValue);
constexpr std::uint8_t kTabPositionsPrompt = prompt_kind_byte(PromptKind::TabPositions);
constexpr std::uint8_t kPaperSizePrompt = prompt_kind_byte(PromptKind::PaperSize);
constexpr std::uint8_t kFontSizePrompt = prompt_kind_byte(PromptKind::FontSize);
constexpr std::uint8_t kFontFamilyPrompt = prompt_kind_byte(PromptKind::FontFamily);
constexpr std::uint8_t kNewspaperColumnsPrompt = prompt_kind_byte(PromptKind::NewspaperColumns);
constexpr std::uint8_t kTableColumnsPrompt = prompt_kind_byte(PromptKind::TableColumns);

// These go into the detail byte of the Notes items, and `menu_title` turns such a byte back into a
// kind to name it. `kEndnote` is also the upper bound there for a byte it will cast.
constexpr std::uint8_t kFootnote = static_cast<std::uint8_t>(SubdocumentKind::Footnote);
constexpr std::uint8_t kEndnote = static_cast<std::uint8_t>(SubdocumentKind::Endnote);

// The key picks the line and the value is what the action gets: '1' gives layout mode 0 and '2'
// gives 1. Lines with key 0 are shown as text but cannot be chosen.
constexpr std::array kLineLayout{
    MenuItem{'1', A::LayoutMode, 0, 0, "1 Reflow \u2014 fit terminal width"},
    MenuItem{'2', A::LayoutMode, 1, 0, "2 Literal \u2014 wrap using real font metrics"},
    MenuItem{'d', A::OpenMenu, k(K::DisplayColors), 0, "D Display colors"},
    MenuItem{'u', A::OpenMenu, k(K::PositionUnits), 0, "U Position units (inches/cm/picas/points)"},
    MenuItem{0, A::None, 0, 0, "Fonts: Ctrl-F8 (original WP key)"},
    MenuItem{0, A::None, 0, 0, "Display only: no hard returns or hyphens inserted"},
};
// Presets count from 0 while the keys count from 1, so '5' selects preset 4.
constexpr std::array kDisplayColors{
    MenuItem{'1', A::DisplayColors, 0, 0, "1 Amber plasma / amber Hercules"},
    MenuItem{'2', A::DisplayColors, 1, 0, "2 Green phosphor"},
    MenuItem{'3', A::DisplayColors, 2, 0, "3 White phosphor / Hercules"},
    MenuItem{'4', A::DisplayColors, 3, 0, "4 Classic blue"},
    MenuItem{'5', A::DisplayColors, 4, 0, "5 E-paper \u2014 black on white"},
    MenuItem{0, A::None, 0, 0, "Startup: --display PRESET (e.g. epaper)"},
};
constexpr std::array kPositionUnits{
    MenuItem{'1', A::PositionUnit, 0, 0, "1 Inches"},
    MenuItem{'2', A::PositionUnit, 1, 0, "2 Centimetres"},
    MenuItem{'3', A::PositionUnit, 2, 0, "3 Picas (12 points)"},
    MenuItem{'4', A::PositionUnit, 3, 0, "4 Points (1/72 inch)"},
    MenuItem{0, A::None, 0, 0, "L/T: page left edge / top of current line"},
    MenuItem{0, A::None, 0, 0, "Physical model estimate; not terminal cells"},
};
constexpr std::array kClipboard{
    MenuItem{'1', A::ClipboardCopy, 0, 0, "1 Copy selection (or whole document)"},
    MenuItem{'2', A::ClipboardPaste, 0, 0, "2 Paste from system clipboard"},
    MenuItem{0, A::None, 0, 0, "Ctrl-Insert Copy \u00b7 Shift-Insert Paste"},
    MenuItem{0, A::None, 0, 0, "Native block buffer: Shift-F10, empty name, Enter"},
    MenuItem{0, A::None, 0, 0, "F1 Cancel"},
};
// The units 1 to 3 match their keys here. Retrieve opens another menu, so nothing is pasted until
// a line of that menu is chosen.
constexpr std::array kMove{
    MenuItem{'1', A::MarkUnit, 1, 0, "1 Sentence"},
    MenuItem{'2', A::MarkUnit, 2, 0, "2 Paragraph"},
    MenuItem{'3', A::MarkUnit, 3, 0, "3 Page"},
    MenuItem{'4', A::OpenMenu, k(K::RetrieveBlock), 0, "4 Retrieve"},
};
constexpr std::array kMoveBlock{
    MenuItem{'1', A::OpenMenu, k(K::Block), 0, "1 Block"},
};
// Move, Copy and Append share one action and differ in the value alone (0, 1, 2). Delete sits
// between them with an action of its own, so key '4' goes with value 2, not 3.
constexpr std::array kBlock{
    MenuItem{'1', A::BlockToBuffer, 0, 0, "1 Move"},
    MenuItem{'2', A::BlockToBuffer, 1, 0, "2 Copy"},
    MenuItem{'3', A::BlockDelete, 0, 0, "3 Delete"},
    MenuItem{'4', A::BlockToBuffer, 2, 0, "4 Append to buffer"},
};
constexpr std::array kRetrieveBlock{
    MenuItem{'1', A::RetrieveBlock, 0, 0, "1 Block"},
};
constexpr std::array kFormat{
    MenuItem{'1', A::OpenMenu, k(K::Line), 0, "1 Line"},
    MenuItem{'2', A::OpenMenu, k(K::Page), 0, "2 Page"},
    MenuItem{'3', A::OpenMenu, k(K::DocumentFormat), 0, "3 Document"},
};
// The digits have gaps: 1, 2 and 5 are absent, so `menu_item_for` finds nothing for them. The line
// for both side margins opens the prompt of the left one.
constexpr std::array kLine{
    MenuItem{'3', A::OpenMenu, k(K::Justification), 0, "3 Justification"},
    MenuItem{'4', A::OpenMenu, k(K::LineHeight), 0, "4 Height"},
    MenuItem{'6', A::OpenPrompt, kLineSpacingPrompt, 0, "6 Spacing"},
    MenuItem{'7', A::OpenPrompt, kLeftMarginPrompt, 0, "7 Left/Right Margins"},
    MenuItem{'8', A::OpenPrompt, kTabPositionsPrompt, 0, "8 Tabs"},
    MenuItem{'9', A::OpenMenu, k(K::WidowOrphan), 0, "9 Widow/Orphan"},
};
// Headers and Footers open the same menu and differ in the detail, 0 or 1, from which `menu_title`
// takes the heading.
constexpr std::array kPage{
    MenuItem{'3', A::OpenMenu, k(K::HeadersFooters), 0, "3 Headers"},
    MenuItem{'4', A::OpenMenu, k(K::HeadersFooters), 1, "4 Footers"},
    MenuItem{'5', A::OpenPrompt, kTopMarginPrompt, 0, "5 Top/Bottom Margins"},
    MenuItem{'6', A::OpenMenu, k(K::PageNumbering), 0, "6 Page Numbering"},
    MenuItem{'7', A::OpenPrompt, kPaperSizePrompt, 0, "7 Paper Size"},
};
// Letter keys are stored in lower case because typed letters are folded to it before the
// comparison; an upper case key here would not match a folded character.
constexpr std::array kDocumentFormat{
    MenuItem{'u', A::OpenMenu, k(K::Extensions), 0, "U Unicode save policy (Velloc Tessaron extension)"},
    MenuItem{0, A::None, 0, 0, "F7 Return"},
};
constexpr std::array kFont{
    MenuItem{'1', A::OpenMenu, k(K::Size), 0, "1 Size"},
    MenuItem{'2', A::OpenMenu, k(K::Appearance), 0, "2 Appearance"},
    MenuItem{'3', A::NormalText, 0, 0, "3 Normal Text"},
    MenuItem{'4', A::BaseFontList, 0, 0, "4 Base Font"},
};
constexpr std::array kColumnsTable{
    MenuItem{'1', A::OpenMenu, k(K::Columns), 0, "1 Columns"},
    MenuItem{'2', A::OpenMenu, k(K::Tables), 0, "2 Tables"},
};
// On and Off carry a flag, 1 or 0, and not the position of the line: '2' sends 0.
constexpr std::array kColumns{
    MenuItem{'1', A::ColumnsOnOff, 1, 0, "1 On"},
    MenuItem{'2', A::ColumnsOnOff, 0, 0, "2 Off"},
    MenuItem{'3', A::OpenMenu, k(K::ColumnDefinition), 0, "3 Define"},
};
constexpr std::array kColumnDefinition{
    MenuItem{'2', A::OpenPrompt, kNewspaperColumnsPrompt, 0, "2 Number of Columns (equal widths)"},
};
constexpr std::array kTables{
    MenuItem{'1', A::OpenPrompt, kTableColumnsPrompt, 0, "1 Create"},
    MenuItem{'2', A::OpenMenu, k(K::TableEdit), 0, "2 Edit"},
};
// No keys: every character is taken and ignored.
constexpr std::array kTableEdit{
    MenuItem{0, A::None, 0, 0, "F7 Finish structure setup; Tab moves between cells"},
    MenuItem{0, A::None, 0, 0, "Resize/merge/formula editing not yet implemented"},
};
constexpr std::array kWidowOrphan{
    MenuItem{'1', A::WidowOrphan, 1, 0, "1 On"},
    MenuItem{'2', A::WidowOrphan, 0, 0, "2 Off"},
};
// Both lines open the same menu; the detail byte carries the kind of note, so Create and Edit
// there need no kind in their own rows.
constexpr std::array kNotes{
    MenuItem{'1', A::OpenMenu, k(K::NoteAction), kFootnote, "1 Footnote"},
    MenuItem{'2', A::OpenMenu, k(K::NoteAction), kEndnote, "2 Endnote"},
};
constexpr std::array kNoteAction{
    MenuItem{'1', A::NoteCreate, 0, 0, "1 Create"},
    MenuItem{'2', A::NoteEdit, 0, 0, "2 Edit"},
};
constexpr std::array kHeadersFooters{
    MenuItem{'1', A::HeaderFooterChoice, 0, 0, "1 A"},
    MenuItem{'2', A::HeaderFooterChoice, 1, 0, "2 B"},
};
// The values of the create lines are occurrences, 1, 2 and 4, and do not follow the keys: '3'
// carries 2, while '4' happens to carry 4.
constexpr std::array kHeaderFooterAction{
    MenuItem{'1', A::Discontinue, 0, 0, "1 Discontinue"},
    MenuItem{'2', A::HeaderFooterCreate, 1, 0, "2 Every Page"},
    MenuItem{'3', A::HeaderFooterCreate, 2, 0, "3 Odd Pages"},
    MenuItem{'4', A::HeaderFooterCreate, 4, 0, "4 Even Pages"},
    MenuItem{'e', A::HeaderFooterEdit, 0, 0, "E Edit existing (Velloc Tessaron extension)"},
};
// The attributes by their WP numbers.
constexpr std::array kSize{
    MenuItem{0, A::ScreenSizingLine, 0, 0, ""},
    MenuItem{0, A::None, 0, 0, "Sizes are saved for printing/export."},
    MenuItem{'1', A::ToggleAttribute, 5, 0, "1 Superscript"},
    MenuItem{'2', A::ToggleAttribute, 6, 0, "2 Subscript"},
    MenuItem{'3', A::ToggleAttribute, 4, 0, "3 Fine"},
    MenuItem{'4', A::ToggleAttribute, 3, 0, "4 Small"},
    MenuItem{'5', A::ToggleAttribute, 2, 0, "5 Large"},
    MenuItem{'6', A::ToggleAttribute, 1, 0, "6 Very Large"},
    MenuItem{'7', A::ToggleAttribute, 0, 0, "7 Extra Large"},
};
constexpr std::array kAppearance{
    MenuItem{'1', A::ToggleAttribute, 12, 0, "1 Bold"},
    MenuItem{'2', A::ToggleAttribute, 14, 0, "2 Underline"},
    MenuItem{'3', A::ToggleAttribute, 11, 0, "3 Double Underline"},
    MenuItem{'4', A::ToggleAttribute, 8, 0, "4 Italic"},
    MenuItem{'5', A::ToggleAttribute, 7, 0, "5 Outline"},
    MenuItem{'6', A::ToggleAttribute, 9, 0, "6 Shadow"},
    MenuItem{'7', A::ToggleAttribute, 15, 0, "7 Small Caps"},
    MenuItem{'8', A::ToggleAttribute, 10, 0, "8 Redline"},
    MenuItem{'9', A::ToggleAttribute, 13, 0, "9 Strikeout"},
};
// Automatic is an action of its own, while Fixed goes through a prompt for the height.
constexpr std::array kLineHeight{
    MenuItem{'1', A::LineHeightAuto, 0, 0, "1 Automatic"},
    MenuItem{'2', A::OpenPrompt, kLineHeightPrompt, 0, "2 Fixed"},
};
constexpr std::array kBaseFont{
    MenuItem{'s', A::OpenPrompt, kFontSizePrompt, 0, "S Point size (Velloc Tessaron extension)"},
    MenuItem{'n', A::OpenPrompt, kFontFamilyPrompt, 0, "N Family name (Velloc Tessaron extension)"},
    MenuItem{0, A::None, 0, 0, "F7 Return"},
};
constexpr std::array kPageNumbering{
    MenuItem{'4', A::OpenMenu, k(K::PageNumberPosition), 0, "4 Page Number Position"},
};
// The value is one below the key: '1' is justification 0 and '5' is 4.
constexpr std::array kJustification{
    MenuItem{'1', A::Justification, 0, 0, "1 Left"},    MenuItem{'2', A::Justification, 1, 0, "2 Full"},
    MenuItem{'3', A::Justification, 2, 0, "3 Center"},  MenuItem{'4', A::Justification, 3, 0, "4 Right"},
    MenuItem{'5', A::Justification, 4, 0, "5 Decimal"},
};
// Key and value agree here, since None takes the key '0' and position 0.
constexpr std::array kPageNumberPosition{
    MenuItem{'0', A::PageNumberPosition, 0, 0, "0 None"},
    MenuItem{'1', A::PageNumberPosition, 1, 0, "1 Top Left"},
    MenuItem{'2', A::PageNumberPosition, 2, 0, "2 Top Center"},
    MenuItem{'3', A::PageNumberPosition, 3, 0, "3 Top Right"},
    MenuItem{'4', A::PageNumberPosition, 4, 0, "4 Alternating Top"},
    MenuItem{'5', A::PageNumberPosition, 5, 0, "5 Bottom Left"},
    MenuItem{'6', A::PageNumberPosition, 6, 0, "6 Bottom Center"},
    MenuItem{'7', A::PageNumberPosition, 7, 0, "7 Bottom Right"},
    MenuItem{'8', A::PageNumberPosition, 8, 0, "8 Alternating Bottom"},
};
constexpr std::array kExtensions{
    MenuItem{'1', A::UnicodeSaves, 0, 0, "1 Native only (no VT extensions)"},
    MenuItem{'2', A::UnicodeSaves, 1, 0, "2 Unicode + original objects"},
};

constexpr std::uint8_t kImagePathPrompt = prompt_kind_byte(PromptKind::ImagePath);
// Line and Text Box show a digit but have key 0, so pressing '2' or '3' chooses nothing. The last
// field is a second key: '6' and 'e' both lead to page 1, the Equation menu.
constexpr std::array kGraphics{
    MenuItem{'1', A::OpenPrompt, kImagePathPrompt, 0, "1 Figure"},
    MenuItem{0, A::None, 0, 0, "2 Line"},
    MenuItem{0, A::None, 0, 0, "3 Text Box"},
    MenuItem{'6', A::GraphicsPage, 1, 0, "6 Equation", 'e'},
    MenuItem{0, A::None, 0, 0, "F1 Cancel"},
};
// Page 2 is the Create Equation menu. The '9' here edits the equation at the cursor, whereas the
// '9' in that next menu starts a new one.
constexpr std::array kEquation{
    MenuItem{'1', A::GraphicsPage, 2, 0, "1 Create", 'c'},
    MenuItem{'9', A::EditEquation, 0, 0, "9 Edit equation at cursor"},
    MenuItem{0, A::None, 0, 0, "F1 Cancel"},
};
constexpr std::array kCreateEquation{
    MenuItem{'9', A::NewEquation, 0, 0, "9 Edit", 'e'},
    MenuItem{0, A::None, 0, 0, "F1 Cancel"},
};
// The second keys are the first letters of the choices, with 'v' for View. The preview is a
// separate action and not one more Export value.
constexpr std::array kPrint{
    MenuItem{'1', A::Export, 1, 0, "1 PDF", 'p'},
    MenuItem{'2', A::Export, 2, 0, "2 LaTeX", 'l'},
    MenuItem{'3', A::Export, 3, 0, "3 Both", 'b'},
    MenuItem{'6', A::PrintPreview, 0, 0, "6 View Document (PDF preview)", 'v'},
    MenuItem{0, A::None, 0, 0, "F1 Cancel"},
};

// The place of a row is its kind number, so a new kind needs an enum value, a higher
// `kMenuKindCount` and a row at the matching place. The spans point at the arrays above, which
// have static storage, so rows and items handed out as pointers stay valid while the program runs.
constexpr std::array<MenuInfo, kMenuKindCount> kMenus{{
    {K::LineLayout, "LineLayout", "Line Layout", kLineLayout},
    {K::DisplayColors, "DisplayColors", "Display Colors (this session)", kDisplayColors},
    {K::PositionUnits, "PositionUnits", "Page Position Units (this session)", kPositionUnits},
    {K::Clipboard, "Clipboard", "Clipboard (OSC 52 plain text)", kClipboard},
    {K::Move, "Move", "Move", kMove},
    {K::MoveBlock, "MoveBlock", "Move Block", kMoveBlock},
    {K::Block, "Block", "Block", kBlock},
    {K::RetrieveBlock, "RetrieveBlock", "Retrieve", kRetrieveBlock},
    {K::Format, "Format", "Format", kFormat},
    {K::Line, "Line", "Line", kLine},
    {K::Page, "Page", "Page", kPage},
    {K::DocumentFormat, "DocumentFormat", "Document", kDocumentFormat},
    {K::Font, "Font", "Font", kFont},
    {K::ColumnsTable, "ColumnsTable", "Columns/Table", kColumnsTable},
    {K::Columns, "Columns", "Columns", kColumns},
    {K::ColumnDefinition, "ColumnDefinition", "Text Column Definition", kColumnDefinition},
    {K::Tables, "Tables", "Tables", kTables},
    {K::TableEdit, "TableEdit", "Table Edit", kTableEdit},
    {K::WidowOrphan, "WidowOrphan", "Widow/Orphan", kWidowOrphan},
    {K::Notes, "Notes", "Notes", kNotes},
    {K::NoteAction, "NoteAction", "", kNoteAction},
    {K::HeadersFooters, "HeadersFooters", "", kHeadersFooters},
    {K::HeaderFooterAction, "HeaderFooterAction", "", kHeaderFooterAction},
    {K::Size, "Size", "Size", kSize},
    {K::Appearance, "Appearance", "Appearance", kAppearance},
    {K::LineHeight, "LineHeight", "Line Height", kLineHeight},
    {K::BaseFont, "BaseFont", "Base Font", kBaseFont},
    {K::PageNumbering, "PageNumbering", "Page Numbering", kPageNumbering},
    {K::Justification, "Justification", "Justification", kJustification},
    {K::PageNumberPosition, "PageNumberPosition", "Page Number Position", kPageNumberPosition},
    {K::Extensions, "Extensions", "VT Extensions", kExtensions},
    {K::Graphics, "Graphics", "Graphics", kGraphics},
    {K::Equation, "Equation", "Equation", kEquation},
    {K::CreateEquation, "CreateEquation", "Create Equation", kCreateEquation},
    {K::Print, "Print", "Print", kPrint},
}};
// `menu_info` indexes by number and does not look at the kind stored in the row. A row out of
// place would bring up the wrong menu, so the order is checked when the program is built.
static_assert(rows_in_enum_order(kMenus, &MenuInfo::kind));

// Off and On decide alone; what is known of the terminal counts only in Auto. The view returned
// refers to a literal, so it outlives the call.
std::string_view screen_sizing_line(const EditorState& state) {
    switch (state.text_sizing_mode) {
        case TextSizingMode::Off: return "Screen sizing: off; text stays normal size";
        case TextSizingMode::On: return "Screen sizing: forced OSC 66 (unverified)";
        case TextSizingMode::Auto: break;
    }
    // Sizing that is active wins over a probe that is still marked; with neither, the line reports
    // sizing as unavailable.
    if (state.terminal.text_sizing_active) return "Screen sizing: OSC 66 supported";
    if (state.terminal.text_sizing_probe) return "Screen sizing: checking OSC 66 support";
    return "Screen sizing: unavailable; fixed-size text";
}

}  // namespace

std::span<const MenuInfo> menu_table() { return kMenus; }

// With 35 rows, 34 gives Print and 35 gives null, so a caller holding a raw byte must test the
// result before using it.
const MenuInfo* menu_info(std::uint8_t kind) { return kind < kMenus.size() ? &kMenus[kind] : nullptr; }

// Compares the character as it stands, so the caller must fold letters first: 'p' finds the PDF
// line of Print, 'P' finds nothing. Lines are tried from the top and the first match wins, so a
// character used twice in one menu would reach the upper line only.
const MenuItem* menu_item_for(std::uint8_t kind, char32_t folded) {
    const MenuInfo* info = menu_info(kind);
    // Zero marks a line without a key, so a zero character must not count as a choice. The keys
    // are plain ASCII, so a character above 0x7F can be turned away at once.
    if (info == nullptr || folded == 0 || folded > 0x7F) return nullptr;
    for (const MenuItem& item : info->items) {
        if (item.key != 0 && static_cast<char32_t>(item.key) == folded) return &item;
        if (item.also != 0 && static_cast<char32_t>(item.also) == folded) return &item;
    }
    return nullptr;
}

const MenuItem* menu_item_for_key(MenuKind kind, const KeyEvent& key, Held held) {
    // The key is tested against its own character, so the outcome turns on the modifiers that
    // `held` accepts and not on which character was typed.
    if (key.code != KeyCode::Char || !is_char(key, key.character, held)) return nullptr;
    const char32_t c = key.character;
    // Only A to Z are folded: 'E' becomes 0x45 - 0x41 + 0x61 = 0x65, which is 'e'. Digits and
    // other characters go through unchanged.
    return menu_item_for(k(kind), c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c);
}

// Switches on the kind because a few menus are shared by several kinds of text and are named by
// the detail byte; the rest copy the title of their row. An unknown menu kind gives an empty
// string.
std::string menu_title(const mode::Menu& menu) {
    const MenuInfo* info = menu_info(menu.kind);
    if (info == nullptr) return {};
    switch (info->kind) {
        case K::NoteAction:
        case K::HeaderFooterAction:
            // The byte is compared before the cast, so one above Endnote yields an empty title and
            // is not handed on as a kind.
            return menu.detail <= kEndnote
                       ? std::string(subdocument_kind_name(static_cast<SubdocumentKind>(menu.detail)))
                       : std::string{};
        // Tests for 0 alone: the Page menu sends 0 or 1, and a higher value would read as Footers
        // too.
        case K::HeadersFooters: return menu.detail == 0 ? "Headers" : "Footers";
        default: return std::string(info->title);
    }
}

// Gives one string for each item in table order, lines without a key included, so the index of a
// line is also the index of its item. An unknown kind gives no lines.
std::vector<std::string> menu_lines(const EditorState& state, const mode::Menu& menu) {
    std::vector<std::string> lines;
    const MenuInfo* info = menu_info(menu.kind);
    if (info == nullptr) return lines;
    for (const MenuItem& item : info->items) {
        // The action marks the line whose text follows the editor state; the text stored in that
        // row is not used. Since the line is worked out on each call, a finished probe shows the
        // next time the lines are built.
        lines.emplace_back(item.action == A::ScreenSizingLine ? screen_sizing_line(state) : item.text);
    }
    return lines;
}

}  // namespace vt
