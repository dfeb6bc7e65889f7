/*
 * Carries out the items of the table-driven menus. mode_key finds the item for a key, and run_item
 * acts on its action, reading value and detail as that action requires. Actions that open
 * something return the new mode at once; the others change the editor state and fall through to
 * Normal, which closes the menu. The small helpers hold the actions that need more than one call.
 */
#include "editor/dialogs/menu_mode.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "document/formatting/format_builders.hpp"
#include "document/model/text_attribute.hpp"
#include "editor/clipboard/terminal_clipboard.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/dialogs/print_menu.hpp"
#include "editor/edit/attribute_toggle.hpp"
#include "editor/edit/blocks.hpp"
#include "editor/edit/cursor_edits.hpp"
#include "editor/equation_editor/equation_editor_keys.hpp"
#include "editor/keymap/key_tests.hpp"
#include "editor/menus/menu_table.hpp"
#include "editor/preview/print_preview_keys.hpp"
#include "editor/prompts/value_prompt.hpp"
#include "editor/subdocuments/subdocument_editing.hpp"

namespace vt {

namespace {

using A = MenuAction;

// Menu items name a preset by its position here, so the order must match their values.
constexpr std::array<std::string_view, 5> kPresets{"amber", "green", "white", "classic-blue", "epaper"};

// One Format element at the cursor, the cursor after it.
void insert_code(EditorState& state, FormatCode code) {
    // The insertion position is the cursor itself, so stepping by one puts later typing after the
    // code.
    edit_insert_element(state, state.cursor, format_kind_of(std::move(code)));
    ++state.cursor;
}

// Switches the theme for this session. A preset past the end means the last one, so 9 gives
// epaper. If the preset cannot be made, the current theme stays and the error goes to the status.
void display_colors(EditorState& state, std::uint8_t preset) {
    const std::string_view name = kPresets[std::min<std::size_t>(preset, kPresets.size() - 1)];
    auto theme = theme_preset(name);
    if (!theme) {
        state.status = theme.error().message();
        return;
    }
    state.theme = std::move(*theme);
    reset_raster_pending(state.raster_worker);
    state.status = fmt::format("Display: {} (this session)", name);
}

// The sentence, paragraph or page around the cursor becomes the block.
void mark_unit(EditorState& state, std::uint8_t unit) {
    const ElementStore& elements = open_document(state).elements;
    const auto move_unit = static_cast<MoveUnit>(unit);
    // Both searches start from the old cursor, so they must finish before the cursor is moved
    // below.
    const auto start = unit_start_before(elements, state.cursor, move_unit);
    const auto end = unit_end_from(elements, state.cursor, move_unit);
    // The block begins just after the boundary found, or at 0 if there is none, and takes in the
    // element that ends the unit: boundaries at 9 and 40 give anchor 10 and cursor 41. Without an
    // end it runs to the end of the document.
    state.block_anchor = start ? *start + 1 : 0;
    state.cursor = end ? *end + 1 : elements.size();
}

void delete_block(EditorState& state) {
    // No block, or one with nothing in it, leaves the document alone.
    if (!state.block_anchor || *state.block_anchor == state.cursor) return;
    // The block may have been marked backwards: anchor 12 and cursor 5 delete the range from 5 to
    // 12.
    delete_range(state, std::min(*state.block_anchor, state.cursor), std::max(*state.block_anchor, state.cursor));
}

// Every attribute on at the cursor switched off. The block is unmarked
// first: over a block a toggle switches its attribute on.
void normal_text(EditorState& state) {
    state.block_anchor.reset();
    for (std::uint8_t wp = 0; wp < kWpAttributeCount; ++wp) {
        const std::uint8_t attribute = text_attribute_of_wp(wp);
        // Only active attributes are toggled, since toggling an inactive one would switch it on.
        if (attribute_active_at(open_document(state), state.cursor, attribute, wp)) {
            toggle_attribute(state, attribute, wp);
        }
    }
}

// A case that breaks closes the menu; one that must keep it or open another mode has to return.
EditorMode run_item(EditorState& state, const mode::Menu& menu, const MenuItem& item) {
    // Worked out for every item, but used only by the note, header and footer actions. The limit
    // of 5 keeps a larger detail from giving a kind out of range.
    const auto subdocument = static_cast<SubdocumentKind>(std::min<std::uint8_t>(menu.detail, 5));
    switch (item.action) {
        case A::None:
        case A::ScreenSizingLine: return menu;
        case A::OpenMenu: return mode::Menu{item.value, item.detail};
        case A::OpenPrompt: return open_value_prompt(static_cast<PromptKind>(item.value));
        case A::LayoutMode:
            state.layout_mode = item.value == 0 ? LayoutMode::Reflow : LayoutMode::Literal;
            // The view starts again from the left edge, whichever layout is chosen.
            state.left_column = 0;
            state.status = item.value == 0 ? kReflowStatus : kLiteralStatus;
            break;
        case A::DisplayColors: display_colors(state, item.value); break;
        case A::PositionUnit:
            state.position_unit = item.value;
            state.status = kPositionUnitStatus;
            break;
        case A::ClipboardCopy:
            // As the Copy key in the text: a pending Home prefix ends.
            state.home_prefix = false;
            copy_command(state);
            state.cursor = std::min(state.cursor, open_document(state).elements.size());
            break;
        case A::ClipboardPaste: request_clipboard_paste(state); break;
        // The Block menu opens straight away, so the unit just marked can be acted on.
        case A::MarkUnit: mark_unit(state, item.value); return menu_mode(MenuKind::Block);
        // Value 0 sets the first flag, 2 the second, and other values neither.
        case A::BlockToBuffer: block_to_buffer(state, item.value == 0, item.value == 2); break;
        case A::BlockDelete: delete_block(state); break;
        case A::RetrieveBlock:
            // The cursor is brought within the elements before the paste, then moved on by the
            // amount the paste returns.
            state.cursor = std::min(state.cursor, open_document(state).elements.size());
            state.cursor += paste_into_open(state, state.cursor, state.block_buffer);
            break;
        case A::HeaderFooterChoice:
            // Packs two choices into the next menu's detail: value 1 under detail 1 gives 1 + 2 =
            // 3. The next run_item turns that number into the subdocument kind.
            return menu_mode(MenuKind::HeaderFooterAction, static_cast<std::uint8_t>(item.value + 2 * menu.detail));
        case A::NoteCreate: return edit_subdocument(state, subdocument, 0, false);
        case A::NoteEdit:
        // The last argument tells editing an existing one, true, from creating a new one, false.
        case A::HeaderFooterEdit: return edit_subdocument(state, subdocument, 0, true);
        case A::HeaderFooterCreate: return edit_subdocument(state, subdocument, item.value, false);
        case A::Discontinue:
            // Inserts a function of the chosen kind with empty contents, and the cursor steps past
            // it.
            edit_insert_element(state, state.cursor, subdocument_kind(empty_function_buffer(subdocument, 0, 0)));
            ++state.cursor;
            break;
        case A::NormalText: normal_text(state); break;
        case A::BaseFontList: return mode::BaseFontList{base_font_list(state), 0};
        case A::ColumnsOnOff: insert_code(state, columns_code(item.value != 0)); break;
        case A::WidowOrphan: insert_code(state, widow_orphan_code(item.value != 0)); break;
        // The toggle needs both numberings, the editor's own attribute and the WP one held in the
        // item.
        case A::ToggleAttribute: toggle_attribute(state, text_attribute_of_wp(item.value), item.value); break;
        case A::LineHeightAuto: insert_format_code(state, format_kind::LineHeight{0}); break;
        case A::Justification:
            insert_format_code(state, format_kind::Justification{JustificationValue::from_byte(item.value)});
            break;
        case A::PageNumberPosition:
            insert_format_code(state, format_kind::PageNumberPosition{PageNumberPlace::from_byte(item.value), 0});
            break;
        case A::UnicodeSaves:
            state.unicode_saves = item.value != 0;
            state.status = state.unicode_saves ? kUnicodeSavesStatus : kNativeSavesStatus;
            break;
        case A::GraphicsPage: return mode::GraphicsMenu{item.value};
        case A::EditEquation: return edit_equation_at_cursor(state);
        case A::NewEquation: return new_equation_editor(state);
        // Value is a pair of bits: 2 sets the first flag, 1 the second, and 3 both.
        case A::Export: return print_export(state, (item.value & 2) != 0, (item.value & 1) != 0);
        case A::PrintPreview: return open_print_preview(state);
    }
    return mode::Normal{};
}

}  // namespace

// The closing keys are tested before the table, so no item can take them over. A key without an
// item leaves the menu open.
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::Menu menu) {
    if (closes(key, Closers::EscF1F7)) return mode::Normal{};
    const MenuItem* item = menu_item_for_key(static_cast<MenuKind>(menu.kind), key, Held::Accepted);
    if (item == nullptr) return menu;
    return run_item(state, menu, *item);
}

// Answers yes for every key, because items here can insert codes, delete a block or toggle
// attributes.
bool mode_undo_step(const mode::Menu&, const KeyEvent&, const EditorCommand&) { return true; }

// A menu has no text field, so pasted text is dropped.
void mode_paste(EditorState&, mode::Menu&, std::string_view) {}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::Menu menu) {
    state.mouse_drag.reset();
    return menu;
}

OverText mode_popup(const EditorState& state, const mode::Menu& menu, TerminalOutput& out) {
    // The lines are built with the state as well as the menu, so they are made anew at each
    // drawing.
    draw_mode_popup_lines(state, out, menu_title(menu), menu_lines(state, menu));
    return std::nullopt;
}

}  // namespace vt
