/*
 * Builds the title and lines for each dialog mode from the editor state and hands them to
 * `draw_popup`. `draw_mode_popup` visits the mode variant and picks a branch by type; longer
 * bodies come from helpers here or from line builders that belong to the mode. The state is read,
 * not changed. The return value speaks for the cursor: nothing leaves it in the document, an empty
 * `PopupCursor` hides it, and a filled one places it, as Save As does for its input field.
 */
#include "editor/view/mode_popup.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "base/cell_width.hpp"
#include "base/text_display.hpp"
#include "base/utf8.hpp"
#include "document/model/reveal_labels.hpp"
#include "editor/draw/cell_style.hpp"
#include "editor/draw/fit_display_text.hpp"
#include "editor/draw/popup_frame.hpp"
#include "editor/files/file_listing.hpp"
#include "editor/files/save_failure.hpp"
#include "editor/fonts/font_catalog_popup.hpp"
#include "editor/menus/menu_table.hpp"
#include "editor/model/prompt_kind.hpp"
#include "editor/search/search_popup_text.hpp"
#include "editor/spelling/spell_dialog_lines.hpp"
#include "export/open/markdown_path.hpp"

namespace vt {

namespace {

using namespace std::string_view_literals;

constexpr std::array kHelpRows{
    "WP 5.1 keyboard"sv,
    "F1 Cancel     F2 Search     F3 Help       F4 Indent"sv,
    "F5 List       F6 Bold       F7 Exit       F8 Underline"sv,
    "F9 End Field  F10 Save      Shift-F7 Print (6 PDF preview)"sv,
    "Alt-F3 Reveal Codes         Alt-F4 Block"sv,
    "Shift-F2 Search backward    Alt-F2 Replace"sv,
    "Ctrl-F2 Spelling (local Aspell)"sv,
    "Ctrl-F4 Move/Copy           F1 Undelete (last three)"sv,
    "Shift-F8 Format             Ctrl-F8 Font"sv,
    "Ctrl-F8, 2 Appearance       Ctrl-F8, 1 Size / scripts"sv,
    "Ctrl-F8, 4 Base Font: L local OTF/TTF, G Google Fonts"sv,
    "Ctrl-F7 Notes               Alt-F7 Tables/Columns"sv,
    "Shift-F10 Retrieve          Insert Typeover"sv,
    "Extensions: Ctrl-Z Undo  Ctrl-Y Redo  Ctrl-S Save"sv,
    "F10 Save: F2 WP 5.1 / F3 WP 6.0, Enter confirms"sv,
    "Alt-F9 Graphics             Ctrl-Insert OSC copy"sv,
    "Shift-Insert Paste          terminal paste: text or image"sv,
    "Alt-F9, 1 Insert image      Kitty: paste/drop PNG or JPEG"sv,
    "Mouse: click moves cursor; drag selects; Del/Backspace deletes"sv,
    "Right-click clipboard; wheel moves; Ctrl-Z undoes deletion"sv,
    "Equation path: Alt-F9, 6 Equation, 1 Create, 9 Edit"sv,
    "Live equation graphic: F9 Refresh, F5 Palette, F7 Done, F1 Cancel"sv,
    "Equation split: F11 top/bottom or left/right; drag divider"sv,
    "Ctrl-arrows resize split; click equation source to move cursor"sv,
    "D Display colors: amber, green, white, blue, epaper (extension)"sv,
    "F11 Layout: Reflow / Literal; U units (in/cm/picas/points)"sv,
    "OSC 66 sizing auto-detected; --text-sizing on/off overrides"sv,
};
// Adding or dropping a help row stops the build here until this count, and the one stated in the
// header, are brought along.
static_assert(kHelpRows.size() == 27);

constexpr std::string_view kEmptyNameStatus = "Filename cannot be empty";

std::vector<std::string> to_lines(std::span<const std::string_view> fixed) { return {fixed.begin(), fixed.end()}; }

std::string lossy(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

// Works out a popup's box from its widest line, title included. Widths are measured in terminal
// cells on the `display_safe` text, not in bytes, so wide or replaced characters count as they
// show.
PopupBox box_for(const EditorState& state, std::string_view title, std::span<const std::string> lines) {
    std::size_t content = text_cell_width(display_safe(title));
    for (const std::string& line : lines) content = std::max(content, text_cell_width(display_safe(line)));
    return popup_box(state.terminal.term_width, state.terminal.term_height, content, lines.size());
}

// Draws the Save As popup as plain lines first, then writes the name again over its first line as
// an editable field. The second pass is what shows the selection colours and gives the cursor its
// place.
PopupCursor draw_save_as(const EditorState& state, const mode::SaveAs& dialog, TerminalOutput& out) {
    const std::string name = scalars_to_utf8(dialog.name.text);
    // `save_format` 1 means WP 6.0 and 2 means whatever the source file was; any other value shows
    // WP 5.1. So with 2 and a WP 5.1 source the line reads WP 5.1.
    const bool wp6 = state.save_format == 2 ? state.source_is_wp6 : state.save_format == 1;
    std::vector<std::string> lines{
        fmt::format("> {}", name),
        fmt::format("Format: {}    F2 WP 5.1 / F3 WP 6.0", wp6 ? "WP 6.0" : "WP 5.1"),
        "WP 5.1: palette images | WP 6.0: 24-bit color",
        "Enter / F10 / Ctrl-S Save   F1 Cancel",
        "Type replaces selected name; arrows edit it",
    };
    // Tested on the name as typed so far, so the note comes and goes while the user edits the
    // ending.
    if (is_markdown_path(std::filesystem::path(name))) {
        lines.emplace_back(".md filename selects lossy Markdown, not WP binary");
    }
    // The popup repeats the status only for a failed save or an empty name; other status texts
    // have nothing to do with this dialog. The empty-name test compares the whole text, so
    // `kEmptyNameStatus` must match the wording set elsewhere.
    if (state.status.starts_with(kSaveFailedPrefix) || state.status == kEmptyNameStatus) {
        const std::uint32_t columns = state.terminal.term_width;
        // The status wraps at eight columns less than the terminal, from 1 up to 72: 80 columns
        // give 72, 40 give 32. Widths under 9 are handled apart because the unsigned subtraction
        // would wrap round below 8.
        const std::uint32_t wrap =
            columns < 9 ? 1 : std::max<std::uint32_t>(1, std::min<std::uint32_t>(columns - 8, 72));
        for (std::string& line : wrap_text_at_least_one(state.status, wrap)) lines.push_back(std::move(line));
    }
    (void)draw_popup(out, state.theme, state.terminal.term_width, state.terminal.term_height, "Save As", lines);
    // Needs the same title and the same finished `lines` as the popup just drawn; a line added
    // between the two calls would put the field in the wrong place.
    const PopupBox box = box_for(state, "Save As", lines);
    // A box this small has no room for the field. Returning here hides the cursor and keeps the
    // subtraction below from reaching zero or wrapping round.
    if (box.height < 3 || box.width <= 6) return PopupCursor{};
    // The field starts four columns inside the box and stops two short of its right edge: a box 40
    // wide gives 34 cells. A longer name is cut to a view of that width, which also gives the
    // cursor's offset in it.
    const std::uint32_t field = box.width - 6;
    const FieldView view = input_field_view(dialog.name, field);
    out.move_to(box.left + 4, box.top + 1);
    // Blanks the name drawn with the popup before the selection colours are set, so those colours
    // go on the name's text alone and not on the rest of the field.
    out.erase_chars(field);
    if (dialog.name.replace_on_typing) {
        out.foreground(theme_color(state.theme, "selection_text"));
        out.background(theme_color(state.theme, "selection_background"));
    }
    out.raw(view.text);
    return PopupCursor{std::pair{box.left + 4 + view.cursor, box.top + 1}};
}

// Picks the part of the listing that keeps the selected entry about in the middle, then adds the
// key line.
std::vector<std::string> list_files_popup_lines(const EditorState& state, const mode::ListFiles& list) {
    const std::uint32_t height = state.terminal.term_height;
    const std::size_t visible = std::max<std::uint32_t>(height > 6 ? height - 6 : 0, 1);
    // On 24 rows 18 entries fit, so entry 20 selected gives 20 - 9 = 11 and entries 11 to 28 show.
    // Up to entry 9 the list starts at 0. The start is not pulled back near the end: with 30
    // entries and the last selected, entries 20 to 29 show.
    const std::size_t first = list.selected > visible / 2 ? list.selected - visible / 2 : 0;
    std::vector<std::string> lines = file_list_lines(list, first, visible);
    lines.emplace_back("Enter Retrieve/Open directory   F1 Cancel");
    return lines;
}

}  // namespace

// `first` past the end gives no lines. `selected` is compared with the index in the whole listing,
// not in the part shown, so the mark stays right when the list is scrolled.
std::vector<std::string> file_list_lines(const mode::ListFiles& list, std::size_t first, std::size_t count) {
    std::vector<std::string> lines;
    for (std::size_t i = first; i < list.entries.size() && lines.size() < count; ++i) {
        const std::filesystem::path& entry = list.entries[i];
        lines.push_back(fmt::format("{} {}{}", i == list.selected ? ">" : " ", listed_entry_text(entry),
                                    is_folder(entry) ? "/" : ""));
    }
    return lines;
}

std::span<const std::string_view> help_rows() { return kHelpRows; }

std::optional<PopupCursor> draw_mode_popup(const EditorState& state, TerminalOutput& out) {
    const std::uint16_t columns = state.terminal.term_width;
    const std::uint16_t rows = state.terminal.term_height;
    auto popup = [&](std::string_view title, const std::vector<std::string>& lines) {
        (void)draw_popup(out, state.theme, columns, rows, title, lines);
    };
    return std::visit(
        [&](const auto& m) -> std::optional<PopupCursor> {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, mode::Help>) {
                popup("Velloc Tessaron \u2014 Help", to_lines(kHelpRows));
            } else if constexpr (std::is_same_v<M, mode::GraphicsMenu>) {
                // Pages 0 and 1 have their own menus; any other page number shows Create Equation.
                if (m.page == 0) {
                    popup("Graphics", {"1 Figure", "2 Line", "3 Text Box", "6 Equation", "F1 Cancel"});
                } else if (m.page == 1) {
                    popup("Equation", {"1 Create", "9 Edit equation at cursor", "F1 Cancel"});
                } else {
                    popup("Create Equation", {"9 Edit", "F1 Cancel"});
                }
            } else if constexpr (std::is_same_v<M, mode::SaveAs>) {
                return draw_save_as(state, m, out);
            } else if constexpr (std::is_same_v<M, mode::Search>) {
                popup(search_popup_title(m), {search_popup_text_line(m), std::string(kSearchKeysLine)});
            } else if constexpr (std::is_same_v<M, mode::ExitPrompt>) {
                popup("Exit", {"Save changes?  Y Yes   N No   C Cancel"});
            } else if constexpr (std::is_same_v<M, mode::PrintMenu>) {
                // Files waiting to be replaced turn the print menu into a question that lists each
                // of them, so the menu itself must not be drawn as well.
                if (!m.replaces.empty()) {
                    std::vector<std::string> lines;
                    for (const auto& path : m.replaces) lines.push_back(lossy(path));
                    lines.emplace_back("Replace?  Y Yes   N No");
                    popup("Replace existing file", lines);
                    return std::nullopt;
                }
                popup("Print", {"1 PDF", "2 LaTeX", "3 Both", "6 View Document (PDF preview)", "F1 Cancel"});
            } else if constexpr (std::is_same_v<M, mode::SpellCheck>) {
                popup(kSpellDialogTitle, spell_dialog_lines(m));
                // An empty `PopupCursor` hides the terminal cursor while the spelling dialog is
                // open.
                return PopupCursor{};
            } else if constexpr (std::is_same_v<M, mode::ListFiles>) {
                popup(fmt::format("List Files: {}", listed_folder_text(m.folder)), list_files_popup_lines(state, m));
            } else if constexpr (std::is_same_v<M, mode::ValuePrompt>) {
                popup(prompt_title(m.kind),
                      {fmt::format("> {}", scalars_to_utf8(m.input.text)), "Enter Apply   F1 Cancel"});
            } else if constexpr (std::is_same_v<M, mode::Undelete>) {
                // An index past the kept deletions shows an empty line instead of reading outside
                // the list.
                const std::string text =
                    m.index < state.deletions.size() ? elements_plain_text(state.deletions[m.index].elements) : "";
                popup("Undelete", {text, "1 Restore   2 Previous deletion   F1 Cancel"});
            } else if constexpr (std::is_same_v<M, mode::Menu>) {
                popup(menu_title(m), menu_lines(state, m));
            } else if constexpr (std::is_same_v<M, mode::Recovery>) {
                popup("Recovery snapshot found",
                      {lossy(m.snapshot), "R Recover   N Open original (snapshot retained)"});
            } else if constexpr (std::is_same_v<M, mode::FontCatalog>) {
                popup(kFontCatalogTitle, font_catalog_popup_lines(m));
            }
            // Modes without a branch above draw nothing and come here too, as do the popups that
            // leave the cursor in the document.
            return std::nullopt;
        },
        state.mode);
}

}  // namespace vt
