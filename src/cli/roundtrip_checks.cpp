#include "cli/roundtrip_checks.hpp"

#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/encode/encode_for_save.hpp"

namespace vt {

std::expected<void, std::string> verify_roundtrip_bytes(const Bytes& bytes) {
    auto file = parse_wp_file(bytes);
    if (!file) return std::unexpected(file.error().message());

    if (wp_file_bytes(*file) != bytes) return std::unexpected("file-image no-op serialization changed bytes");

    auto document = decode_document(*file);
    if (!document) return std::unexpected(document.error().message());

    if (file->major_version == 0) {
        auto encoded = encode_elements(document->elements, SavePolicy::UnicodeAndOriginals);
        if (!encoded) return std::unexpected(encoded.error().message());
        auto area = document_area(*file);
        if (!area) return std::unexpected(area.error().message());
        if (*encoded != *area) return std::unexpected("semantic projection no-op serialization changed document bytes");
    }

    auto saved = encode_for_save(*document, *file, SavePolicy::UnicodeAndOriginals);
    if (!saved) return std::unexpected(saved.error().message());
    if (wp_file_bytes(*saved) != bytes) return std::unexpected("complete native save changed original file bytes");
    return {};
}

}  // namespace vt
