// Local font cartridges: the folders of fonts registered at start.
#pragma once

namespace vt {

// Registers the fonts of the font cache folder and of RU51_PRIVATE_FONT_DIR
// in the process-wide registry. Never fails and never prints.
void load_font_cartridges();

}  // namespace vt
