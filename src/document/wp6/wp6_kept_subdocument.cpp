#include "document/wp6/wp6_kept_subdocument.hpp"

#include "document/wp6/wp6_vocabulary.hpp"

namespace vt {

std::optional<SubdocumentKind> wp6_kept_subdocument(const Element& element) {
    const auto* code = std::get_if<element_kind::Code>(&element.kind);
    if (code == nullptr || element.origin != wp6::kElementOrigin || code->code->bytes.size() < 2) return std::nullopt;
    const std::uint8_t group = code->code->bytes[0];
    const std::uint8_t subgroup = code->code->bytes[1];
    if (group == wp6::kHeaderFooterGroup && subgroup <= 3) return static_cast<SubdocumentKind>(subgroup);
    if (group == wp6::kNoteGroup && subgroup == wp6::kFootnoteGroup) return SubdocumentKind::Footnote;
    if (group == wp6::kNoteGroup && subgroup == wp6::kEndnoteGroup) return SubdocumentKind::Endnote;
    return std::nullopt;
}

}  // namespace vt
