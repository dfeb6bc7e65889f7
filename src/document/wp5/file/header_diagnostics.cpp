/*
 * Turns doubtful header fields into warning texts without stopping the caller.
 */
#include "document/wp5/file/header_diagnostics.hpp"

#include <fmt/format.h>

namespace vt {

std::vector<std::string> header_diagnostics(const WpFile& file, std::uint64_t file_len) {
    std::vector<std::string> out;
    if (file.document_offset < kWpHeaderSize) {
        // An offset equal to the file length passes, as it only means an empty document area.
        out.push_back(
            fmt::format("document offset {} precedes the {}-byte header", file.document_offset, kWpHeaderSize));
    } else if (file.document_offset > file_len) {
        out.push_back(fmt::format("document offset {} exceeds file length {}", file.document_offset, file_len));
    }
    // Limited to major version 0 because in WP 6.x files this word gives the index position.
    if (file.reserved_word != 0 && file.major_version == 0) {
        out.push_back(fmt::format("reserved header word is nonzero ({})", file.reserved_word));
    }
    return out;
}

}  // namespace vt
