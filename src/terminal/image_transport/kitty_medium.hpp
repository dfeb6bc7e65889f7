// How image bytes reach the terminal in the kitty graphics protocol. The
// order of the values is the order of preference.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/enum_table.hpp"

namespace vt {

enum class KittyMedium : std::uint8_t {
    Direct = 0,        // base64 inside the commands
    File = 1,          // a file the terminal reads
    TempFile = 2,      // a file in a temporary folder the terminal reads and deletes
    SharedMemory = 3,  // a POSIX shared-memory object the terminal reads
};

struct KittyMediumName {
    KittyMedium medium;
    std::string_view name;
    char key;  // the "t=" letter of the commands
};

inline constexpr std::array<KittyMediumName, 4> kKittyMediumNames{{
    {KittyMedium::Direct, "Direct", 'd'},
    {KittyMedium::File, "File", 'f'},
    {KittyMedium::TempFile, "TempFile", 't'},
    {KittyMedium::SharedMemory, "SharedMemory", 's'},
}};
static_assert(rows_in_enum_order(kKittyMediumNames, &KittyMediumName::medium));

std::string_view kitty_medium_name(KittyMedium medium);
char kitty_medium_key(KittyMedium medium);

}  // namespace vt
