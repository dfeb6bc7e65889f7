/*
 * Walks equation trees one level at a time. A visitor picks the overload for the node's kind and
 * hands each direct child to a callback. Counting repeats that single step over its own list of
 * pending nodes, so both functions share one definition of what a child is.
 */
#include "media/equation/equation_children.hpp"

#include <variant>
#include <vector>

namespace vt {

namespace {

using N = EquationNode;

// There is no catch-all overload, so a new alternative in EquationNode::Value fails to compile
// here until its children are listed.
struct ChildVisitor {
    const std::function<void(const EquationNode&)>& visit;

    void operator()(const N::Empty&) const {}
    void operator()(const N::Text&) const {}
    void operator()(const N::Space&) const {}
    void operator()(const N::Row& row) const {
        for (const EquationNode& item : row.items) visit(item);
    }
    void operator()(const N::Binomial& node) const {
        visit(*node.top);
        visit(*node.bottom);
    }
    void operator()(const N::LongDivision& node) const { visit(*node.body); }
    void operator()(const N::Fraction& node) const {
        visit(*node.numerator);
        visit(*node.denominator);
    }
    void operator()(const N::Root& node) const {
        // The degree goes first although the struct stores it after the body. The first star opens
        // the optional, the second the box.
        if (node.degree) visit(**node.degree);
        visit(*node.body);
    }
    void operator()(const N::Scripts& node) const {
        visit(*node.base);
        if (node.subscript) visit(**node.subscript);
        if (node.superscript) visit(**node.superscript);
    }
    void operator()(const N::Styled& node) const { visit(*node.body); }
    void operator()(const N::Aligned& node) const { visit(*node.body); }
    void operator()(const N::Accent& node) const { visit(*node.body); }
    void operator()(const N::Delimited& node) const { visit(*node.body); }
    void operator()(const N::Stack& node) const {
        for (const EquationNode& row : node.rows) visit(row);
    }
    void operator()(const N::Matrix& node) const {
        for (const auto& row : node.rows) {
            for (const EquationNode& cell : row) visit(cell);
        }
    }
};

}  // namespace

void for_each_equation_child(const EquationNode& node, const std::function<void(const EquationNode&)>& visit) {
    std::visit(ChildVisitor{visit}, node.value);
}

std::size_t count_equation_descendants(const EquationNode& node,
                                       const std::function<bool(const EquationNode&)>& predicate) {
    // An explicit stack: equation trees from damaged files may be deep.
    std::size_t count = 0;
    std::vector<const EquationNode*> pending;
    // Seeding with the children instead of the node keeps the node itself out of the count.
    for_each_equation_child(node, [&](const EquationNode& child) { pending.push_back(&child); });
    while (!pending.empty()) {
        // The newest entry is taken first, so for a row [a b] the predicate sees b before a. The
        // pointers stay good because the tree is const and outlives the loop.
        const EquationNode* current = pending.back();
        pending.pop_back();
        if (predicate(*current)) ++count;
        for_each_equation_child(*current, [&](const EquationNode& child) { pending.push_back(&child); });
    }
    return count;
}

}  // namespace vt
