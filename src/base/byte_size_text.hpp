// A size in bytes as a person reads it in a message.
#pragma once

#include <cstdint>
#include <string>

namespace vt {

// "512 bytes", "1 byte"; from 1024 on in the largest binary unit that keeps
// the number at 1 or more, with one decimal: "1.5 KiB", "100.0 MiB",
// "4.0 GiB", "2.0 TiB" (at most TiB).
std::string byte_size_text(std::uint64_t bytes);

}  // namespace vt
