// The short demonstration document that `create-demo` writes: Unicode text
// and one equation.
#pragma once

#include "document/model/document.hpp"

namespace vt {

// The source of the demonstration's equation.
inline constexpr const char* kDemoEquationSource = "x={-b plusminus sqrt {b^2-4ac}} over {2a}";

// Built by edits on an empty document, so it is marked modified and holds
// no kept bytes.
Document demo_document();

}  // namespace vt
