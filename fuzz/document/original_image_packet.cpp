// The original-image packet from untrusted bytes: the first byte picks how
// many of three native pictures exist, the rest is the packet. Reading never
// crashes and every filled slot belongs to an existing picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/originals_packet/original_image_packet.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<vt::NativePicture> natives;
    for (int i = 0; i < data[0] % 4; ++i) {
        natives.push_back(
            std::make_shared<const vt::Bytes>(vt::Bytes{0xFF, 0x57, 0x50, 0x43, static_cast<std::uint8_t>(i)}));
    }
    const auto slots = vt::parse_original_image_packet(vt::ByteView(data + 1, size - 1), natives);
    if (slots && slots->size() != natives.size()) std::abort();
    return 0;
}
