/*
 * Carries a spell check from its start to its summary by passing a session from step to step,
 * while the document and the worker thread stay in the editor state. Each round collects a batch
 * from range_start onward and submits it; an empty batch ends the check. A replacement changes the
 * element count, so it moves both ends of the range before asking for the next batch.
 */
#include "editor/spelling/spell_check.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/utf8.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/spelling/check_words.hpp"

namespace vt {

namespace {

// Only the texts are sent, in batch order; the element indexes stay behind in the session.
std::vector<std::string> batch_texts(const std::vector<CheckWord>& batch) {
    std::vector<std::string> texts;
    texts.reserve(batch.size());
    for (const CheckWord& word : batch) texts.push_back(word.text);
    return texts;
}

}  // namespace

void replace_spell_client(EditorState& state) {
    // The old worker is destroyed first; assigning alone would build the new one while the old
    // still existed.
    state.spell_worker.reset();
    state.spell_worker = std::make_unique<SpellWorker>();
    state.spell_pending = false;
}

SpellCheckSession new_spell_session(std::size_t cursor, std::optional<std::size_t> block_anchor,
                                    const SpellSettings& settings) {
    SpellCheckSession session;
    session.saved_block = block_anchor;
    session.message = kSpellStartMessage;
    session.language = settings.lang;
    session.origin = cursor;
    return session;
}

EditorMode start_spell_check(EditorState& state) {
    replace_spell_client(state);
    // The session has to copy the block before spell_check_range unmarks it, or
    // spell_check_summary would have nothing to put back.
    SpellCheckSession session = new_spell_session(state.cursor, state.block_anchor, state.spell_settings);
    if (state.block_anchor && *state.block_anchor != state.cursor) {
        const std::size_t start = std::min(*state.block_anchor, state.cursor);
        const std::size_t end = std::max(*state.block_anchor, state.cursor);
        return spell_check_range(state, std::move(session), start, end);
    }
    return session;
}

EditorMode spell_check_range(EditorState& state, SpellCheckSession session, std::size_t start, std::size_t end) {
    state.block_anchor.reset();
    session.range_start = start;
    session.range_end = end;
    return spell_check_next_batch(state, std::move(session));
}

EditorMode spell_check_next_batch(EditorState& state, SpellCheckSession session) {
    session.batch =
        collect_check_words(open_document(state).elements, session.range_start, session.range_end, session.accepted);
    // No words left to check means the range is done, including when all that remain are accepted
    // ones.
    if (session.batch.empty()) return spell_check_summary(state, session, false);
    if (!state.spell_worker) state.spell_worker = std::make_unique<SpellWorker>();
    auto sent = submit_spell_request(*state.spell_worker, state.spell_settings,
                                     spell_request::Check{batch_texts(session.batch)});
    if (sent) {
        state.spell_pending = true;
        session.stage = SpellStage::Checking;
        session.message = fmt::format("{} words checked", session.word_count);
    } else {
        // A request that could not be sent keeps the dialog open with the error as its message,
        // and no reply is marked as pending.
        session.stage = SpellStage::Stopped;
        session.message = sent.error().message();
    }
    return session;
}

EditorMode spell_replace_word(EditorState& state, SpellCheckSession session, std::string_view text) {
    if (!session.current) return session;
    const CheckWord& word = *session.current;
    const std::size_t before = open_document(state).elements.size();
    // Starts as an error, so it counts as placed only once apply_replacement has succeeded.
    std::expected<std::size_t, SpellError> placed = std::unexpected(SpellError::of(SpellErrorKind::TextChanged));
    // The stretch from the word's first place to its last, as it will be
    // after the edit (unused when the replacement is refused).
    const std::size_t first = word.indexes.empty() ? 0 : word.indexes.front();
    const std::size_t span = word.indexes.empty() ? 0 : word.indexes.back() + 1 - first;
    const std::size_t characters = utf8_scalar_count(text);
    // Elements inside the word that are not its letters stay. Four letters around one soft hyphen
    // span 5 elements; replaced by 6 characters, they leave 5 + 6 - 4 = 7.
    const std::size_t inserted = span + characters - std::min(span + characters, word.indexes.size());
    logged_edit(state, {first, span, inserted},
                [&](Document& document) { placed = apply_replacement(document, word, text); });
    // A refusal leaves the cursor, range and current word as they were, so another text can be
    // tried.
    if (!placed) {
        session.message = placed.error().message();
        return session;
    }
    const std::size_t after = open_document(state).elements.size();
    state.cursor = *placed;
    state.block_anchor.reset();
    session.range_start = *placed;
    // The end stays on the same text: growing by two elements moves 100 to 102, and a loss is
    // capped at zero.
    session.range_end = after >= before ? session.range_end + (after - before)
                                        : session.range_end - std::min(session.range_end, before - after);
    return spell_check_next_batch(state, std::move(session));
}

EditorMode spell_check_summary(EditorState& state, const SpellCheckSession& session, bool stopped) {
    // Replacing the client also drops a request still under way, so a check can be ended while
    // words are being checked.
    replace_spell_client(state);
    state.block_anchor.reset();
    if (session.stage == SpellStage::Range || session.stage == SpellStage::Language) {
        state.block_anchor = session.saved_block;
        // The saved cursor is clamped in case the document is now shorter.
        state.cursor = std::min(session.origin, open_document(state).elements.size());
    }
    state.status =
        fmt::format("Spell check {}: {} words checked", stopped ? "stopped" : "complete", session.word_count);
    return mode::Normal{};
}

}  // namespace vt
