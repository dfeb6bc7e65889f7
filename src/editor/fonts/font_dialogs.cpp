/*
 * Turns keys into changes of the Base Font list and the font catalogue dialog. Each handler takes
 * its dialog by value and returns the mode that follows: the changed dialog, another mode, or
 * normal editing. Catalogue searches and installs are only started here, through the state's
 * single font request; the message says whether one began, and the reply is applied later by the
 * font service client. Choosing in the list inserts the font code at the cursor.
 */
#include "editor/fonts/font_dialogs.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/utf8.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/edit/cursor_edits.hpp"
#include "editor/fonts/font_service_client.hpp"
#include "editor/keymap/key_tests.hpp"
#include "editor/menus/menu_table.hpp"
#include "editor/prompts/value_prompt.hpp"

namespace vt {

namespace {

// Characters held with Control or Alt are not text, so they stay out of the query; Shift is let
// through.
bool typed(const KeyEvent& key) { return key.code == KeyCode::Char && (key.modifiers & (kControl | kAlt)) == 0; }

// The result is a valid index, or 0 for an empty list, even when the old selection was past the
// end: Up from 12 in a list of 5 gives 4. There is no wrapping around at either end.
std::size_t moved(std::size_t selected, std::size_t count, KeyCode direction) {
    if (direction == KeyCode::Up) return selected > 0 ? std::min(selected - 1, count > 0 ? count - 1 : 0) : 0;
    return count == 0 ? 0 : std::min(selected + 1, count - 1);
}

// A search of the dialog's query from its offset, the message telling
// whether it started.
void search_page(EditorState& state, mode::FontCatalog& dialog) {
    const bool started =
        start_font_service(state.font_request, FontServiceOperation::Search, dialog.query, dialog.offset);
    dialog.message = started ? kFontCatalogLoading : kFontRequestBusy;
}

// The length in bytes of the last UTF-8 character of a text.
std::size_t last_character_bytes(const std::string& text) {
    // Steps back over continuation bytes, whose top two bits are 10. For a text ending in the
    // bytes C3 A9 it passes A9, stops at C3 and gives 2; for an empty text the final limit gives
    // 0.
    std::size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[text.size() - length]) & 0xC0) == 0x80) {
        ++length;
    }
    return std::min(length, text.size());
}

}  // namespace

EditorMode open_base_font_list(EditorState& state, std::optional<std::size_t> selection) {
    mode::BaseFontList list{base_font_list(state), 0};
    // The limit is applied only when there are entries, as size() - 1 would wrap on an empty list.
    if (!list.entries.empty()) list.selected = std::min(selection.value_or(0), list.entries.size() - 1);
    return list;
}

// The dialog opens even when another font request is in flight; its message then says so, and the
// list stays empty until a search is answered.
EditorMode open_font_catalog(EditorState& state) {
    mode::FontCatalog dialog;
    search_page(state, dialog);
    return dialog;
}

void forget_font_sample_errors(EditorState& state) {
    // Failed viewport renders that carry a family are dropped, so the next frame can queue them
    // again. Failures of other renders stay recorded.
    std::erase_if(state.raster_worker.renders, [](const auto& entry) {
        return entry.first.kind == RenderKind::Viewport && entry.first.family &&
               std::holds_alternative<render_state::Failed>(entry.second.state);
    });
    state.kitty.last_error.reset();
}

EditorMode base_font_list_key(EditorState& state, const KeyEvent& key, mode::BaseFontList list) {
    // Clearing on a key rather than in the drawing means a failing sample is tried again once per
    // key, not in every frame.
    forget_font_sample_errors(state);
    if (key.code == KeyCode::Up || key.code == KeyCode::Down) {
        list.selected = moved(list.selected, list.entries.size(), key.code);
        return list;
    }
    // These two keys must match mode_undo_step for this list, which marks them as making an edit.
    // With an empty list they close the screen and insert nothing.
    if (key.code == KeyCode::Enter || is_char(key, U'1', Held::Refused)) {
        if (list.selected < list.entries.size()) {
            Document& document = open_document(state);
            // The cursor is brought within the document before the insertion and stepped past the
            // new code afterwards, so that text typed next falls under the chosen font.
            state.cursor = std::min(state.cursor, document.elements.size());
            edit_insert_element(state, state.cursor, format_kind_of(list.entries[list.selected]));
            ++state.cursor;
        }
        return mode::Normal{};
    }
    if (is_letter_key(key, U'g', Held::Refused)) return open_font_catalog(state);
    if (is_letter_key(key, U'l', Held::Refused)) return open_value_prompt(PromptKind::LocalFontPath);
    if (is_letter_key(key, U'n', Held::Refused)) return open_value_prompt(PromptKind::FontFamily);
    if (is_letter_key(key, U's', Held::Refused)) return open_value_prompt(PromptKind::FontSize);
    if (is_letter_key(key, U'o', Held::Refused)) return menu_mode(MenuKind::BaseFont);
    if (closes(key, Closers::EscF1F7)) return mode::Normal{};
    return list;
}

EditorMode font_catalog_key(EditorState& state, const KeyEvent& key, mode::FontCatalog dialog) {
    if (closes(key, Closers::EscF1F7)) return mode::Normal{};
    switch (key.code) {
        case KeyCode::Up:
        case KeyCode::Down: dialog.selected = moved(dialog.selected, dialog.entries.size(), key.code); break;
        case KeyCode::PageUp:
            dialog.selected = 0;
            // An offset smaller than a page goes to 0, since the unsigned subtraction would wrap.
            dialog.offset = dialog.offset >= kFontCatalogPage ? dialog.offset - kFontCatalogPage : 0;
            search_page(state, dialog);
            break;
        case KeyCode::PageDown:
            // The sum is made in 64 bits so that it cannot wrap. With a total of 100, offset 40
            // moves on to 80, and 80 stays because 120 is past the end. Before a catalogue reply
            // has set the total, a new dialog does not page.
            if (std::uint64_t{dialog.offset} + kFontCatalogPage < dialog.total) {
                dialog.selected = 0;
                dialog.offset += kFontCatalogPage;
                search_page(state, dialog);
            }
            break;
        case KeyCode::Backspace:
            dialog.query.resize(dialog.query.size() - (dialog.query.empty() ? 0 : last_character_bytes(dialog.query)));
            break;
        case KeyCode::Enter:
            // Installing goes by the family name of the selected entry; the offset of 0 passed
            // along is no catalogue position. An empty list starts nothing.
            if (dialog.selected < dialog.entries.size()) {
                const bool started = start_font_service(state.font_request, FontServiceOperation::Install,
                                                        dialog.entries[dialog.selected].family, 0);
                dialog.message = started ? kFontDownloading : kFontRequestBusy;
            }
            break;
        case KeyCode::F:
            if (key.function_key == 2 || key.function_key == 5) {
                // A search begun by F2 or F5 starts at the first page, because the query may have
                // changed since the offset was set.
                dialog.offset = 0;
                dialog.selected = 0;
                request_font_catalog(state, dialog, key.function_key == 5);
            }
            break;
        case KeyCode::Char:
            // A control character could never reach the service: its query
            // travels as a program argument.
            if (typed(key) && !is_control_char(key.character)) {
                const std::string character = utf8_of(key.character);
                // The limit counts UTF-8 bytes, and a character goes in whole or not at all: at
                // 119 bytes a one-byte letter still fits, a two-byte one does not.
                if (dialog.query.size() + character.size() <= kFontQueryLimit) dialog.query += character;
            }
            break;
        default: break;
    }
    return dialog;
}

}  // namespace vt
