// The render of an equation fitted into a viewport of pixels (the equation
// editor's preview): its key, and its job queued when the key is new.
#pragma once

#include <cstdint>
#include <string>

#include "editor/workers/raster_worker.hpp"

namespace vt {

// The viewport key of the source at this cell size, colours and viewport
// size; queues its job (the source parsed) unless the key is known.
RenderKey request_viewport_render(RasterWorker& worker, const std::string& source, std::uint16_t cell_width,
                                  std::uint16_t cell_height, const ObjectColors& colors, std::uint32_t viewport_width,
                                  std::uint32_t viewport_height);

}  // namespace vt
