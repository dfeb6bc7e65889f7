/*
 * Pins down both directions of the OSC 52 clipboard exchange: text encoded into a copy sequence,
 * and a terminal's reply parsed back into text. Both calls take a byte limit and return either a
 * string or an Osc52Error, so the tests cover exact output, the limit's edges, and each error's
 * kind and wording.
 */
#include <gtest/gtest.h>

#include <string>

#include "terminal/objects/osc52.hpp"

namespace vt {
namespace {

TEST(Osc52, CopySequence) {
    EXPECT_EQ(osc52_copy_sequence(false, "hi", kOsc52TextLimit), "\x1b]52;c;aGk=\x1b\\");
    EXPECT_EQ(osc52_copy_sequence(true, "hi", kOsc52TextLimit), "\x1b]52;p;aGk=\x1b\\");
    // Empty text still yields a complete sequence, with nothing between the last semicolon and the
    // terminator.
    EXPECT_EQ(osc52_copy_sequence(false, "", kOsc52TextLimit), "\x1b]52;c;\x1b\\");

    const std::string limit_text(kOsc52TextLimit, 'x');
    auto at_limit = osc52_copy_sequence(false, limit_text, kOsc52TextLimit);
    ASSERT_TRUE(at_limit.has_value());
    // The 9 is seven bytes of introducer and selector plus the two-byte terminator. Base64 rounds
    // up to whole groups of three: 1000000 bytes make 333334 groups, so 1333336 characters and
    // 1333345 bytes in all.
    EXPECT_EQ(at_limit->size(), 9 + (kOsc52TextLimit + 2) / 3 * 4);
    auto over = osc52_copy_sequence(false, limit_text + "x", kOsc52TextLimit);
    ASSERT_FALSE(over.has_value());
    // The size reported is that of the raw text, not of its longer base64 form.
    EXPECT_EQ(over.error(), Osc52Error::payload_too_large(1'000'001, 1'000'000));
    EXPECT_EQ(over.error().message(), "clipboard payload is 1000001 bytes; limit is 1000000");
    EXPECT_EQ(osc52_error_text(over.error()), over.error().message());
    EXPECT_EQ(over.error().debug(), "PayloadTooLarge { actual: 1000001, limit: 1000000 }");
}

TEST(Osc52, Reply) {
    // The last row has no selector, as tmux answers: the selection asked for.
    const std::pair<std::string, std::string> ok[] = {
        {"\x1b]52;c;aGk=\a", "hi"}, {"\x1b]52;c;aGk=\x1b\\", "hi"}, {"\x1b]52;p;aGk=\x1b\\", "hi"},
        {"\x1b]52;c;\x1b\\", ""},   {"\x1b]52;c;\a", ""},           {"\x1b]52;c;w6E=\a", "\xc3\xa1"},
        {"\x1b]52;;aGk=\a", "hi"},  {"\x1b]52;;aGk=\x1b\\", "hi"},  {"\x1b]52;;\a", ""},
    };
    for (const auto& [reply, text] : ok) EXPECT_EQ(parse_osc52_reply(reply, 10), text) << reply;

    // The rows separate three stages: framing and selector, then base64, where missing padding or
    // a stray newline is refused, then UTF-8. "/w==" is well-formed base64 but decodes to the lone
    // byte 0xff, which UTF-8 never contains.
    const std::pair<std::string, Osc52ErrorKind> bad[] = {
        {"\x1b]52;s;aGk=\a", Osc52ErrorKind::InvalidResponse}, {"\x1b]52;cp;aGk=\a", Osc52ErrorKind::InvalidResponse},
        {"\x1b]52;\a", Osc52ErrorKind::InvalidResponse},       {"\x1b]52;c\a", Osc52ErrorKind::InvalidResponse},
        {"\x1b]52;;;aGk=\a", Osc52ErrorKind::InvalidBase64},  // the data after an empty selector
        {"\x1b]52;c;aGk=", Osc52ErrorKind::InvalidResponse},  // no terminator: empty body
        {"\x1b]53;c;aGk=\a", Osc52ErrorKind::InvalidResponse}, {"\x1b]\a", Osc52ErrorKind::InvalidResponse},
        {"\x1b]52;c;aGk\a", Osc52ErrorKind::InvalidBase64},    {"\x1b]52;c;aGk=\n\a", Osc52ErrorKind::InvalidBase64},
        {"\x1b]52;c;/w==\a", Osc52ErrorKind::InvalidUtf8},
    };
    for (const auto& [reply, kind] : bad) {
        auto result = parse_osc52_reply(reply, 10);
        // Must be an ASSERT, since error() may only be read when there is no value; the first
        // accepted row therefore ends the test.
        ASSERT_FALSE(result.has_value()) << reply;
        EXPECT_EQ(result.error().kind, kind) << reply;
    }
    EXPECT_EQ(parse_osc52_reply("\x1b]52;s;aGk=\a", 10).error().message(), "invalid OSC 52 response");
    EXPECT_EQ(parse_osc52_reply("\x1b]52;c;aGk\a", 10).error().message(), "invalid base64 in OSC 52 response");
    EXPECT_EQ(parse_osc52_reply("\x1b]52;c;/w==\a", 10).error().message(), "OSC 52 response is not valid UTF-8");
}

TEST(Osc52, ReplyLimitAppliesToDecodedBytes) {
    // "hello" is 5 bytes, 8 characters of base64.
    EXPECT_EQ(parse_osc52_reply("\x1b]52;c;aGVsbG8=\a", 5), "hello");
    // One byte less than the decoded size is refused, and the error carries 5, not the 8 encoded
    // characters.
    auto over = parse_osc52_reply("\x1b]52;c;aGVsbG8=\a", 4);
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error(), Osc52Error::payload_too_large(5, 4));
}

}  // namespace
}  // namespace vt
