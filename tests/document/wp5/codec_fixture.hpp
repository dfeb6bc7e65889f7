// Helpers for the WP 5.1 codec tests: files around a document area, and
// readable failures.
#pragma once

#include <ostream>
#include <string>

#include "base/bytes.hpp"
#include "document/model/document.hpp"
#include "document/model/reveal_labels.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "support/test_support.hpp"

namespace vt {

[[maybe_unused]] static void PrintTo(const SaveError& e, std::ostream* os) { *os << e.message(); }

}  // namespace vt

namespace vt::test {

// The blank 76-byte file followed by this document area, parsed.
inline WpFile file_with_area(ByteView area) {
    Bytes bytes(blank_ru51_bytes().begin(), blank_ru51_bytes().end());
    bytes.insert(bytes.end(), area.begin(), area.end());
    return parse_wp_file(std::move(bytes)).value();
}

inline Document decode_area(ByteView area) { return decode_document(file_with_area(area)).value(); }

// The elements' Reveal Codes labels, one per line: compact to compare.
inline std::string labels(const ElementStore& elements) {
    std::string out;
    for (const Element& e : elements) {
        out += reveal_code_label(e);
        out += '\n';
    }
    return out;
}

}  // namespace vt::test
