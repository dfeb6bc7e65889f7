// Property: any document area placed behind the blank WP 5.1 prefix passes
// all three no-op round-trip checks, whatever bytes it holds.
#include <gtest/gtest.h>

#include <random>

#include "cli/roundtrip_checks.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

Bytes behind_blank_prefix(const Bytes& area) {
    ByteView prefix = blank_ru51_bytes();
    Bytes file(prefix.begin(), prefix.end());
    file.insert(file.end(), area.begin(), area.end());
    return file;
}

void put_u16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Areas in four flavours: uniform bytes; mostly text with function bytes
// mixed in; well-framed variable-length functions with random bodies (and
// sometimes a wrong length or closing gate); fixed-length functions.
Bytes random_area(std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> flavour(0, 3);
    std::uniform_int_distribution<int> pieces(0, 40);
    Bytes area;
    const int count = pieces(rng);
    const int kind = flavour(rng);
    for (int p = 0; p < count; ++p) {
        switch (kind) {
            case 0:
                for (int i = 0, n = byte(rng) % 16; i < n; ++i) area.push_back(static_cast<std::uint8_t>(byte(rng)));
                break;
            case 1:
                for (int i = 0, n = byte(rng) % 12; i < n; ++i)
                    area.push_back(static_cast<std::uint8_t>(0x20 + byte(rng) % 0x5F));
                area.push_back(static_cast<std::uint8_t>(byte(rng) % 4 == 0 ? 0x0A : 0x80 + byte(rng) % 0x80));
                break;
            case 2: {
                const std::uint8_t code = static_cast<std::uint8_t>(0xD0 + byte(rng) % 0x30);
                const std::uint16_t body = static_cast<std::uint16_t>(byte(rng) % 40);
                area.push_back(code);
                area.push_back(static_cast<std::uint8_t>(byte(rng) % 16));  // subcode
                const bool wrong_length = byte(rng) % 8 == 0;
                put_u16(area, static_cast<std::uint16_t>(body + 4 + (wrong_length ? byte(rng) % 5 : 0)));
                for (int i = 0; i < body; ++i) area.push_back(static_cast<std::uint8_t>(byte(rng)));
                put_u16(area, static_cast<std::uint16_t>(body + 4));
                area.push_back(byte(rng) % 8 == 0 ? static_cast<std::uint8_t>(byte(rng)) : code);
                break;
            }
            default: {
                const std::uint8_t code = static_cast<std::uint8_t>(0xC0 + byte(rng) % 0x10);
                area.push_back(code);
                for (int i = 0, n = byte(rng) % 10; i < n; ++i) area.push_back(static_cast<std::uint8_t>(byte(rng)));
                area.push_back(code);
                break;
            }
        }
    }
    return area;
}

TEST(VerifyRoundtripProperty, RandomAreasBehindTheBlankPrefixPassEveryCheck) {
    std::mt19937 rng(0x5EED);
    for (int round = 0; round < 20000; ++round) {
        const Bytes area = random_area(rng);
        const Bytes file = behind_blank_prefix(area);
        auto checked = verify_roundtrip_bytes(file);
        ASSERT_TRUE(checked) << "round " << round << ": " << checked.error() << "; area " << hex_lower(area);
    }
}

TEST(VerifyRoundtripProperty, ChecksRunInOrderAndTheFirstFailureDecides) {
    // Too short and wrong magic never reach the later checks.
    EXPECT_EQ(verify_roundtrip_bytes(Bytes(15, 0xFF)).error(), "file is 15 bytes; a WP 5.x header needs at least 16");
    Bytes encrypted = behind_blank_prefix({'a'});
    encrypted[12] = 1;
    // The raw image is written back unchanged, then decoding refuses.
    EXPECT_EQ(verify_roundtrip_bytes(encrypted).error(),
              "encrypted WP files are preserved by the raw reader but cannot be edited");
    EXPECT_TRUE(verify_roundtrip_bytes(behind_blank_prefix({})));
}

}  // namespace
}  // namespace vt
