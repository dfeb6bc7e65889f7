/*
 * Checks base64 in both directions: known pairs are encoded and decoded back, longer runs of bytes
 * make the round trip, and malformed texts must give no result. The helper decoded turns the
 * decoder's bytes into a string so that they can be compared directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "terminal/objects/base64.hpp"

namespace vt {
namespace {

std::optional<std::string> decoded(std::string_view text) {
    auto bytes = base64_decode(text);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

TEST(Base64, Encode) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"A", "QQ=="},
        {"AB", "QUI="},
        {"ABC", "QUJD"},
        {"hi", "aGk="},
        {"\xff\xfe\xfd", "//79"},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(base64_encode(bytes), text);
        EXPECT_EQ(decoded(text), bytes);
    }
}

TEST(Base64, RoundTripOfEveryByte) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    // Lengths 0, 37, 74 and so on leave 0, 1, 2 bytes over in turn after groups of three, so texts
    // with no, two and one = are all tried.
    for (std::size_t n = 0; n <= all.size(); n += 37)
        EXPECT_EQ(decoded(base64_encode(all.substr(0, n))), all.substr(0, n));
}

TEST(Base64, StrictDecoder) {
    EXPECT_EQ(decoded("QQ=="), "A");
    EXPECT_EQ(decoded("QR=="), "A");  // unused low bits are not looked at
    EXPECT_EQ(decoded("QUI="), "AB");
    EXPECT_EQ(decoded("QUJ="), "AB");
    for (const char* bad : {"Q", "QQ", "QQ=", "QQ===", "=QQQ", "Q=QQ", "Q===", "QQ=Q", "QQ==QUJD", "QU=DQUJD",
                            "QQ== ", "QU JD", "QUJD\n", "Zm9-", "Zm9_", "Zm9v\r\nYmFy", "====", "QUJD===="}) {
        EXPECT_EQ(base64_decode(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace vt
