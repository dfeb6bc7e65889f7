// Writing text to a C stream without ever throwing. A stream that cannot be
// written (closed, full, a broken pipe) keeps the failure in its error flag
// for whoever checks it; a message on standard error that cannot be shown is
// simply lost, and the command's own result stands.
#pragma once

#include <cstdio>
#include <string_view>

namespace vt {

// Writes the bytes as they are; a short write is left to the stream's flag.
void put_text(std::FILE* stream, std::string_view text);

}  // namespace vt
