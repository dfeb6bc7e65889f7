#include "editor/clipboard/terminal_clipboard.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/utf8.hpp"
#include "document/history/history.hpp"
#include "document/model/reveal_labels.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/core/undo_step.hpp"
#include "editor/edit/blocks.hpp"
#include "editor/equation_editor/equation_editor_keys.hpp"
#include "editor/model/line_editing.hpp"
#include "editor/model/strip_control_chars.hpp"
#include "editor/search/search_dialog.hpp"
#include "editor/spelling/spell_keys.hpp"
#include "terminal/objects/osc52.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

namespace {

std::string normalised_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::u32string without_line_feeds(std::string_view text) {
    std::u32string out;
    const std::u32string scalars = utf8_to_scalars(utf8_lossy(text)).value_or(U"");
    for (char32_t c : scalars) {
        if (c != U'\n') out += c;
    }
    return out;
}

void paste_into_document(EditorState& state, const std::string& text) {
    if (state.block_anchor && *state.block_anchor != state.cursor) {
        const std::size_t start = std::min(*state.block_anchor, state.cursor);
        const std::size_t end = std::max(*state.block_anchor, state.cursor);
        state.block_anchor.reset();
        delete_range(state, start, end);
        state.cursor = start;
    }
    state.cursor = std::min(state.cursor, open_document(state).elements.size());
    const std::size_t before = open_document(state).elements.size();
    edit_insert_text(state, state.cursor, text);
    const std::size_t inserted = open_document(state).elements.size() - before;
    state.cursor += inserted;
    state.status = fmt::format("Pasted {} characters", utf8_scalar_count(text));
}

}  // namespace

std::expected<void, std::string> copy_via_osc52(EditorState& state) {
    const Document& document = open_document(state);
    std::string text;
    if (state.block_anchor && *state.block_anchor != state.cursor) {
        const std::size_t end = std::min(std::max(*state.block_anchor, state.cursor), document.elements.size());
        for (std::size_t i = std::min(*state.block_anchor, state.cursor); i < end; ++i) {
            text += inline_element_text(document.elements[i], false);
        }
    } else {
        text = elements_plain_text(document.elements);
    }
    auto sequence = osc52_copy_sequence(false, text, kOsc52CopyLimit);
    if (!sequence) return std::unexpected(sequence.error().message());
    state.terminal_writes.push_back({tmux_wrap(*sequence), false});
    state.status = fmt::format("Copied {} UTF-8 characters through OSC 52", utf8_scalar_count(text));
    return {};
}

void request_clipboard_paste(EditorState& state) {
    if (state.image_importer.transfers.clipboard_mode) {
        // Through the terminal's clipboard protocol, started by the loop.
        state.image_importer.clipboard_read_wanted = true;
        return;
    }
    state.terminal_writes.push_back({tmux_wrap(kOsc52Query), true});
}

void clipboard_query_sent(EditorState& state, InputInstant now) {
    state.osc_paste_deadline = now + kClipboardReplyWait;
    state.status = kWaitingForClipboard;
}

void apply_clipboard_reply(EditorState& state, std::string_view text) {
    state.goal_column.reset();
    UndoStep step(state);
    const std::string normal = normalised_line_ends(text);
    std::visit(
        [&](auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, mode::Normal>) {
                paste_into_document(state, normal);
            } else if constexpr (std::is_same_v<M, mode::SaveAs>) {
                insert_line_text(m.name, without_line_feeds(normal));
            } else if constexpr (std::is_same_v<M, mode::ValuePrompt>) {
                insert_line_text(m.input, without_line_feeds(normal));
            } else if constexpr (std::is_same_v<M, mode::SpellCheck>) {
                paste_into_spell_field(m, utf8_to_scalars(utf8_lossy(normal)).value_or(U""));
            } else if constexpr (std::is_same_v<M, mode::EquationEditor>) {
                insert_into_equation_source(m, utf8_to_scalars(utf8_lossy(normal)).value_or(std::u32string{}));
            } else if constexpr (std::is_same_v<M, mode::Search>) {
                paste_into_search_field(m, normal);
            }
        },
        state.mode);
    step.finish();
}

}  // namespace vt
