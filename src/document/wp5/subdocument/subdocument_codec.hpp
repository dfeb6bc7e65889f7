// Headers, footers, footnotes and endnotes: one WP 5.1 variable-length
// function carrying its own code stream between fixed leading bytes and the
// four trailing bytes (length word, subcode, code).
//
//   header/footer  D5 sub 0..3: 22 leading bytes; 11 occurrence, 18-19 box count
//   footnote       D6 sub 0: 19 + 2k leading bytes (k at 7); 5-6 note number,
//                  box count in the last four leading bytes
//   endnote        D6 sub 1: 11 leading bytes; 5-6 note number, 7-8 box count
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>

#include "base/bytes.hpp"
#include "document/formatting/catalog_font.hpp"
#include "document/model/document.hpp"
#include "document/wp5/encode/save_error.hpp"
#include "document/wp5/encode/save_policy.hpp"
#include "document/wp5/stream/code_token.hpp"

namespace vt {

// Documents nest at most this many levels below the top document.
inline constexpr std::uint32_t kMaxSubdocumentDepth = 16;
inline constexpr std::size_t kHeaderLeadingLength = 22;
inline constexpr std::size_t kEndnoteLeadingLength = 11;

// The subdocument of a header, footer or note function met at `depth`; none
// for any other token, a function that does not fit its layout, or a depth
// of 16 or more.
std::optional<Subdocument> parse_subdocument(const CodeToken& token, std::span<const CatalogFont> fonts,
                                             std::uint32_t depth);

// The function's bytes, the nested text encoded afresh.
std::expected<Bytes, SaveError> encode_subdocument(const Subdocument& subdocument, SavePolicy policy);

// The function around a nested code stream already encoded for it.
std::expected<Bytes, SaveError> encode_subdocument_around(const Subdocument& subdocument, const Bytes& nested);

}  // namespace vt
