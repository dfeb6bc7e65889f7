#include "editor/caches/refresh_screen_layout.hpp"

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

}  // namespace

const ScreenLayout& refresh_screen_layout(EditorState& state) {
    LayoutCache& cache = state.layout_cache;
    LayoutCacheKey key = key_of(state);
    // Literal mode breaks lines where the page layout does: an update lays
    // out again what the edits and the wrap points they moved cover.
    const IncrementalPagination* pages = nullptr;
    if (key.mode == LayoutMode::Literal) {
        pages = &page_layout(state);
        key.pages_version = state.page_layout_cache.version;
    }
    if (cache.key && *cache.key == key) return cache.layout;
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
    const ChangeLog* log = &state.change_log;
    const Document& document = open_document(state);
    if (pages) {
        settings.wrap_points = pages->wrap_points();
        settings.page_cell = average_char_width(format_state_at(document, 0));
        log = &state.page_layout_cache.wrap_changes;
    }
    std::optional<EditedStretch> stretch;
    if (!state.whole_document_paths && cache.key && same_but_revision(*cache.key, key)) {
        stretch = log->since(cache.key->revision, key.revision);
    }
    if (stretch) {
        cache.layout.update(document, settings, *stretch);
    } else {
        cache.layout.rebuild(document, settings);
    }
    cache.key = key;
    return cache.layout;
}

}  // namespace vt
