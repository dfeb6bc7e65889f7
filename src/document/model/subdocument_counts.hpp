// The headers, footers, notes and comments of a document's main text,
// counted by kind, for the notes that say what an export leaves out.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "document/model/document.hpp"

namespace vt {

struct SubdocumentCounts {
    // Indexed by SubdocumentKind: decoded ones (Subdocument elements) and
    // those a WP 6.x file gave as kept codes.
    std::array<std::size_t, 6> decoded{};
    std::array<std::size_t, 6> kept{};
    // The comments a WP 6.x file gave as kept codes.
    std::size_t kept_comments = 0;
};

SubdocumentCounts count_subdocuments(const Document& document);

// "2 footnotes, 1 endnote, 1 header, 3 footers, 1 comment" (headers A and
// B together, footers alike), leaving out kinds of which there are none;
// empty when there are none at all.
std::string subdocument_count_text(const std::array<std::size_t, 6>& counts, std::size_t comments = 0);

}  // namespace vt
