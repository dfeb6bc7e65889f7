/*
 * Builds and judges the table of packets that a WP 6.0 prefix holds. Interning hands out the PIDs:
 * it compares a new packet with the entries present and appends it when none is equal, so existing
 * entries keep their positions and PIDs given out earlier stay valid. The default table goes
 * through the same interning, one packet after another, and its font packet names the descriptor
 * by the PID this order yields.
 */
#include "document/wp6/prefix/wp6_resources.hpp"

#include <algorithm>

#include "document/wp6/prefix/wp6_font_descriptor.hpp"
#include "document/wp6/wp6_fault.hpp"
#include "document/wp6/wp6_vocabulary.hpp"

namespace vt {

bool wp6_resource_is_known(const Wp6Resource& resource) {
    switch (resource.packet_type) {
        case 0x00:
        case wp6::kInitialFontPacket:
        case wp6::kStylePacket:
        case wp6::kGraphicsReferencePacket:
        case wp6::kBoxStylePacket:
        case wp6::kFontDescriptorPacket:
        case wp6::kImageDataPacket: return true;
        case wp6::kOriginalImagePacket:
            // The size test comes first: std::equal would otherwise read past the end of a packet
            // shorter than the magic.
            return resource.data.size() >= wp6::kOriginalImageMagic.size() &&
                   std::equal(wp6::kOriginalImageMagic.begin(), wp6::kOriginalImageMagic.end(), resource.data.begin());
        default: return false;
    }
}

std::expected<std::uint16_t, WpFileError> intern_wp6_resource(Wp6Resources& table, std::uint8_t flags,
                                                              std::uint8_t packet_type, Bytes data) {
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        const Wp6Resource& entry = table.entries[i];
        if (entry.flags == flags && entry.packet_type == packet_type && entry.data == data) {
            return static_cast<std::uint16_t>(i + 1);
        }
        total += entry.data.size();
    }
    // The loop found no equal entry, so total now covers the data of the whole table. The entry
    // limit also keeps the new PID within 16 bits.
    if (table.entries.size() >= kWp6MaxResources || total + data.size() > kWp6MaxResourceBytes) {
        return std::unexpected(wp6_error(Wp6Fault::ResourceBudget));
    }
    table.entries.push_back(Wp6Resource{std::move(data), 1, 0, flags, packet_type});
    table.changed = true;
    return static_cast<std::uint16_t>(table.entries.size());
}

std::expected<Wp6Resources, WpFileError> default_wp6_resources() {
    Wp6Resources table;
    table.changed = true;
    auto courier = wp6_font_descriptor("Courier", true);
    if (!courier) return std::unexpected(courier.error());
    // PID 1: the descriptor; PID 2: the initial font naming it at 12 point;
    // PID 3: the style packet of the document prologue.
    const struct {
        std::uint8_t flags;
        std::uint8_t type;
        Bytes data;
    } packets[] = {
        {0x00, wp6::kFontDescriptorPacket, std::move(*courier)},
        {0x09, wp6::kInitialFontPacket, {0x01, 0x00, 0x01, 0x00, 0x58, 0x02}},
        {0x0B, wp6::kStylePacket, {0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x28, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02,
                                   0x00, 0x00, 0x24, 0x00, 0xA1, 0x00, 0x00, 0x00, 0xA1, 0x00, 0x00, 0x00}},
    };
    // The order matters: on an empty table these become PIDs 1, 2 and 3, and the child list of the
    // font packet (count 1, PID 1) relies on the descriptor coming first.
    for (const auto& packet : packets) {
        auto pid = intern_wp6_resource(table, packet.flags, packet.type, packet.data);
        if (!pid) return std::unexpected(pid.error());
    }
    return table;
}

}  // namespace vt
