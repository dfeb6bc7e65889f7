// Local font cartridges: the folders of fonts registered with the
// process-wide registry when it is first used (a command that needs no font
// loads none).
#pragma once

namespace vt {

class FontRegistry;

// Registers the fonts of the font cache folder and of RU51_PRIVATE_FONT_DIR
// in the registry. Never fails and never prints.
void scan_font_cartridges(FontRegistry& registry);

// The same for the process-wide registry (which did it once when it was
// made): fonts added to the folders since are registered too.
void load_font_cartridges();

}  // namespace vt
