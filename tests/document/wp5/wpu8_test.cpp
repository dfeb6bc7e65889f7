/*
 * Checks the WPU8 record, which carries UTF-8 text inside a 0xFE/0xFE function of the code stream.
 * write_wpu8 wraps a kind and a payload, and read_wpu8_bytes and read_wpu8 undo that from raw
 * bytes or from a token. Reading has three outcomes: no result when the bytes are not such a
 * function with the mark, an error when they are but a field is wrong, or the record itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/wp5/stream/tokenize_codes.hpp"
#include "document/wp5/wpu8/wpu8_record.hpp"

namespace vt {
namespace {

ByteView view_of(std::string_view s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

std::string error_text(const std::optional<std::expected<Wpu8Record, Wpu8Error>>& result) {
    if (!result) return "<none>";
    if (*result) return "<ok>";
    return result->error().message();
}

TEST(Wpu8Test, Crc32CheckValues) {
    // This is the well-known CRC-32 check value for these nine digits. The value for "A" returns
    // in the layout test as 8B 9E D9 D3, low byte first.
    EXPECT_EQ(crc32(view_of("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(view_of("")), 0u);
    EXPECT_EQ(crc32(view_of("A")), 0xD3D99E8Bu);
}

TEST(Wpu8Test, WritesTheRecordLayout) {
    auto record = write_wpu8(1, "A");
    ASSERT_TRUE(record.has_value());
    // The length word 0x19 = 25 is the total of 29 less 4, and stands both at byte 2 and before
    // the closing gates. After the mark come version, kind, flags, payload length at 12, scalar
    // count at 16, checksum at 20 and the payload at 24.
    const Bytes expected = {0xFE, 0xFE, 0x19, 0x00, 0x57, 0x50, 0x55, 0x38, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00,
                            0x00, 0x01, 0x00, 0x00, 0x00, 0x8B, 0x9E, 0xD9, 0xD3, 0x41, 0x19, 0x00, 0xFE, 0xFE};
    EXPECT_EQ(*record, expected);
}

TEST(Wpu8Test, RoundTrips) {
    struct Case {
        std::uint8_t kind;
        std::string payload;
        std::size_t length;
    };
    const Case cases[] = {
        {1, "A", 29},
        {1, "", 28},
        {1, "\xC3\xA9", 30},                // one scalar of two bytes
        {2, "x^2 + \xE2\x82\xAC", 28 + 9},  // equation source
        {1, std::string(kWpu8MaxPayload, 'z'), kWpu8MaxPayload + 28},
    };
    for (const auto& c : cases) {
        auto record = write_wpu8(c.kind, c.payload);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->size(), c.length);
        // At the largest payload, 65511 bytes, the total is 65539 and this word is 65535, the most
        // that 16 bits hold.
        EXPECT_EQ(get_u16le(record->data() + 2), c.length - 4);
        auto read = read_wpu8_bytes(*record);
        ASSERT_TRUE(read.has_value());
        ASSERT_TRUE(read->has_value()) << read->error().message();
        EXPECT_EQ(**read, (Wpu8Record{c.kind, c.payload}));
    }
    auto e9 = write_wpu8(1, "\xC3\xA9");
    // The payload length counts bytes and the next field counts scalars, so C3 A9 gives 2 and 1.
    EXPECT_EQ(get_u32le(e9->data() + 12), 2u);
    EXPECT_EQ(get_u32le(e9->data() + 16), 1u);
}

TEST(Wpu8Test, WriteRefusals) {
    auto too_long = write_wpu8(1, std::string(kWpu8MaxPayload + 1, 'z'));
    ASSERT_FALSE(too_long.has_value());
    EXPECT_EQ(too_long.error().message(), "UTF-8 run is 65512 bytes; maximum is 65511");
    for (std::uint8_t kind : {0, 3, 255}) {
        auto bad = write_wpu8(kind, "A");
        ASSERT_FALSE(bad.has_value());
        EXPECT_EQ(bad.error().message(), "unsupported WPU8 kind " + std::to_string(kind));
    }
    // The kind is checked before the length.
    EXPECT_EQ(write_wpu8(3, std::string(70000, 'z')).error().message(), "unsupported WPU8 kind 3");
}

// Rewrites the trailer so that the bytes stay one well-formed function.
Bytes with_length(Bytes record, std::size_t length) {
    // Cuts or zero-pads to leave room for the 4-byte trailer: a length of 27 gives 23 bytes, then
    // the word 23 and two gates.
    record.resize(length - 4);
    put_u16le(record, static_cast<std::uint16_t>(length - 4));
    record.push_back(0xFE);
    record.push_back(0xFE);
    set_u16le(record.data() + 2, static_cast<std::uint16_t>(length - 4));
    return record;
}

TEST(Wpu8Test, ReadErrorsInOrder) {
    const Bytes good = *write_wpu8(1, "A\xC3\xA9");  // 31 bytes
    struct Case {
        const char* what;
        Bytes bytes;
        std::string text;
    };
    // Changes one byte of a copy, of the good record if no base is given. Nested calls plant two
    // faults, so the text tells which check came first.
    auto patched = [&](std::size_t offset, std::uint8_t value, Bytes base = {}) {
        Bytes b = base.empty() ? good : base;
        b[offset] = value;
        return b;
    };
    // A payload whose CRC is right but which is not UTF-8, and one whose CRC
    // is wrong as well: the checksum is checked first.
    Bytes invalid_utf8 = *write_wpu8(1, "A\xC3\xA9");
    invalid_utf8[25] = 0xFF;
    // The checksum covers the payload alone, 3 bytes from 24. Without this update the mismatch
    // would be reported before the UTF-8 error.
    set_u32le(invalid_utf8.data() + 20, crc32(ByteView(invalid_utf8).subspan(24, 3)));
    Bytes bad_crc_and_utf8 = good;
    bad_crc_and_utf8[25] = 0xFF;

    // The short record is zero after the mark, so its version is 0 too, but at 27 bytes, one below
    // the minimum, it fails on structure first. The huge length, 0xFF000003, must be refused in
    // the same way and not used to reach past the end.
    const Case cases[] = {
        {"short", with_length(Bytes(good.begin(), good.begin() + 8), 27), "invalid WPU8 structure"},
        {"version", patched(8, 2), "unsupported WPU8 version 2"},
        {"version before kind", patched(9, 3, patched(8, 0)), "unsupported WPU8 version 0"},
        {"kind", patched(9, 3), "unsupported WPU8 kind 3"},
        {"kind before flags", patched(10, 1, patched(9, 0)), "unsupported WPU8 kind 0"},
        {"flags", patched(10, 0x1A), "unsupported WPU8 flags 0x001a"},
        {"high flags", patched(11, 0xB0), "unsupported WPU8 flags 0xb000"},
        {"flags before structure", patched(12, 9, patched(10, 1)), "unsupported WPU8 flags 0x0001"},
        {"payload length", patched(12, 2), "invalid WPU8 structure"},
        {"huge payload length", patched(15, 0xFF), "invalid WPU8 structure"},
        {"length word", patched(2, 0x1A), "invalid WPU8 structure"},
        {"checksum", patched(20, 0x00), "WPU8 checksum mismatch"},
        {"checksum before UTF-8", bad_crc_and_utf8, "WPU8 checksum mismatch"},
        {"utf-8", invalid_utf8, "WPU8 payload is not valid UTF-8"},
        {"scalar count", patched(16, 3), "WPU8 scalar count does not match its payload"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_text(read_wpu8_bytes(c.bytes)), c.text) << c.what;
}

TEST(Wpu8Test, OtherCodesAreNotRecords) {
    // Bytes count as a damaged record only once the code, the subcode and the mark at byte 4
    // match; before that there is no result, not an error. In the last case the mark sits at byte
    // 2, where the length word belongs.
    const Bytes cases[] = {
        {},
        {0x41},
        {0xFE, 0xFE, 0x04, 0x00, 0x04, 0x00, 0xFE, 0xFE},                      // no mark
        {0xFE, 0xFE, 0x08, 0x00, 'W', 'P', 'U', '9', 0x08, 0x00, 0xFE, 0xFE},  // other mark
        {0xD0, 0xFE, 0x08, 0x00, 'W', 'P', 'U', '8', 0x08, 0x00, 0xFE, 0xD0},  // other code
        {0xFE, 0xFD, 0x08, 0x00, 'W', 'P', 'U', '8', 0x08, 0x00, 0xFD, 0xFE},  // other subcode
        {0xFE, 0xFE, 'W', 'P', 'U', '8'},                                      // too short for the mark
    };
    for (const auto& bytes : cases) EXPECT_FALSE(read_wpu8_bytes(bytes).has_value()) << hex_lower(bytes);
}

// In a code stream only a well-formed 0xFE/0xFE function is read as a record.
TEST(Wpu8Test, TokensOfAStream) {
    Bytes stream = {0x41};
    const Bytes record = *write_wpu8(2, "\\alpha");
    stream.insert(stream.end(), record.begin(), record.end());
    Bytes bad_gate = record;
    bad_gate.back() = 0xFD;  // a closing gate that does not match
    stream.insert(stream.end(), bad_gate.begin(), bad_gate.end());
    Bytes damaged = record;
    // Only the kind changes; gates and length words still agree, so the tokenizer accepts the
    // function and the record reader reports the error.
    damaged[9] = 7;
    stream.insert(stream.end(), damaged.begin(), damaged.end());

    std::vector<std::string> results;
    for (const CodeToken& token : tokenize_codes(stream)) {
        auto read = read_wpu8(token);
        if (!read)
            results.push_back("-");
        else if (*read)
            results.push_back(std::to_string((*read)->kind) + ":" + (*read)->payload);
        else
            results.push_back(read->error().message());
    }
    // The copy with the bad gate comes out as a single token that is no record, and tokenizing
    // picks up again at the damaged record after it.
    EXPECT_EQ(results, (std::vector<std::string>{"-", "2:\\alpha", "-", "unsupported WPU8 kind 7"}));
}

}  // namespace
}  // namespace vt
