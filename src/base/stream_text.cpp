/*
 * Passes text to fwrite in one call, skipping empty views, whose data may be null.
 */
#include "base/stream_text.hpp"

namespace vt {

void put_text(std::FILE* stream, std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace vt
