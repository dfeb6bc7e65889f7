/*
 * Looks up a medium's name and its "t=" letter in the shared table.
 */
#include "terminal/image_transport/kitty_medium.hpp"

namespace vt {

static const KittyMediumName& row_of(KittyMedium medium) {
    const auto at = static_cast<std::size_t>(medium);
    // The enum value is the row index; a value past the table falls back to the Direct row.
    return at < kKittyMediumNames.size() ? kKittyMediumNames[at] : kKittyMediumNames[0];
}

std::string_view kitty_medium_name(KittyMedium medium) { return row_of(medium).name; }

char kitty_medium_key(KittyMedium medium) { return row_of(medium).key; }

}  // namespace vt
