// Fuzz target for the WP 5.1 raw file layer: header parsing, the prefix
// index walk, code-stream tokens, the native graphics packet and the prefix
// rewrite. Besides crashes it checks the round-trip invariants: the bytes
// come back as read, tokens tile the document area, and a rewritten prefix
// walks cleanly and keeps every packet and the document area.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "document/wp5/file/header_diagnostics.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "document/wp5/native_graphics/native_graphics.hpp"
#include "document/wp5/prefix/rewrite_prefix.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"

namespace {

#define FUZZ_CHECK(cond)                                                           \
    do {                                                                           \
        if (!(cond)) {                                                             \
            std::fprintf(stderr, "check failed: %s (line %d)\n", #cond, __LINE__); \
            std::abort();                                                          \
        }                                                                          \
    } while (0)

using namespace vt;

void check_tiles(ByteView area, const std::vector<CodeToken>& tokens) {
    std::size_t at = 0;
    for (const auto& t : tokens) {
        FUZZ_CHECK(t.offset == at);
        FUZZ_CHECK(!t.bytes.empty());
        FUZZ_CHECK(at + t.bytes.size() <= area.size());
        FUZZ_CHECK(std::equal(t.bytes.begin(), t.bytes.end(), area.begin() + static_cast<std::ptrdiff_t>(at)));
        at += t.bytes.size();
    }
    FUZZ_CHECK(at == area.size());
}

ByteView packet_bytes(const WpFile& file, const PrefixIndexEntry& e) {
    return ByteView(file.bytes).subspan(e.offset, e.length);
}

void check_rewrite(const WpFile& before, const WpFile& after, const std::vector<PrefixPacket>& packets,
                   const std::vector<std::uint16_t>& removed) {
    FUZZ_CHECK(after.index.warnings.empty());
    FUZZ_CHECK(!after.replacement);
    FUZZ_CHECK(document_area(after).value() == document_area(before).value());
    // Every new packet is listed once, with its bytes (type 8 with length 2).
    std::map<std::uint16_t, int> seen;
    for (const auto& e : after.index.entries) seen[e.packet_type]++;
    for (const auto& p : packets) {
        FUZZ_CHECK(seen[p.packet_type] == 1);
        for (const auto& e : after.index.entries) {
            if (e.packet_type != p.packet_type) continue;
            if (p.packet_type == kNativeGraphicsPacket) {
                FUZZ_CHECK(e.length == 2);
                FUZZ_CHECK(std::uint64_t{e.offset} + p.data.size() <= after.bytes.size());
                FUZZ_CHECK(std::equal(p.data.begin(), p.data.end(), after.bytes.begin() + e.offset));
            } else {
                auto got = packet_bytes(after, e);
                FUZZ_CHECK(std::equal(got.begin(), got.end(), p.data.begin(), p.data.end()));
            }
        }
    }
    // Kept packets keep their place and bytes.
    for (const auto& e : before.index.entries) {
        bool dropped = std::find(removed.begin(), removed.end(), e.packet_type) != removed.end();
        for (const auto& p : packets) dropped = dropped || p.packet_type == e.packet_type;
        if (dropped) continue;
        FUZZ_CHECK(std::find(after.index.entries.begin(), after.index.entries.end(), e) != after.index.entries.end());
        auto a = packet_bytes(before, e);
        auto b = packet_bytes(after, e);
        FUZZ_CHECK(std::equal(a.begin(), a.end(), b.begin(), b.end()));
    }
    for (std::uint16_t type : removed) {
        bool put_back = false;
        for (const auto& p : packets) put_back = put_back || p.packet_type == type;
        if (put_back) continue;
        for (const auto& e : after.index.entries) FUZZ_CHECK(e.packet_type != type);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes input(data, data + size);
    auto parsed = parse_wp_file(input);
    if (!parsed) {
        FUZZ_CHECK(!parsed.error().message().empty());
        return 0;
    }
    const WpFile& file = *parsed;
    FUZZ_CHECK(wp_file_bytes(file) == input);
    (void)header_diagnostics(file, input.size());

    const std::uint64_t limit = std::min<std::uint64_t>(input.size(), file.document_offset);
    for (const auto& e : file.index.entries) {
        FUZZ_CHECK(e.packet_type != 0 && e.packet_type != kUnusedPrefixSlot);
        FUZZ_CHECK(e.offset >= 16 && std::uint64_t{e.offset} + e.length <= limit);
    }

    auto area = document_area(file);
    auto tokens = document_tokens(file);
    if (tokens) {
        FUZZ_CHECK(area.has_value());
        check_tiles(*area, *tokens);
    }

    auto pictures = read_native_graphics(file);
    if (pictures) {
        auto packet = write_native_graphics(*pictures);
        FUZZ_CHECK(packet.has_value());
    }

    // A replacement area: the stored prefix followed by the new bytes.
    if (area) {
        WpFile edited = file;
        Bytes tail(input.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(input.size(), 16)), input.end());
        FUZZ_CHECK(set_document_area(edited, tail).has_value());
        Bytes out = wp_file_bytes(edited);
        FUZZ_CHECK(out.size() == file.document_offset + tail.size());
        FUZZ_CHECK(std::equal(input.begin(), input.begin() + file.document_offset, out.begin()) ||
                   file.major_version == 2);
        // A WP 6.x file gets its size word at 20 to 23 even when that lies in
        // the new area (a document offset below 24).
        if (file.major_version != 2 || file.document_offset >= 24) {
            FUZZ_CHECK(std::equal(tail.begin(), tail.end(), out.begin() + file.document_offset));
        }
    }

    // Rewrites: replace the graphics and put in a packet cut from the input;
    // then drop the original-image packet; then rewrite the result again.
    std::vector<PrefixPacket> packets;
    if (pictures) packets.push_back({kNativeGraphicsPacket, write_native_graphics(*pictures).value()});
    packets.push_back(
        {input.size() > 17 ? static_cast<std::uint16_t>(input[16] % 40 + 1) : std::uint16_t{3},
         Bytes(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(input.size(), 40)))});
    if (packets.size() == 2 && packets[1].packet_type == kNativeGraphicsPacket) packets.pop_back();
    const std::vector<std::uint16_t> removed = {kOriginalImagePacket};
    auto rewritten = rewrite_prefix(file, packets, removed);
    if (rewritten) {
        check_rewrite(file, *rewritten, packets, removed);
        auto again = rewrite_prefix(*rewritten, packets, {});
        FUZZ_CHECK(again.has_value());
        check_rewrite(*rewritten, *again, packets, {});
    } else {
        FUZZ_CHECK(!rewritten.error().message().empty());
    }
    return 0;
}
