// An image written as escape bytes (sixel) or as rows of braille text, and
// the key of one crop of an object image converted to such a payload.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "editor/workers/render_key.hpp"

namespace vt {

struct SixelBytes {
    std::string bytes;
    friend bool operator==(const SixelBytes&, const SixelBytes&) = default;
};
struct TextRows {
    std::vector<std::string> rows;
    friend bool operator==(const TextRows&, const TextRows&) = default;
};
using GraphicPayload = std::variant<SixelBytes, TextRows>;
using SharedPayload = std::shared_ptr<const GraphicPayload>;

// One crop of a block: the block's columns, the columns shown, the rows
// scrolled above, the rows available below, the columns cut on the left.
struct CropKey {
    RenderKey key;
    std::uint32_t block_cols = 0;
    std::uint32_t visible_cols = 0;
    std::uint32_t hidden_rows = 0;
    std::uint32_t available_rows = 0;
    std::uint32_t hidden_cols = 0;
    friend bool operator==(const CropKey&, const CropKey&) = default;
};

struct CropKeyHash {
    std::size_t operator()(const CropKey& crop) const;
};

}  // namespace vt
