/*
 * Turns keys and pasted text in the spell-check dialog into the next editor mode. handle_spell_key
 * first gives the two typing stages to typing_key, then tests the keys that end the dialog, and
 * splits the rest by stage between range_key and correction_key. The session travels by value: a
 * path either returns it, changed or not, which keeps the dialog open, or moves it into a
 * spell-check function and returns the mode that one gives.
 */
#include "editor/spelling/spell_keys.hpp"

#include "base/utf8.hpp"
#include "editor/caches/current_page_layout.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/keymap/key_tests.hpp"
#include "editor/model/line_editing.hpp"
#include "editor/model/strip_control_chars.hpp"
#include "editor/spelling/spell_check.hpp"
#include "editor/spelling/spell_ranges.hpp"

namespace vt {

namespace {

// Room left in the field for typed or pasted characters.
std::size_t field_room(const LineEditor& field) {
    // The present text is not counted here, so a prefilled field that is already at the limit
    // still takes a typed character.
    if (field.replace_on_typing) return kSpellFieldChars;
    // The comparison guards an unsigned subtraction: a prefilled text of 130 characters gives 0
    // rather than a huge number.
    return field.text.size() < kSpellFieldChars ? kSpellFieldChars - field.text.size() : 0;
}

EditorMode range_key(EditorState& state, const KeyEvent& key, SpellCheckSession session) {
    const ElementStore& elements = open_document(state).elements;
    const std::size_t count = elements.size();
    if (key.code == KeyCode::Enter || is_char(key, U'3', Held::Accepted)) {
        return spell_check_range(state, std::move(session), 0, count);
    }
    if (is_char(key, U'1', Held::Accepted)) {
        // Both bounds are worked out before the session is moved into the call.
        const auto [start, end] = spell_word_range(elements, session.origin);
        return spell_check_range(state, std::move(session), start, end);
    }
    if (is_char(key, U'2', Held::Accepted)) {
        const auto [start, end] = page_layout(state).page_range(elements, std::min(session.origin, count));
        return spell_check_range(state, std::move(session), start, end);
    }
    if (is_letter_key(key, U'b', Held::Accepted)) {
        // A block needs an anchor apart from the cursor; otherwise the dialog stays in this stage
        // and only shows the message.
        if (!state.block_anchor || *state.block_anchor == state.cursor) {
            session.message = kSelectBlockFirst;
            return session;
        }
        // The anchor may lie on either side of the cursor: anchor 9 and cursor 4 check from 4 to
        // 9.
        const std::size_t start = std::min(*state.block_anchor, state.cursor);
        const std::size_t end = std::max(*state.block_anchor, state.cursor);
        return spell_check_range(state, std::move(session), start, end);
    }
    if (is_letter_key(key, U't', Held::Accepted)) {
        // Starts at the beginning of the word, so a word the dialog was opened inside is checked
        // whole.
        return spell_check_range(state, std::move(session), spell_word_start(elements, session.origin), count);
    }
    if (is_letter_key(key, U'l', Held::Accepted)) {
        session.stage = SpellStage::Language;
        session.field = prefilled_line(utf8_to_scalars(session.language).value_or(U""));
    }
    return session;
}

// Removes the block that walk_results put on the misspelled word before the check goes on.
EditorMode skip_word(EditorState& state, SpellCheckSession session) {
    state.block_anchor.reset();
    return spell_check_next_batch(state, std::move(session));
}

// Suggestions are picked by Enter, by letter or with the arrows; the digit keys act on the current
// word itself. Only a to h are taken as suggestion letters, which leaves i free for accepting the
// word.
EditorMode correction_key(EditorState& state, const KeyEvent& key, SpellCheckSession session) {
    const std::size_t count = session.suggestions.size();
    if (key.code == KeyCode::Enter) {
        if (session.choice >= count) return session;
        // Copied out because the session that owns the suggestions is moved away in the next call.
        const std::string text = session.suggestions[session.choice];
        return spell_replace_word(state, std::move(session), text);
    }
    if (key.code == KeyCode::Char && key.character >= U'a' && key.character <= U'h') {
        // The letter c gives index 2, the third suggestion; with only two suggestions the key does
        // nothing.
        const std::size_t index = key.character - U'a';
        if (index >= count) return session;
        const std::string text = session.suggestions[index];
        return spell_replace_word(state, std::move(session), text);
    }
    if (key.code == KeyCode::Up) {
        if (session.choice > 0) --session.choice;
        return session;
    }
    if (key.code == KeyCode::Down) {
        // Written as a sum because count - 1 would wrap round when there are no suggestions.
        if (session.choice + 1 < count) ++session.choice;
        return session;
    }
    // The keys below read the current word, so without one they must not be reached.
    if (!session.current) return session;
    if (is_char(key, U'1', Held::Accepted) || is_char(key, U' ', Held::Accepted)) {
        return skip_word(state, std::move(session));
    }
    if (is_char(key, U'2', Held::Accepted) || is_letter_key(key, U'i', Held::Accepted)) {
        session.accepted.insert(session.current->text);
        return skip_word(state, std::move(session));
    }
    if (is_char(key, U'3', Held::Accepted)) {
        if (!state.spell_worker) state.spell_worker = std::make_unique<SpellWorker>();
        auto sent = submit_spell_request(*state.spell_worker, state.spell_settings,
                                         spell_request::AddWord{session.current->text});
        if (sent) {
            // poll_spelling looks for a reply only while this is set. In the Adding stage
            // handle_spell_key ignores all but the ending keys until that reply moves the session
            // on.
            state.spell_pending = true;
            session.stage = SpellStage::Adding;
            session.message = kSavingPersonalDictionary;
        } else {
            // The stage stays at Choosing, so another key can still deal with the word.
            session.message = sent.error().message();
        }
        return session;
    }
    if (is_char(key, U'4', Held::Accepted)) {
        session.stage = SpellStage::Editing;
        session.field = prefilled_line(utf8_to_scalars(session.current->text).value_or(U""));
    }
    return session;
}

// Serves both the correction and the language field. F7 confirms here just as Enter does, and F1
// or Esc goes back one stage instead of ending the dialog.
EditorMode typing_key(EditorState& state, const KeyEvent& key, SpellCheckSession session) {
    const bool editing = session.stage == SpellStage::Editing;
    LineEditor& field = session.field;
    field.cursor = std::min(field.cursor, field.text.size());
    if (key.code == KeyCode::Enter || is_f(key, 7)) {
        // Made before the session is moved, since field refers into it.
        const std::string text = scalars_to_utf8(field.text);
        if (editing) return spell_replace_word(state, std::move(session), text);
        // The settings go with later requests to the worker; the session's copy prefills the field
        // when it is opened again.
        state.spell_settings.lang = text;
        session.language = text;
        session.stage = SpellStage::Range;
        return session;
    }
    if (is_f(key, 1) || key.code == KeyCode::Esc) {
        session.stage = editing ? SpellStage::Choosing : SpellStage::Range;
        return session;
    }
    switch (key.code) {
        case KeyCode::Backspace:
        case KeyCode::Left:
        case KeyCode::Right: (void)apply_line_key(field, key); break;
        case KeyCode::Char:
            // Only characters are held to the room left, so Backspace and the arrows still work in
            // a full field.
            if ((key.modifiers & (kControl | kAlt)) == 0 && field_room(field) > 0) (void)apply_line_key(field, key);
            break;
        default: break;
    }
    return session;
}

}  // namespace

void paste_into_spell_field(SpellCheckSession& session, std::u32string_view text) {
    if (session.stage != SpellStage::Editing && session.stage != SpellStage::Language) return;
    // With 120 characters in the field and no replacement due, at most 8 of the paste go in.
    insert_line_text(session.field, strip_control_chars(text, std::min(kSpellFieldChars, field_room(session.field))));
}

EditorMode handle_spell_key(EditorState& state, const KeyEvent& key, SpellCheckSession session) {
    if (session.stage == SpellStage::Editing || session.stage == SpellStage::Language) {
        return typing_key(state, key, std::move(session));
    }
    if (is_f(key, 1) || is_f(key, 7) || key.code == KeyCode::Esc) {
        return spell_check_summary(state, session, true);
    }
    if (key.modifiers != 0) return session;
    switch (session.stage) {
        case SpellStage::Range: return range_key(state, key, std::move(session));
        case SpellStage::Choosing: return correction_key(state, key, std::move(session));
        // Covers the stages without keys of their own, such as Adding and Stopped, which can only
        // be left by the ending keys above or by a reply.
        default: return session;
    }
}

}  // namespace vt
