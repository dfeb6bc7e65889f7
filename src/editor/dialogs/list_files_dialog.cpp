/*
 * Browses a folder and retrieves the chosen file. The mode value holds the folder, its entries and
 * the selection; mode_key returns it changed, or a fresh one when a folder is opened. Drawing
 * keeps no scroll position: the visible window is worked out from the selection each time.
 */
#include "editor/dialogs/list_files_dialog.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "editor/core/editor_state.hpp"
#include "editor/files/file_listing.hpp"
#include "editor/files/retrieve_file.hpp"
#include "editor/keymap/key_tests.hpp"

namespace vt {

namespace {

std::vector<std::string> list_files_popup_lines(const EditorState& state, const mode::ListFiles& list) {
    const std::uint32_t height = state.terminal.term_height;
    // At least one entry shows, even on a terminal of 6 rows or fewer, and the test keeps the
    // unsigned subtraction from wrapping.
    const std::size_t visible = std::max<std::uint32_t>(height > 6 ? height - 6 : 0, 1);
    // Keeps the selection near the middle: on 24 rows, 18 entries show, so selection 20 starts the
    // window at 20 - 9 = 11, and selection 5 starts it at 0. Near the end of the list the window
    // simply holds fewer entries.
    const std::size_t first = list.selected > visible / 2 ? list.selected - visible / 2 : 0;
    std::vector<std::string> lines = file_list_lines(list, first, visible);
    lines.emplace_back("Enter Retrieve/Open directory   F1 Cancel");
    return lines;
}

}  // namespace

// Stops at the end of the entries or after count lines; a first past the end gives no lines.
std::vector<std::string> file_list_lines(const mode::ListFiles& list, std::size_t first, std::size_t count) {
    std::vector<std::string> lines;
    for (std::size_t i = first; i < list.entries.size() && lines.size() < count; ++i) {
        const std::filesystem::path& entry = list.entries[i];
        lines.push_back(fmt::format("{} {}{}", i == list.selected ? ">" : " ", listed_entry_text(entry),
                                    is_folder(entry) ? "/" : ""));
    }
    return lines;
}

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::ListFiles list) {
    const std::size_t count = list.entries.size();
    if (closes(key, Closers::EscF1)) return mode::Normal{};
    if (key.code == KeyCode::Up) {
        if (list.selected > 0) --list.selected;
    } else if (key.code == KeyCode::Down) {
        if (list.selected + 1 < count) ++list.selected;
    } else if (key.code == KeyCode::Home) {
        list.selected = 0;
    } else if (key.code == KeyCode::End) {
        // An empty list is tested first, as count - 1 would wrap.
        list.selected = count == 0 ? 0 : count - 1;
    } else if ((key.code == KeyCode::Enter || is_char(key, U'1', Held::Refused)) && list.selected < count) {
        const std::filesystem::path chosen = list.entries[list.selected];
        if (is_folder(chosen)) {
            auto listing = list_directory(chosen);
            // An unreadable folder keeps the present list, with the reason in the status.
            if (!listing) {
                state.status = listing.error().message;
                return list;
            }
            return mode::ListFiles{std::move(listing->folder), std::move(listing->entries), 0};
        }
        retrieve_file(state, chosen);
        return mode::Normal{};
    }
    return list;
}

// Entering a file retrieves it into the document.
bool mode_undo_step(const mode::ListFiles&, const KeyEvent& key, const EditorCommand&) {
    // Decided by the key alone, so opening a folder answers yes as well.
    return key.code == KeyCode::Enter || (key.code == KeyCode::Char && key.character == U'1');
}

void mode_paste(EditorState&, mode::ListFiles&, std::string_view) {}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::ListFiles list) {
    state.mouse_drag.reset();
    return list;
}

OverText mode_popup(const EditorState& state, const mode::ListFiles& list, TerminalOutput& out) {
    draw_mode_popup_lines(state, out, fmt::format("List Files: {}", listed_folder_text(list.folder)),
                          list_files_popup_lines(state, list));
    return std::nullopt;
}

}  // namespace vt
