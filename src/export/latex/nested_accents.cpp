/*
 * Searches equation trees for an accent whose body holds at least two more, for one equation or
 * for a whole document with its subdocuments. Both searches keep their own stack of borrowed
 * pointers instead of recursing, so the tree or document must stay unchanged meanwhile, and both
 * stop at the first match.
 */
#include "export/latex/nested_accents.hpp"

#include <variant>
#include <vector>

#include "media/equation/equation_children.hpp"
#include "media/equation/equation_preview.hpp"

namespace vt {

namespace {

bool is_accent(const EquationNode& node) { return node.is<EquationNode::Accent>(); }

}  // namespace

bool equation_has_accent_over_accents(const EquationNode& root) {
    std::vector<const EquationNode*> pending{&root};
    while (!pending.empty()) {
        const EquationNode* node = pending.back();
        pending.pop_back();
        // Two accents side by side in one body count, while a single accent directly under another
        // does not.
        if (is_accent(*node) && count_equation_descendants(*node, is_accent) >= 2) return true;
        for_each_equation_child(*node, [&](const EquationNode& child) { pending.push_back(&child); });
    }
    return false;
}

bool document_has_accent_over_accents(const Document& document) {
    std::vector<const Document*> pending{&document};
    while (!pending.empty()) {
        const Document* current = pending.back();
        pending.pop_back();
        for (const Element& element : current->elements) {
            if (const auto* equation = std::get_if<element_kind::Equation>(&element.kind)) {
                // Each equation is parsed from its source here, and the tree lives only for this
                // call.
                if (equation_has_accent_over_accents(equation_from_source(*equation->source).root)) return true;
            } else if (const auto* sub = std::get_if<element_kind::Subdocument>(&element.kind)) {
                pending.push_back(&sub->subdocument->document);
            }
        }
    }
    return false;
}

}  // namespace vt
