// The direct children of an equation node, in source order.
#pragma once

#include <functional>

#include "media/equation/equation_node.hpp"

namespace vt {

// Calls visit once for each direct child of node (none for Empty, Text and
// Space): row items, arguments, scripts, bodies, stack rows, matrix cells.
void for_each_equation_child(const EquationNode& node, const std::function<void(const EquationNode&)>& visit);

// The number of nodes in the subtree of node (node itself not counted) for
// which the predicate holds.
std::size_t count_equation_descendants(const EquationNode& node,
                                       const std::function<bool(const EquationNode&)>& predicate);

}  // namespace vt
