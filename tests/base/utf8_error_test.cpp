// The description of the first place where a text stops being UTF-8.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/utf8.hpp"

namespace vt {
namespace {

std::optional<std::string> error_of(const std::string& text) {
    const auto error = first_utf8_error(text);
    return error ? std::optional<std::string>(error->message()) : std::nullopt;
}

std::string invalid(int length, int index) {
    return "invalid utf-8 sequence of " + std::to_string(length) + " bytes from index " + std::to_string(index);
}
std::string incomplete(int index) { return "incomplete utf-8 byte sequence from index " + std::to_string(index); }

TEST(Utf8Error, ValidTextHasNone) {
    for (const std::string& text :
         {std::string(""), std::string("plain"), std::string("caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x90\x88"),
          std::string("\xf4\x8f\xbf\xbf"), std::string("nul\0inside", 10)}) {
        EXPECT_EQ(error_of(text), std::nullopt);
    }
}

TEST(Utf8Error, FirstBadSequenceWithItsLengthOrTheTruncatedStart) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"abc\xff", invalid(1, 3)},
        {"abc\xffxyz\xff", invalid(1, 3)},  // the first one counts
        {"\x80", invalid(1, 0)},            // lone continuation byte
        {"\xc0\x80", invalid(1, 0)},        // overlong lead
        {"\xc1\xbf", invalid(1, 0)},
        {"\xf5\x80\x80\x80", invalid(1, 0)},  // past U+10FFFF
        {"ab\xe2\x82", incomplete(2)},        // ends inside a three-byte sequence
        {"\xc3", incomplete(0)},
        {"\xf0\x9f\x90", incomplete(0)},
        {"\xe2\x82x", invalid(2, 0)},  // a valid start of two bytes, then a letter
        {"x\xf0\x9f\x90x", invalid(3, 1)},
        {"\xe0\x80\x80", invalid(1, 0)},      // overlong three-byte form
        {"\xed\xa0\x80", invalid(1, 0)},      // a surrogate
        {"\xf4\x90\x80\x80", invalid(1, 0)},  // past U+10FFFF
        {"\xf0\x80", invalid(1, 0)},          // bad second byte even at the end
        {"\xc3\xa9\xc3", incomplete(2)},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.text), std::optional<std::string>(c.message)) << c.message;
}

}  // namespace
}  // namespace vt
