/*
 * Builds the key of an object image and turns keys into hashes. A key's hash starts from the run's
 * seed and folds in the fields its equality compares, one after another. A crop's hash carries on
 * from that of the render key it holds.
 */
#include "editor/workers/render_key.hpp"

#include "editor/workers/graphic_payload.hpp"

#include <functional>
#include <random>
#include <string_view>

namespace vt {

namespace {

std::size_t run_seed() {
    // Drawn once and kept: with a seed that changed during the run, a stored key would no longer
    // be found under its hash.
    static const std::size_t seed = [] {
        std::random_device device;
        return (std::size_t{device()} << 32U) ^ std::size_t{device()};
    }();
    return seed;
}

void mix(std::size_t& hash, std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6U) + (hash >> 2U); }

std::size_t rgb_bits(const Rgb& rgb) {
    return (std::size_t{rgb.red} << 16U) | (std::size_t{rgb.green} << 8U) | rgb.blue;
}

}  // namespace

RenderKey object_render_key(std::string text, std::uint16_t cell_width, std::uint16_t cell_height,
                            const ObjectColors& colors) {
    RenderKey key;
    key.text = std::move(text);
    key.cell_width = cell_width;
    key.cell_height = cell_height;
    key.colors = colors;
    return key;
}

std::size_t RenderKeyHash::operator()(const RenderKey& key) const {
    std::size_t hash = run_seed();
    mix(hash, std::hash<std::string_view>{}(key.text));
    // The added 1 keeps a family whose hash is 0 apart from no family at all.
    mix(hash, key.family ? std::hash<std::string_view>{}(*key.family) + 1 : 0);
    mix(hash, (std::size_t{static_cast<std::uint8_t>(key.kind)} << 32U) ^ key.viewport_width);
    mix(hash, key.viewport_height);
    mix(hash, (std::size_t{key.cell_width} << 16U) | key.cell_height);
    // Packed without overlap: background in bits 0 to 23, text in bits 24 to 47, backend from bit
    // 48 up.
    mix(hash, (std::size_t{static_cast<std::uint8_t>(key.colors.backend)} << 48U) ^ (rgb_bits(key.colors.text) << 24U) ^
                  rgb_bits(key.colors.background));
    return hash;
}

std::size_t CropKeyHash::operator()(const CropKey& crop) const {
    std::size_t hash = RenderKeyHash{}(crop.key);
    mix(hash, (std::size_t{crop.block_cols} << 32U) ^ crop.visible_cols);
    mix(hash, (std::size_t{crop.hidden_rows} << 32U) ^ crop.available_rows);
    mix(hash, crop.hidden_cols);
    return hash;
}

}  // namespace vt
