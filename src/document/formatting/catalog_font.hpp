// One font of a WP 5.1 file's prefix font catalogue, as the code decoders
// use it to name the font of a font-change code.
#pragma once

#include <cstdint>
#include <string>

namespace vt {

struct CatalogFont {
    std::string name;  // display name
    std::uint16_t match_word = 0;
    std::uint8_t name_hash = 0;
    friend bool operator==(const CatalogFont&, const CatalogFont&) = default;
};

}  // namespace vt
