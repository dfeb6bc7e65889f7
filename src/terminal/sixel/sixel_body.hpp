// The picture part of a sixel image, shared by both encoders once every
// pixel has its palette entry: bands of six rows, each colour of a band as a
// row of six-bit column values.
#pragma once

#include <cstdint>
#include <string>

#include "base/bytes.hpp"

namespace vt {

// Appends the bands of an image whose pixel entries (width * height, rows
// top to bottom) are given: in each band the
// colours that occur in increasing order, "$" between them, "#" and the
// entry, the column values as characters from "?" up to the colour's last
// non-empty column, runs of four or more as "!" count character; "-"
// between bands.
// The caller has checked that entries holds width * height bytes.
void append_sixel_bands(std::string& out, ByteView entries, std::uint32_t width, std::uint32_t height);

}  // namespace vt
