// Transmissions whose outcome the sender must learn: sent again after the
// terminal dropped an image, the answer to this very transmission tells a
// terminal that cannot show the image from one that evicts it later. A
// transmission by reference is answered in every case already; a direct one
// asks for the OK as well (q=0 in place of q=1).
#pragma once

#include <string>

#include "base/bytes.hpp"
#include "terminal/image_transport/kitty_commands.hpp"
#include "terminal/image_transport/kitty_transport.hpp"

namespace vt {

// As kitty_transmit_direct, answered OK as well.
std::string kitty_transmit_direct_answered(ByteView png, const KittyPlacement& placement);

// As kitty_transmit, the direct form answered OK as well.
std::string kitty_transmit_answered(KittyTransport& transport, ByteView png, const KittyPlacement& placement,
                                    KittyInstant now);

}  // namespace vt
