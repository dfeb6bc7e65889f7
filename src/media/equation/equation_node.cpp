/*
 * Gives the boxed children of the equation tree value semantics: copies are deep, and comparison
 * looks at the nodes instead of the pointers. It also names the node kinds.
 */
#include "media/equation/equation_node.hpp"

namespace vt {

EquationBox::EquationBox() : node_(std::make_unique<EquationNode>()) {}

EquationBox::EquationBox(EquationNode node) : node_(std::make_unique<EquationNode>(std::move(node))) {}

EquationBox::EquationBox(const EquationBox& other)
    : node_(other.node_ ? std::make_unique<EquationNode>(*other.node_) : nullptr) {}

EquationBox& EquationBox::operator=(const EquationBox& other) {
    if (this != &other) {
        // The copy is complete before the old node is released. This matters when other lies
        // inside the subtree being replaced, and it leaves the box unchanged if copying throws.
        EquationBox copy(other);
        node_ = std::move(copy.node_);
    }
    return *this;
}

// Defaulted here because unique_ptr needs the complete EquationNode to delete it, and the class
// sees only a forward declaration.
EquationBox::~EquationBox() = default;

bool operator==(const EquationBox& a, const EquationBox& b) {
    // A null box equals only another null box; this test also guards the dereferences below.
    if (!a.node_ || !b.node_) {
        return !a.node_ && !b.node_;
    }
    return *a.node_ == *b.node_;
}

std::string_view equation_node_kind_name(EquationNodeKind kind) {
    switch (kind) {
        case EquationNodeKind::Empty: return "Empty";
        case EquationNodeKind::Row: return "Row";
        case EquationNodeKind::Text: return "Text";
        case EquationNodeKind::Binomial: return "Binomial";
        case EquationNodeKind::LongDivision: return "LongDivision";
        case EquationNodeKind::Space: return "Space";
        case EquationNodeKind::Fraction: return "Fraction";
        case EquationNodeKind::Root: return "Root";
        case EquationNodeKind::Scripts: return "Scripts";
        case EquationNodeKind::Styled: return "Styled";
        case EquationNodeKind::Aligned: return "Aligned";
        case EquationNodeKind::Accent: return "Accent";
        case EquationNodeKind::Delimited: return "Delimited";
        case EquationNodeKind::Stack: return "Stack";
        case EquationNodeKind::Matrix: return "Matrix";
    }
    // Reached only by a value outside the enum.
    return "Empty";
}

}  // namespace vt
