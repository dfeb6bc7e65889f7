/*
 * Sends a probe through the encoder that saves use, then lays the resulting file out as bytes; an
 * encoding error is passed on as it is.
 */
#include "cli/probes/probe_bytes.hpp"

#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/file/blank_file.hpp"

namespace vt {

std::expected<Bytes, SaveError> probe_file_bytes(const Document& document) {
    auto file = encode_for_save(document, blank_ru51_file(), SavePolicy::UnicodeAndOriginals);
    if (!file) return std::unexpected(std::move(file.error()));
    return wp_file_bytes(*file);
}

}  // namespace vt
