/*
 * Drives search and replace as a small state machine kept in a mode::Search value, which each key
 * takes in and hands back changed, or swaps for the Normal mode. Stage 1 asks about confirming,
 * stage 0 edits the search text, stage 2 the replacement, and stage 3 waits for an answer about
 * the pending match. handle_search_key sends a key to the current stage; confirm_field then
 * searches once or starts apply_replace_all, which stage 3 calls again after each answer. The
 * range is held as element indexes, so each replacement must shift it before the next search.
 */
#include "editor/search/search_dialog.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "document/model/edits.hpp"
#include "document/model/text_attribute.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/edit/blocks.hpp"
#include "editor/edit/cursor_edits.hpp"
#include "editor/keymap/key_tests.hpp"
#include "editor/search/replace_match.hpp"

namespace vt {

namespace {

// Gives the two ends in document order, whichever one the cursor is on: an anchor at 9 with the
// cursor at 4 gives 4 and 9. An anchor on the cursor counts as no block.
std::optional<std::pair<std::size_t, std::size_t>> marked_block(const EditorState& state) {
    if (!state.block_anchor || *state.block_anchor == state.cursor) return std::nullopt;
    return std::pair{std::min(*state.block_anchor, state.cursor), std::max(*state.block_anchor, state.cursor)};
}

void set_range(const EditorState& state, mode::Search& search) {
    if (const auto block = marked_block(state)) {
        search.range_start = block->first;
        search.range_end = block->second;
    } else if (search.backward) {
        search.range_start = 0;
        search.range_end = state.cursor;
    } else {
        search.range_start = state.cursor;
        search.range_end = open_document(state).elements.size();
    }
}

void remove_body_element(Document& body, std::size_t index) {
    if (index < body.elements.size()) (void)remove_element(body, index);
}

void insert_attribute(Document& body, std::size_t& cursor, TextAttribute attribute) {
    const auto number = static_cast<std::uint8_t>(attribute);
    const std::uint8_t wp = kTextAttributes[number].wp_number;
    // The code inserted is the opposite of what holds at the cursor: in an empty field F6 puts in
    // a bold-on code, and F6 again right behind it a bold-off code.
    const bool on = !attribute_active_at(body, cursor, number, wp);
    insert_element(body, cursor, element_kind::Attribute{on, number, wp});
    ++cursor;
}

// Replaces the match in the open document, noting the stretch it replaced,
// and keeps the range on the same text.
void replace_in_open(EditorState& state, mode::Search& search, const SearchMatch& match) {
    const std::size_t before = open_document(state).elements.size();
    const std::uint64_t revision = open_document(state).revision();
    const std::size_t next = replace_match(open_document(state), match, search.replacement);
    // Noted as start, elements before, elements after: a match from 10 to 13 with next at 15 gives
    // 10, 3, 5. The first revision has to be read ahead of the edit.
    state.change_log.note(revision, open_document(state).revision(),
                          EditedStretch{match.start, match.end - match.start, next - match.start});
    const std::size_t after = open_document(state).elements.size();
    // With range_end at 50 and two elements gained it becomes 52; on a loss the subtraction is
    // capped so that the unsigned value cannot wrap below zero.
    if (after >= before) {
        search.range_end += after - before;
    } else {
        search.range_end -= std::min(search.range_end, before - after);
    }
    // The range now leaves out the new text, so replacing "a" with "aa" cannot go on matching its
    // own result. Going backward, this overwrites the end shifted above.
    if (search.backward) {
        search.range_end = match.start;
    } else {
        search.range_start = next;
    }
    state.cursor = next;
    ++search.replaced;
}

EditorMode confirm_field(EditorState& state, mode::Search search) {
    if (search.pattern.elements.empty()) search.pattern = state.last_search;
    if (search.pattern.elements.empty()) {
        state.status = kSearchEmptyStatus;
        return mode::Normal{};
    }
    if (search.stage == 0 && search.replace) {
        search.replaced = 0;
        // Both fields share this cursor, so it goes back to the start when typing moves from the
        // search text to the replacement.
        search.cursor = 0;
        search.stage = 2;
        return search;
    }
    // Stored before searching, so a text that is not found can still be reused by confirming an
    // empty field. A replace gets here only from stage 2.
    state.last_search = search.pattern;
    if (search.stage == 2) return apply_replace_all(state, std::move(search));
    const auto match = search_elements(open_document(state).elements, search.pattern.elements, search.range_start,
                                       search.range_end, search.backward);
    if (!match) {
        state.status = kNotFoundStatus;
    } else {
        // The cursor lands on the far side of the match in the search direction, so the next
        // search without a block does not find the same one again.
        state.cursor = search.backward ? match->start : match->end;
        state.status = kFoundStatus;
    }
    return mode::Normal{};
}

}  // namespace

mode::Search open_search_prompt(const EditorState& state, bool backward, bool replace) {
    mode::Search search;
    search.backward = backward;
    search.replace = replace;
    search.stage = replace ? 1 : 0;
    set_range(state, search);
    return search;
}

void apply_key_to_body(Document& body, std::size_t& cursor, const KeyEvent& key) {
    const std::size_t count = body.elements.size();
    cursor = std::min(cursor, count);
    switch (key.code) {
        case KeyCode::Backspace:
            if (cursor > 0) {
                --cursor;
                remove_body_element(body, cursor);
            }
            return;
        case KeyCode::Delete: remove_body_element(body, cursor); return;
        case KeyCode::Enter:
            insert_element(body, cursor, element_kind::Break{BreakKind::HardReturn});
            ++cursor;
            return;
        case KeyCode::Tab:
            insert_tab_code(body, cursor);
            ++cursor;
            return;
        case KeyCode::Left: cursor = cursor > 0 ? cursor - 1 : 0; return;
        case KeyCode::Right: cursor = std::min(cursor + 1, count); return;
        case KeyCode::Home: cursor = 0; return;
        case KeyCode::End: cursor = count; return;
        case KeyCode::F:
            if (key.function_key == 6) insert_attribute(body, cursor, TextAttribute::Bold);
            if (key.function_key == 8) insert_attribute(body, cursor, TextAttribute::Underline);
            return;
        case KeyCode::Char:
            if ((key.modifiers & (kControl | kAlt)) != 0) return;
            insert_text(body, cursor, utf8_of(key.character));
            // The clamp keeps the cursor inside the body even if the insertion added nothing.
            cursor = std::min(cursor + 1, body.elements.size());
            return;
        default: return;
    }
}

// Runs until the range holds no further match. When confirming, it hands back stage 3 with the
// match pending and the cursor on it, and the next answer calls it again with the range already
// moved on.
EditorMode apply_replace_all(EditorState& state, mode::Search search) {
    while (!search.pattern.elements.empty()) {
        const std::size_t count = open_document(state).elements.size();
        search.range_start = std::min(search.range_start, count);
        search.range_end = std::min(search.range_end, count);
        const auto match = search_elements(open_document(state).elements, search.pattern.elements, search.range_start,
                                           search.range_end, search.backward);
        if (!match) break;
        if (search.confirm) {
            state.cursor = match->start;
            search.pending = *match;
            search.stage = 3;
            return search;
        }
        replace_in_open(state, search, *match);
    }
    state.block_anchor.reset();
    state.status = fmt::format("{} replacements", search.replaced);
    return mode::Normal{};
}

EditorMode handle_search_key(EditorState& state, const KeyEvent& key, mode::Search search) {
    if (is_f(key, 1)) return mode::Normal{};
    switch (search.stage) {
        case 1:
            if (is_letter_key(key, U'y', Held::Accepted) || is_letter_key(key, U'n', Held::Accepted)) {
                search.confirm = is_letter_key(key, U'y', Held::Accepted);
                search.stage = 0;
            }
            return search;
        case 3: {
            const bool yes = is_letter_key(key, U'y', Held::Accepted) || is_letter_key(key, U'a', Held::Accepted);
            if (!yes && !is_letter_key(key, U'n', Held::Accepted)) return search;
            const std::optional<SearchMatch> pending = std::exchange(search.pending, std::nullopt);
            if (pending && yes) {
                replace_in_open(state, search, *pending);
            } else if (pending) {
                // Skipping must move the range past the match, or the same one would be found
                // again: for 10 to 13, forward restarts at 13 and backward ends at 10.
                if (search.backward) {
                    search.range_end = pending->start;
                } else {
                    search.range_start = pending->end;
                }
            }
            if (is_letter_key(key, U'a', Held::Accepted)) search.confirm = false;
            return apply_replace_all(state, std::move(search));
        }
        default: break;
    }
    // Stages 1 and 3 have returned by now, so this confirms a typed field, and Esc does so just
    // like F2.
    if (is_f(key, 2) || key.code == KeyCode::Esc) return confirm_field(state, std::move(search));
    if (search.stage == 0 && (key.code == KeyCode::Up || key.code == KeyCode::Down)) {
        search.backward = key.code == KeyCode::Up;
        // A block gives the same range both ways; without one the range depends on the direction
        // and is worked out again.
        if (!marked_block(state)) set_range(state, search);
        return search;
    }
    apply_key_to_body(search.stage == 0 ? search.pattern : search.replacement, search.cursor, key);
    return search;
}

// N is left out because it only moves the range on: confirm is still set in stage 3, so
// apply_replace_all stops at the next match without an edit.
bool search_key_takes_snapshot(const mode::Search& search, const KeyEvent& key) {
    if (!search.replace) return false;
    return is_f(key, 2) || key.code == KeyCode::Esc || is_letter_key(key, U'a', Held::Accepted) ||
           is_letter_key(key, U'y', Held::Accepted);
}

void paste_into_search_field(mode::Search& search, std::string_view text) {
    Document& body = search.stage == 2 ? search.replacement : search.pattern;
    const std::size_t before = body.elements.size();
    search.cursor = std::min(search.cursor, before);
    // A pasted TAB is the tab the Tab key inserts here.
    insert_text(body, search.cursor, text, TextTab::TabCode);
    // Advanced by elements gained, since the byte length of UTF-8 text can exceed the number of
    // elements it becomes.
    search.cursor += body.elements.size() - before;
}

}  // namespace vt
