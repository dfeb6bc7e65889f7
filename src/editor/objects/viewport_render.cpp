/*
 * Builds the key for a viewport render and hands it back, so that the caller can look the result
 * up later.
 */
#include "editor/objects/viewport_render.hpp"

namespace vt {

RenderKey request_viewport_render(RasterWorker& worker, const std::string& source, std::uint16_t cell_width,
                                  std::uint16_t cell_height, const ObjectColors& colors, std::uint32_t viewport_width,
                                  std::uint32_t viewport_height) {
    RenderKey key;
    key.kind = RenderKind::Viewport;
    key.viewport_width = viewport_width;
    key.viewport_height = viewport_height;
    key.text = source;
    key.cell_width = cell_width;
    key.cell_height = cell_height;
    key.colors = colors;
    // An entry in any state counts as known, so a failed render is not queued again from here.
    if (!worker.renders.contains(key)) (void)queue_raster_job(worker, key, source, std::nullopt);
    return key;
}

}  // namespace vt
