/*
 * Keeps the document's pagination in step with its edits and spreads the slower work over idle
 * calls. page_layout brings the cache up to the current revision, assign_pending_pages then
 * advances it one slice at a time, and background_work_pending tells whether more such calls are
 * needed. The cache's key marks the pagination as usable; without it the pages count as absent.
 */
#include "editor/caches/current_page_layout.hpp"

#include "document/model/format_state_at.hpp"
#include "editor/caches/refresh_screen_layout.hpp"
#include "editor/core/document_edits.hpp"

namespace vt {

IncrementalPagination& page_layout(EditorState& state) {
    PageLayoutCache& cache = state.page_layout_cache;
    const Document& document = open_document(state);
    const PageLayoutCache::Key key{state.document_generation, document.revision()};
    FormatState initial = format_state_at(document, 0);
    // The format at the document's start is compared too, since a change there can affect all the
    // text after it.
    const bool same_start = cache.key && cache.key->generation == key.generation && cache.initial_format == initial;
    if (same_start && cache.key->revision == key.revision) return cache.pagination;
    std::optional<EditedStretch> stretch;
    // No stretch, whether from the whole-document setting or from the change log, leads to a full
    // rebuild.
    if (same_start && !state.whole_document_paths) stretch = state.change_log.since(cache.key->revision, key.revision);
    if (stretch) {
        cache.wrap_changes.note(cache.key->revision, key.revision, cache.pagination.update(document, *stretch));
    } else {
        cache.pagination.rebuild(document);
        // Changes noted against the old pagination do not describe the rebuilt one.
        cache.wrap_changes.reset();
        ++cache.version;
    }
    cache.key = key;
    cache.initial_format = std::move(initial);
    return cache.pagination;
}

bool assign_pending_pages(EditorState& state) {
    if (note_codes_ahead(state)) return false;
    IncrementalPagination& pagination = state.page_layout_cache.pagination;
    if (!state.page_layout_cache.key || !pagination.pages_pending()) {
        (void)lay_out_pending(state);
        return false;
    }
    // Read before the slice runs, so that true is returned only by the call that makes the
    // cursor's page known.
    const bool known = pagination.page_known(state.cursor);
    pagination.assign_slice(open_document(state).elements);
    return !known && pagination.page_known(state.cursor);
}

bool background_work_pending(const EditorState& state) {
    return (state.page_layout_cache.key && state.page_layout_cache.pagination.pages_pending()) ||
           (state.layout_cache.key && (state.layout_cache.layout.pending() || state.layout_cache.layout.codes_pending()));
}

// Dropping the key is enough to make the next page_layout call rebuild; the old pagination stays
// in memory until then.
void empty_page_layout_cache(EditorState& state) {
    state.page_layout_cache.key.reset();
    state.page_layout_cache.wrap_changes.reset();
}

}  // namespace vt
