#include "document/model/subdocument_counts.hpp"

#include <string_view>

#include "document/wp6/wp6_kept_subdocument.hpp"

namespace vt {

SubdocumentCounts count_subdocuments(const Document& document) {
    SubdocumentCounts counts;
    for (const Element& element : document.elements) {
        if (const auto* sub = std::get_if<element_kind::Subdocument>(&element.kind)) {
            ++counts.decoded[static_cast<std::size_t>(sub->subdocument->kind)];
        } else if (const auto kept = wp6_kept_subdocument(element)) {
            ++counts.kept[static_cast<std::size_t>(*kept)];
        } else if (wp6_kept_comment(element)) {
            ++counts.kept_comments;
        }
    }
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
    add(at(SubdocumentKind::Footnote), "footnote", "footnotes");
    add(at(SubdocumentKind::Endnote), "endnote", "endnotes");
    add(at(SubdocumentKind::HeaderA) + at(SubdocumentKind::HeaderB), "header", "headers");
    add(at(SubdocumentKind::FooterA) + at(SubdocumentKind::FooterB), "footer", "footers");
    add(comments, "comment", "comments");
    return parts;
}

}  // namespace vt
