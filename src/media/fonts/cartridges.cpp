/*
 * Scans the cache folder before the private one; since the registry keeps the first face of a
 * given family, weight and slant, the cache folder wins a clash.
 */
#include "media/fonts/cartridges.hpp"

#include <cstdlib>

#include "media/fonts/font_cache_dir.hpp"
#include "media/fonts/font_registry.hpp"

namespace vt {

void scan_font_cartridges(FontRegistry& registry) {
    registry.scan_font_dir(font_cache_dir(), true);
    if (const char* private_dir = std::getenv("RU51_PRIVATE_FONT_DIR")) {
        // Passing false lets fonts without a license.txt sidecar in.
        registry.scan_font_dir(private_dir, false);
    }
}

void load_font_cartridges() { scan_font_cartridges(FontRegistry::global()); }

}  // namespace vt
