#include "fonts/cartridges.hpp"

namespace vt {

void load_font_cartridges() {}

}  // namespace vt
