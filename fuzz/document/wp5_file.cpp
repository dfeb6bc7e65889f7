// Fuzz target for the WP 5.1 raw file layer: header parsing, the prefix
// index walk, code-stream tokens, the native graphics packet and the prefix
// rewrite. Besides crashes it checks the round-trip invariants: the bytes
// come back as read, tokens tile the document area, and a rewritten prefix
// walks cleanly and keeps every packet and the document area.
#include <algorithm>
#include <cstdint>
#include <map>

#include "document/wp5/file/header_diagnostics.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "document/wp5/native_graphics/native_graphics.hpp"
#include "document/wp5/prefix/rewrite_prefix.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"

#include "../fuzz_check.hpp"

namespace {

using namespace vt;
using vt::fuzz::check;

void check_tiles(ByteView area, const std::vector<CodeToken>& tokens) {
    std::size_t at = 0;
    for (const auto& t : tokens) {
        check(t.offset == at, "token does not start where the last ended");
        check(!t.bytes.empty(), "empty token");
        check(at + t.bytes.size() <= area.size(), "token runs past the area");
        check(std::equal(t.bytes.begin(), t.bytes.end(), area.begin() + static_cast<std::ptrdiff_t>(at)),
              "token bytes differ from the area");
        at += t.bytes.size();
    }
    check(at == area.size(), "tokens do not cover the area");
}

ByteView packet_bytes(const WpFile& file, const PrefixIndexEntry& e) {
    return ByteView(file.bytes).subspan(e.offset, e.length);
}

void check_rewrite(const WpFile& before, const WpFile& after, const std::vector<PrefixPacket>& packets,
                   const std::vector<std::uint16_t>& removed) {
    check(after.index.warnings.empty(), "rewritten prefix walks with warnings");
    check(!after.replacement, "rewritten file has a replacement area");
    check(document_area(after).value() == document_area(before).value(), "rewrite changed the document area");
    // Every new packet is listed once, with its bytes (type 8 with length 2).
    std::map<std::uint16_t, int> seen;
    for (const auto& e : after.index.entries) seen[e.packet_type]++;
    for (const auto& p : packets) {
        check(seen[p.packet_type] == 1, "new packet not listed once");
        for (const auto& e : after.index.entries) {
            if (e.packet_type != p.packet_type) continue;
            if (p.packet_type == kNativeGraphicsPacket) {
                check(e.length == 2, "graphics packet entry length is not 2");
                check(std::uint64_t{e.offset} + p.data.size() <= after.bytes.size(),
                      "graphics packet runs past the file");
                check(std::equal(p.data.begin(), p.data.end(), after.bytes.begin() + e.offset),
                      "graphics packet bytes differ");
            } else {
                auto got = packet_bytes(after, e);
                check(std::equal(got.begin(), got.end(), p.data.begin(), p.data.end()), "new packet bytes differ");
            }
        }
    }
    // Kept packets keep their place and bytes.
    for (const auto& e : before.index.entries) {
        bool dropped = std::find(removed.begin(), removed.end(), e.packet_type) != removed.end();
        for (const auto& p : packets) dropped = dropped || p.packet_type == e.packet_type;
        if (dropped) continue;
        check(std::find(after.index.entries.begin(), after.index.entries.end(), e) != after.index.entries.end(),
              "kept packet moved");
        auto a = packet_bytes(before, e);
        auto b = packet_bytes(after, e);
        check(std::equal(a.begin(), a.end(), b.begin(), b.end()), "kept packet bytes differ");
    }
    for (std::uint16_t type : removed) {
        bool put_back = false;
        for (const auto& p : packets) put_back = put_back || p.packet_type == type;
        if (put_back) continue;
        for (const auto& e : after.index.entries) check(e.packet_type != type, "removed packet still listed");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes input(data, data + size);
    auto parsed = parse_wp_file(input);
    if (!parsed) {
        check(!parsed.error().message().empty(), "parse error without a message");
        return 0;
    }
    const WpFile& file = *parsed;
    check(wp_file_bytes(file) == input, "file bytes do not come back as read");
    (void)header_diagnostics(file, input.size());

    const std::uint64_t limit = std::min<std::uint64_t>(input.size(), file.document_offset);
    for (const auto& e : file.index.entries) {
        check(e.packet_type != 0 && e.packet_type != kUnusedPrefixSlot, "unused slot listed as a packet");
        check(e.offset >= 16 && std::uint64_t{e.offset} + e.length <= limit, "packet outside the prefix");
    }

    auto area = document_area(file);
    auto tokens = document_tokens(file);
    if (tokens) {
        check(area.has_value(), "tokens without a document area");
        check_tiles(*area, *tokens);
    }

    auto pictures = read_native_graphics(file);
    if (pictures) {
        auto packet = write_native_graphics(*pictures);
        check(packet.has_value(), "read graphics do not write back");
    }

    // A replacement area: the stored prefix followed by the new bytes.
    if (area) {
        WpFile edited = file;
        Bytes tail(input.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(input.size(), 16)), input.end());
        check(set_document_area(edited, tail).has_value(), "replacement area refused");
        Bytes out = wp_file_bytes(edited);
        check(out.size() == file.document_offset + tail.size(), "replaced file has the wrong size");
        check(std::equal(input.begin(), input.begin() + file.document_offset, out.begin()) || file.major_version == 2,
              "replacement changed the prefix");
        // A WP 6.x file gets its size word at 20 to 23 even when that lies in
        // the new area (a document offset below 24).
        if (file.major_version != 2 || file.document_offset >= 24) {
            check(std::equal(tail.begin(), tail.end(), out.begin() + file.document_offset),
                  "replacement area bytes differ");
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
        check(again.has_value(), "second rewrite refused");
        check_rewrite(*rewritten, *again, packets, {});
    } else {
        check(!rewritten.error().message().empty(), "rewrite error without a message");
    }
    return 0;
}
