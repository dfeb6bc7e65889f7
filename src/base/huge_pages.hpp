// Large buffers backed by huge pages where the system allows it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytes.hpp"

namespace vt {

// Asks for the whole 2 MiB pages inside the buffer to be backed by huge
// pages (the system may ignore the advice). Touching a new buffer of a
// hundred megabytes otherwise costs tens of thousands of page faults, which
// take longer than filling it. Small buffers are left alone.
void advise_huge_pages(std::uint8_t* data, std::size_t size);

// Reserves room for `capacity` bytes, advised as above.
void reserve_large(Bytes& bytes, std::size_t capacity);

}  // namespace vt
