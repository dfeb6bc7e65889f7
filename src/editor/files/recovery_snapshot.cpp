#include "editor/files/recovery_snapshot.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <variant>
#include <vector>

#include "base/regular_file.hpp"
#include "document/files/atomic_write.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/subdocuments/subdocument_editing.hpp"

namespace vt {

namespace {

// The WP header's magic and the offset of its major version (2: WP 6.x).
constexpr std::array<std::uint8_t, 4> kWpMagic{0xFF, 0x57, 0x50, 0x43};
constexpr std::size_t kMajorVersionAt = 10;

// The document without the codes kept from a WP 6.0 file that WP 5.1 has no
// form for (a snapshot keeps the text and every edit before them).
Document without_wp6_only_codes(const Document& document) {
    Document kept = document;
    std::vector<Element> elements;
    elements.reserve(document.elements.size());
    for (const Element& element : document.elements) {
        if (element.origin == 1 && std::holds_alternative<element_kind::Code>(element.kind)) continue;
        elements.push_back(element);
    }
    kept.elements = std::move(elements);
    return kept;
}

}  // namespace

Document document_snapshot(const EditorState& state) { return fold_open_subdocument(state); }

std::expected<Bytes, std::string> encode_recovery_snapshot(const Document& document, const WpFile& file) {
    auto encoded = encode_for_save(document, file, SavePolicy::UnicodeAndOriginals);
    // WP 6.0 has no form for some elements (notes, headers, equations):
    // WP 5.1 holds every element, so the snapshot falls back to it.
    if (!encoded && file.major_version != 0) {
        encoded = save_as_format(document, file, SaveTarget::Wp51, SavePolicy::UnicodeAndOriginals);
        // WP 6.0 codes without a WP 5.1 form are left out rather than the
        // whole snapshot.
        if (!encoded) {
            encoded = save_as_format(without_wp6_only_codes(document), file, SaveTarget::Wp51,
                                     SavePolicy::UnicodeAndOriginals);
        }
    }
    if (!encoded) return std::unexpected(encoded.error().message());
    return wp_file_bytes(std::move(*encoded));
}

bool write_recovery_snapshot(EditorState& state) {
    if (!open_document(state).modified && !state.subdocument_edit) return true;
    auto bytes = encode_recovery_snapshot(document_snapshot(state), state.document.file);
    if (!bytes) {
        state.status = fmt::format("Recovery snapshot failed: {}", bytes.error());
        return false;
    }
    if (auto written = write_atomically(state.recovery_file, *bytes); !written) {
        state.status = fmt::format("Recovery snapshot failed: {}", written.error().message);
        return false;
    }
    return true;
}

bool document_file_is_wp6(const std::optional<std::filesystem::path>& path) {
    if (!path) return false;
    auto opened = open_for_reading(*path);
    if (!opened) return false;
    std::array<std::uint8_t, kMajorVersionAt + 1> header{};
    std::size_t have = 0;
    while (have < header.size()) {
        const ssize_t got = ::read(opened->get(), header.data() + have, header.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        have += static_cast<std::size_t>(got);
    }
    return std::equal(kWpMagic.begin(), kWpMagic.end(), header.begin()) && header[kMajorVersionAt] == 2;
}

}  // namespace vt
