#include "terminal/image_transport/kitty_medium.hpp"

namespace vt {

static const KittyMediumName& entry_of(KittyMedium medium) {
    for (const auto& entry : kKittyMediumNames) {
        if (entry.medium == medium) return entry;
    }
    return kKittyMediumNames[0];
}

std::string_view kitty_medium_name(KittyMedium medium) { return entry_of(medium).name; }

char kitty_medium_key(KittyMedium medium) { return entry_of(medium).key; }

}  // namespace vt
