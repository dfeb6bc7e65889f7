// A watched read of a regular file the caller has already opened.
#pragma once

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "base/regular_file.hpp"

namespace vt {

// read_regular_file's watched read (regular_file.hpp) for a file already
// open for reading at offset 0.
IoResult<Bytes> read_open_regular_file(int fd, const FileReadWatch& watch);

}  // namespace vt
