// The one-line text field of Save As, the value prompts and the spell-check
// dialog.
#pragma once

#include <cstddef>
#include <string>

namespace vt {

struct LineEditor {
    std::u32string text;
    std::size_t cursor = 0;  // 0 to text.size()
    // Set when the field opens prefilled: the first text typed replaces it.
    bool replace_on_typing = false;

    friend bool operator==(const LineEditor&, const LineEditor&) = default;
};

}  // namespace vt
