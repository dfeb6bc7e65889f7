/*
 * Tallies a document's subdocuments by kind in one pass over its pieces, and turns such tallies
 * into a short English list. Stored elements are classified one at a time, while a plain stretch
 * is read only when a table, worked out once, says that bytes of its origin could count. The text
 * function takes a bare array of six, so the caller passes the decoded tally, the kept one or a
 * sum of both.
 */
#include "document/model/subdocument_counts.hpp"

#include <array>
#include <cstdint>
#include <string_view>

#include "document/wp6/wp6_kept_subdocument.hpp"

namespace vt {

namespace {

// Counts one element.
void count(const Element& element, SubdocumentCounts& counts) {
    // The tests exclude one another, so an element adds to one tally at most. A subdocument's own
    // text is not entered here: a note inside a header adds nothing.
    if (const auto* sub = std::get_if<element_kind::Subdocument>(&element.kind)) {
        ++counts.decoded[static_cast<std::size_t>(sub->subdocument->kind)];
    } else if (const auto kept = wp6_kept_subdocument(element)) {
        ++counts.kept[static_cast<std::size_t>(*kept)];
    } else if (wp6_kept_comment(element)) {
        ++counts.kept_comments;
    }
}

// Whether any byte of a plain stretch of this origin stands for an element
// that is counted (none does: plain stretches hold characters, breaks and
// tab codes), so that the stretches are passed over without reading them.
bool plain_may_count(std::uint8_t origin) {
    // Filled on the first call by running count over all 256 byte values for origins 0 to 2, so
    // the answer follows count if its rules change.
    static const std::array<bool, 3> may = [] {
        std::array<bool, 3> found{};
        for (std::uint8_t o = 0; o < found.size(); ++o) {
            SubdocumentCounts counts;
            for (unsigned b = 0; b < 256; ++b) count(plain_element(static_cast<std::uint8_t>(b), o), counts);
            found[o] = counts.kept_comments > 0 || counts.decoded != std::array<std::size_t, 6>{} ||
                       counts.kept != std::array<std::size_t, 6>{};
        }
        return found;
    }();
    // An origin above 2 has no entry of its own and takes the answer for origin 0.
    return origin >= may.size() ? may[0] : may[origin];
}

}  // namespace

SubdocumentCounts count_subdocuments(const Document& document) {
    SubdocumentCounts counts;
    document.elements.for_each_piece_with_origin(
        0, [&](std::size_t, ByteView plain, std::uint8_t origin, const Element* element) {
            if (element) {
                count(*element, counts);
            } else if (plain_may_count(origin)) {
                for (const std::uint8_t byte : plain) count(plain_element(byte, origin), counts);
            }
            return true;
        });
    return counts;
}

std::string subdocument_count_text(const std::array<std::size_t, 6>& counts, std::size_t comments) {
    const auto at = [&](SubdocumentKind kind) { return counts[static_cast<std::size_t>(kind)]; };
    std::string parts;
    const auto add = [&](std::size_t count, std::string_view one, std::string_view many) {
        if (count == 0) return;
        if (!parts.empty()) parts += ", ";
        parts += std::to_string(count) + " ";
        parts += count == 1 ? one : many;
    };
    // With counts {1, 0, 0, 2, 1, 0} and no comments the result is "1 footnote, 1 header, 2
    // footers".
    add(at(SubdocumentKind::Footnote), "footnote", "footnotes");
    add(at(SubdocumentKind::Endnote), "endnote", "endnotes");
    add(at(SubdocumentKind::HeaderA) + at(SubdocumentKind::HeaderB), "header", "headers");
    add(at(SubdocumentKind::FooterA) + at(SubdocumentKind::FooterB), "footer", "footers");
    add(comments, "comment", "comments");
    return parts;
}

}  // namespace vt
