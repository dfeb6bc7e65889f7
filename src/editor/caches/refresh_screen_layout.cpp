#include "editor/caches/refresh_screen_layout.hpp"

#include <algorithm>
#include <cstdint>

#include "document/model/format_state_at.hpp"
#include "editor/caches/current_page_layout.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/objects/inline_objects.hpp"
#include "editor/objects/layout_cell_pixels.hpp"
#include "editor/pages/measure_text.hpp"

namespace vt {

namespace {

LayoutCacheKey key_of(const EditorState& state) {
    LayoutCacheKey key;
    key.generation = state.document_generation;
    key.revision = open_document(state).revision();
    key.width = state.terminal.term_width;
    key.mode = state.layout_mode;
    key.text_sizing = state.terminal.text_sizing_active;
    key.cell_pixels = layout_cell_pixels(state);
    key.backend = state.terminal.graphics_backend;
    const ObjectColors colors = text_area_object_colors(state);
    key.object_text = colors.text;
    key.object_canvas = colors.background;
    key.renders_version = state.renders_version;
    return key;
}

bool same_but_revision(LayoutCacheKey a, const LayoutCacheKey& b) {
    a.revision = b.revision;
    return a == b;
}

// Lays out with the settings of the key: `then` is called with them.
template <class F>
void with_settings(EditorState& state, const LayoutCacheKey& key, IncrementalPagination* pages, F&& then) {
    LayoutSettings settings;
    settings.width = key.width;
    settings.mode = key.mode;
    settings.text_sizing = key.text_sizing;
    settings.cell_pixels = key.cell_pixels;
    std::optional<ObjectRenderSizes> renders;
    if (key.cell_pixels && key.backend != GraphicsBackend::Text) {
        renders.emplace(state.raster_worker, *key.cell_pixels,
                        ObjectColors{key.backend, key.object_text, key.object_canvas});
        settings.renders = &*renders;
    }
    if (pages) {
        const Document& document = open_document(state);
        settings.wrap_points = pages->wrap_points(document.elements);
        settings.page_cell = average_char_width(format_state_at(document, 0));
    }
    then(settings);
}

// Rows past a gap are estimates: when laying out changes the cursor's row,
// the view moves with it, so that what is on the screen stays there.
template <class F>
void keeping_view(EditorState& state, const ScreenLayout& layout, F&& lay_out) {
    // Only a laid-out cursor past a gap has a row that can move so.
    const bool estimated = layout.gap_count() > 0 && layout.laid_out(state.cursor);
    const std::uint32_t before = layout.position(state.cursor).row;
    lay_out();
    if (!estimated) return;
    const std::uint32_t after = layout.position(state.cursor).row;
    if (after >= before) {
        state.top_row += after - before;
    } else {
        state.top_row -= std::min(state.top_row, before - after);
    }
}

// How many screens around the view and the cursor keep their cells.
constexpr std::uint32_t kScreensKept = 8;

// Drops the cells of what lies more than a few screens from the view and
// the cursor (what cover_view lays out stays).
void drop_far_chunks(EditorState& state, ScreenLayout& layout) {
    const std::uint32_t height = std::max<std::uint32_t>(state.terminal.term_height, 1);
    const std::uint32_t cursor_row = std::min(layout.position(state.cursor).row, UINT32_MAX / 2);
    const std::uint32_t top = std::min(state.top_row, UINT32_MAX / 2);
    const std::uint32_t margin = height * kScreensKept;
    const std::uint32_t first = std::min(top, cursor_row);
    const std::uint32_t last = std::max(top + height, cursor_row + 1);
    layout.drop_far(first > margin ? first - margin : 0, last + margin);
}

// Lays out the cursor's place and a few screens around the view.
void cover_view(EditorState& state, const LayoutCacheKey& key, IncrementalPagination* pages) {
    ScreenLayout& layout = state.layout_cache.layout;
    const std::size_t cursor = state.cursor;
    const auto height = static_cast<std::uint32_t>(state.terminal.term_height);
    const std::uint32_t before = height * 3;
    const std::uint32_t after = height * 4;
    // Dropped cells count as not laid out, so this is asked also when
    // nothing is pending.
    if (layout.covers(cursor, before, after)) return;
    with_settings(state, key, pages, [&](const LayoutSettings& settings) {
        keeping_view(state, layout, [&] { layout.cover(open_document(state), settings, cursor, before, after); });
    });
    drop_far_chunks(state, layout);
}

}  // namespace

const ScreenLayout& refresh_screen_layout(EditorState& state) {
    LayoutCache& cache = state.layout_cache;
    LayoutCacheKey key = key_of(state);
    // Literal mode breaks lines where the page layout does: an update lays
    // out again what the edits and the wrap points they moved cover.
    IncrementalPagination* pages = nullptr;
    if (key.mode == LayoutMode::Literal) {
        pages = &page_layout(state);
        key.pages_version = state.page_layout_cache.version;
    }
    if (cache.key && *cache.key == key) {
        cover_view(state, key, pages);
        return cache.layout;
    }
    const ChangeLog* log = pages ? &state.page_layout_cache.wrap_changes : &state.change_log;
    const Document& document = open_document(state);
    std::optional<EditedStretch> stretch;
    if (!state.whole_document_paths && cache.key && same_but_revision(*cache.key, key)) {
        stretch = log->since(cache.key->revision, key.revision);
    }
    with_settings(state, key, pages, [&](const LayoutSettings& settings) {
        if (stretch) {
            cache.layout.update(document, settings, *stretch);
        } else {
            cache.layout.set_chunks_per_batch(ScreenLayout::kChunksPerBatch);
            cache.layout.rebuild(document, settings);
        }
    });
    cache.key = key;
    cover_view(state, key, pages);
    return cache.layout;
}

bool lay_out_pending(EditorState& state) {
    LayoutCache& cache = state.layout_cache;
    if (!cache.key || !cache.layout.pending()) return false;
    LayoutCacheKey key = key_of(state);
    IncrementalPagination* pages = nullptr;
    if (key.mode == LayoutMode::Literal) {
        pages = &page_layout(state);
        key.pages_version = state.page_layout_cache.version;
    }
    // Only a layout still current is carried on.
    if (!(*cache.key == key)) return false;
    with_settings(state, key, pages, [&](const LayoutSettings& settings) {
        keeping_view(state, cache.layout, [&] { cache.layout.extend_batch(open_document(state), settings); });
    });
    drop_far_chunks(state, cache.layout);
    return true;
}

bool note_codes_ahead(EditorState& state) {
    LayoutCache& cache = state.layout_cache;
    const Document& document = open_document(state);
    if (!cache.key || cache.key->generation != state.document_generation || cache.key->revision != document.revision()) {
        return false;
    }
    return cache.layout.scan_codes(document);
}

FlatLayout whole_screen_layout(EditorState& state) {
    (void)refresh_screen_layout(state);
    while (lay_out_pending(state)) {}
    const LayoutCache& cache = state.layout_cache;
    IncrementalPagination* pages = cache.key->mode == LayoutMode::Literal ? &page_layout(state) : nullptr;
    FlatLayout flat;
    with_settings(state, *cache.key, pages,
                  [&](const LayoutSettings& settings) { flat = cache.layout.flatten(open_document(state), settings); });
    return flat;
}

FlatLayout fresh_screen_layout(EditorState& state) {
    const LayoutCacheKey key = key_of(state);
    IncrementalPagination* pages = key.mode == LayoutMode::Literal ? &page_layout(state) : nullptr;
    FlatLayout flat;
    with_settings(state, key, pages, [&](const LayoutSettings& settings) {
        ScreenLayout fresh;
        fresh.rebuild(open_document(state), settings);
        flat = fresh.flatten();
    });
    return flat;
}

}  // namespace vt
