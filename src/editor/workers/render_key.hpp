// The identity of one object render: what is drawn (an equation source or a
// picture's image key, for a viewport also its size and a font family), at
// which cell size, for which backend and colours. A change of any part is a
// new render, so a theme change or a resize never shows a stale image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/model/graphics_backend.hpp"
#include "media/graphic/rgb.hpp"

namespace vt {

// The backend and the two colours an object image is made for.
struct ObjectColors {
    GraphicsBackend backend = GraphicsBackend::Text;
    Rgb text{255, 255, 255};
    Rgb background{255, 255, 255};
    friend bool operator==(const ObjectColors&, const ObjectColors&) = default;
};

enum class RenderKind : std::uint8_t { Object = 0, Viewport = 1 };

struct RenderKey {
    RenderKind kind = RenderKind::Object;
    std::uint32_t viewport_width = 0;   // pixels, viewports only
    std::uint32_t viewport_height = 0;  // pixels, viewports only
    std::string text;                   // equation source or picture image key
    std::optional<std::string> family;  // font samples only
    std::uint16_t cell_width = 0;
    std::uint16_t cell_height = 0;
    ObjectColors colors;
    friend bool operator==(const RenderKey&, const RenderKey&) = default;
};

// The key of an object image in the text area.
RenderKey object_render_key(std::string text, std::uint16_t cell_width, std::uint16_t cell_height,
                            const ObjectColors& colors);

// Hashes keys with a seed drawn once per run, so that no document can
// choose keys that all land in one bucket.
struct RenderKeyHash {
    std::size_t operator()(const RenderKey& key) const;
};

}  // namespace vt
