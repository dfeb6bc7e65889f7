/*
 * Takes the spelling worker's replies and moves the dialog on. poll_spelling looks only while a
 * reply is pending; apply_spell_poll clears that flag, takes the session out of state.mode and
 * puts back the mode that stop_with_error or apply_reply returns. A checked batch ends in
 * walk_results, which stops at a misspelled word or asks for the next batch.
 */
#include "editor/spelling/spell_reply.hpp"

#include <fmt/format.h>

#include "editor/core/editor_state.hpp"
#include "editor/spelling/spell_check.hpp"

namespace vt {

namespace {

EditorMode stop_with_error(EditorState& state, SpellCheckSession session, std::string text) {
    state.status = text;
    session.message = std::move(text);
    session.stage = SpellStage::Stopped;
    return session;
}

EditorMode walk_results(EditorState& state, SpellCheckSession session, const std::vector<AspellWordResult>& results) {
    // Keeps the index inside both lists should their lengths differ.
    const std::size_t count = std::min(results.size(), session.batch.size());
    for (std::size_t i = 0; i < count; ++i) {
        const CheckWord& word = session.batch[i];
        ++session.word_count;
        // Moved on for a misspelled word too, so the check resumes after it: a last index of 12
        // gives 13.
        if (!word.indexes.empty()) session.range_start = word.indexes.back() + 1;
        // No value means the word is right; an empty list of suggestions still means it is
        // misspelled.
        if (!results[i]) continue;
        // Misspelled, with or without suggestions.
        if (!word.indexes.empty()) {
            state.block_anchor = word.indexes.front();
            state.cursor = word.indexes.back() + 1;
        }
        session.current = word;
        session.suggestions = *results[i];
        session.choice = 0;
        session.stage = SpellStage::Choosing;
        session.message = fmt::format("{} words checked", session.word_count);
        return session;
    }
    return spell_check_next_batch(state, std::move(session));
}

EditorMode apply_reply(EditorState& state, SpellCheckSession session, SpellReply reply) {
    if (!reply) return stop_with_error(state, std::move(session), reply.error().message());
    if (std::holds_alternative<spell_outcome::Added>(*reply)) {
        // The word joins the accepted set here as well, before the next batch is asked for.
        if (session.current) session.accepted.insert(session.current->text);
        state.block_anchor.reset();
        return spell_check_next_batch(state, std::move(session));
    }
    return walk_results(state, std::move(session), std::get<spell_outcome::Checked>(*reply).results);
}

}  // namespace

bool poll_spelling(EditorState& state) {
    if (!state.spell_pending || !state.spell_worker) return false;
    return apply_spell_poll(state, poll_spell_reply(*state.spell_worker));
}

bool apply_spell_poll(EditorState& state, SpellPoll poll) {
    if (std::holds_alternative<SpellReplyWaiting>(poll)) return false;
    // Cleared even when the dialog has been closed, or poll_spelling would go on looking for a
    // reply already taken.
    state.spell_pending = false;
    auto* session = std::get_if<mode::SpellCheck>(&state.mode);
    if (!session) return true;
    SpellCheckSession taken = std::move(*session);
    if (std::holds_alternative<SpellWorkerStopped>(poll)) {
        state.mode = stop_with_error(state, std::move(taken), std::string(kSpellWorkerStopped));
    } else {
        state.mode = apply_reply(state, std::move(taken), std::get<SpellReply>(std::move(poll)));
    }
    return true;
}

}  // namespace vt
