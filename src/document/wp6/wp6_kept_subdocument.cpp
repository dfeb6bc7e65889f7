/*
 * Classifies kept codes by the first two stored bytes, the function code and subgroup, which both
 * public queries get from kept_function.
 */
#include "document/wp6/wp6_kept_subdocument.hpp"

#include <utility>

#include "document/wp6/wp6_vocabulary.hpp"

namespace vt {

namespace {

// The function and subgroup of a code kept from a WP 6.x file.
std::optional<std::pair<std::uint8_t, std::uint8_t>> kept_function(const Element& element) {
    const auto* code = std::get_if<element_kind::Code>(&element.kind);
    // The origin test keeps codes from elsewhere that happen to start with the same bytes from
    // matching. Two bytes must exist before both are read.
    if (code == nullptr || element.origin != wp6::kElementOrigin || code->code->bytes.size() < 2) return std::nullopt;
    return std::pair{code->code->bytes[0], code->code->bytes[1]};
}

}  // namespace

bool wp6_kept_comment(const Element& element) {
    const auto function = kept_function(element);
    return function && function->first == wp6::kFontChange && function->second == wp6::kCommentGroup;
}

std::optional<SubdocumentKind> wp6_kept_subdocument(const Element& element) {
    const auto function = kept_function(element);
    if (!function) return std::nullopt;
    const auto [group, subgroup] = *function;
    // The subgroup is cast directly, so the first four SubdocumentKind values must keep the order
    // of subgroups 0 to 3.
    if (group == wp6::kHeaderFooterGroup && subgroup <= 3) return static_cast<SubdocumentKind>(subgroup);
    if (group == wp6::kNoteGroup && subgroup == wp6::kFootnoteGroup) return SubdocumentKind::Footnote;
    if (group == wp6::kNoteGroup && subgroup == wp6::kEndnoteGroup) return SubdocumentKind::Endnote;
    return std::nullopt;
}

}  // namespace vt
