/*
 * Runs one mode with two states, told apart by whether menu.replaces is empty: the choice of what
 * to print, and the question whether existing files may be overwritten. open_print_menu starts in
 * the first state; an export choice goes through print_export, which either starts the export and
 * returns to Normal, or returns a new PrintMenu holding the paths already there. mode_key and
 * mode_popup test replaces first, so keys and drawing stay in step. Failures are told through
 * state.status.
 */
#include "editor/dialogs/print_menu.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/utf8.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/draw/popup_frame.hpp"
#include "editor/files/export_from_editor.hpp"
#include "editor/files/recovery_snapshot.hpp"
#include "export/latex/export_caveats.hpp"
#include "editor/keymap/key_tests.hpp"
#include "editor/menus/menu_table.hpp"
#include "editor/preview/print_preview_keys.hpp"

namespace vt {

namespace {

constexpr std::string_view kWarningsHeading = "Export warnings:";
// The widest a warning's lines are.
constexpr std::uint32_t kWarningWidth = 72;

// Whether the export may replace the files already there.
EditorMode replace_key(EditorState& state, const KeyEvent& key, mode::PrintMenu menu) {
    // Declining closes the mode but leaves a status, so the user can tell that no export was
    // started.
    if (closes(key, Closers::EscF1) || is_letter_key(key, U'n', Held::Refused)) {
        state.status = kExportNotReplaced;
        return mode::Normal{};
    }
    if (!is_letter_key(key, U'y', Held::Refused)) return menu;
    // The question keeps just the two choices and the paths in the way, so the targets are worked
    // out again here and can fail even though they were found before the question.
    auto targets = export_targets(state, menu.latex, menu.pdf);
    if (!targets) {
        state.status = fmt::format("Export failed: {}", targets.error());
    } else {
        start_export(state, *targets);
    }
    return mode::Normal{};
}

}  // namespace

EditorMode open_print_menu(const EditorState& state) {
    mode::PrintMenu menu;
    // The caveats are worked out once, on opening, and kept in the mode, so that drawing the popup
    // again does not need another snapshot of the document.
    menu.warnings = export_caveats(document_snapshot(state));
    return menu;
}

EditorMode print_export(EditorState& state, bool latex, bool pdf) {
    auto targets = export_targets(state, latex, pdf);
    if (!targets) {
        state.status = fmt::format("Export failed: {}", targets.error());
        return mode::Normal{};
    }
    if (auto existing = existing_targets(*targets); !existing.empty()) {
        // A filled replaces is what turns the mode into the question. latex and pdf go along
        // because replace_key needs them to rebuild the targets, and the warnings stay empty as
        // the question does not show them.
        return mode::PrintMenu{std::move(existing), latex, pdf, {}};
    }
    start_export(state, *targets);
    return mode::Normal{};
}

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::PrintMenu menu) {
    if (!menu.replaces.empty()) return replace_key(state, key, std::move(menu));
    if (closes(key, Closers::EscF1)) return mode::Normal{};
    const MenuItem* item = menu_item_for_key(MenuKind::Print, key, Held::Refused);
    if (item == nullptr) return menu;
    if (item->action == MenuAction::PrintPreview) return open_print_preview(state);
    // The item's value is a set of two bits, 2 for LaTeX and 1 for PDF: a value of 3 exports both,
    // a value of 2 LaTeX without PDF.
    if (item->action == MenuAction::Export) return print_export(state, (item->value & 2) != 0, (item->value & 1) != 0);
    return menu;
}

bool mode_undo_step(const mode::PrintMenu&, const KeyEvent&, const EditorCommand&) { return false; }

void mode_paste(EditorState&, mode::PrintMenu&, std::string_view) {}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::PrintMenu menu) {
    state.mouse_drag.reset();
    return menu;
}

OverText mode_popup(const EditorState& state, const mode::PrintMenu& menu, TerminalOutput& out) {
    if (!menu.replaces.empty()) {
        std::vector<std::string> lines;
        for (const auto& path : menu.replaces) lines.push_back(utf8_lossy(path.native()));
        lines.emplace_back("Replace?  Y Yes   N No");
        draw_mode_popup_lines(state, out, "Replace existing file", lines);
        return std::nullopt;
    }
    const mode::Menu print = menu_mode(MenuKind::Print);
    std::vector<std::string> lines = menu_lines(state, print);
    if (!menu.warnings.empty()) {
        // The warnings of an export, where a PDF user sees them.
        const std::uint32_t columns = state.terminal.term_width == 0 ? kFallbackColumns : state.terminal.term_width;
        // Testing for more than 8 columns first keeps the unsigned subtraction from wrapping. 80
        // columns give 72, 100 give 92 cut to 72, 40 give 32, and 8 or fewer give 1.
        const std::uint32_t width = std::clamp<std::uint32_t>(columns > 8 ? columns - 8 : 1, 1, kWarningWidth);
        lines.emplace_back();
        lines.emplace_back(kWarningsHeading);
        for (const std::string& warning : menu.warnings) {
            for (std::string& line : wrap_text_at_least_one("- " + warning, width)) lines.push_back(std::move(line));
        }
    }
    draw_mode_popup_lines(state, out, menu_title(print), lines);
    return std::nullopt;
}

}  // namespace vt
