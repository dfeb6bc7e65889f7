// How a save treats what strict WP 5.1 codes cannot hold.
#pragma once

#include <cstdint>
#include <string_view>

namespace vt {

enum class SavePolicy : std::uint8_t {
    // Strict WP 5.1: no WPU8 records and no original-image packet; text and
    // equations that native codes cannot hold make the save fail.
    NativeOnly = 0,
    // Characters without a WP form go into WPU8 text records, equations a
    // WP 5.1 box cannot hold into WPU8 equation records, and imported
    // pictures keep their original files in the original-image packet.
    UnicodeAndOriginals = 1,
};

constexpr std::string_view save_policy_name(SavePolicy policy) {
    return policy == SavePolicy::NativeOnly ? "native WP 5.1" : "Unicode and original objects";
}

// The format a save writes.
enum class SaveTarget : std::uint8_t { Wp51 = 0, Wp60 = 1 };

}  // namespace vt
