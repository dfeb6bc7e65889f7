#include "cli/roundtrip_checks.hpp"

#include <algorithm>

#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/encode/encode_for_save.hpp"

namespace vt {

std::expected<void, std::string> verify_roundtrip_bytes(const Bytes& bytes) {
    auto file = parse_wp_file(bytes);
    if (!file) return std::unexpected(file.error().message());

    if (!same_file_bytes(*file, bytes)) return std::unexpected("file-image no-op serialization changed bytes");

    auto document = decode_document(*file);
    if (!document) return std::unexpected(document.error().message());

    if (file->major_version == 0) {
        auto encoded = encode_elements(document->elements, SavePolicy::UnicodeAndOriginals);
        if (!encoded) return std::unexpected(encoded.error().message());
        // decode_document refused an offset past the end, so the area is
        // the stored bytes from the offset on.
        const ByteView area = ByteView(file->bytes).subspan(file->document_offset);
        if (!std::ranges::equal(ByteView(*encoded), area)) {
            return std::unexpected("semantic projection no-op serialization changed document bytes");
        }
    }

    // The real save, the encoder included, handed the file it no longer needs.
    auto saved = encode_for_save(*document, std::move(*file), SavePolicy::UnicodeAndOriginals);
    if (!saved) return std::unexpected(saved.error().message());
    if (!same_file_bytes(*saved, bytes)) return std::unexpected("complete native save changed original file bytes");
    return {};
}

}  // namespace vt
