// The style the equation layout passes down the tree: the horizontal unit and
// the font size in layout units, and the bold and italic wishes that choose
// the mathematical alphabets of the math font.
#pragma once

#include <cstdint>

namespace vt {

struct LayoutStyle {
    std::int32_t en = 64;     // horizontal unit, layout units
    std::int32_t size = 128;  // layout units per em
    bool bold = false;
    bool italic = false;
    friend bool operator==(const LayoutStyle&, const LayoutStyle&) = default;
};

}  // namespace vt
