/*
 * Checks the parser and writer of OSC 72 and OSC 5522 frames and the reading of numbers from their
 * metadata. The parser has three answers: nothing for a string that is not such a frame, a frame
 * with code, metadata and payload, or the same code with a refusal text. Writer output is also
 * parsed again to show that the two agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "terminal/objects/object_frame.hpp"

namespace vt {
namespace {

// The refusal text, or "" for an accepted frame.
std::string error_of(const std::string& control_string) {
    // A string that is no frame at all fails the test here, so an empty text in the table stands
    // for acceptance alone.
    auto frame = parse_object_frame(control_string);
    EXPECT_TRUE(frame.has_value()) << control_string;
    if (!frame || !frame->error()) return "";
    return *frame->error();
}

TEST(ObjectFrame, Accepted) {
    auto frame = parse_object_frame("\x1b]5522;type=read:status=OK\x1b\\");
    ASSERT_TRUE(frame && frame->frame());
    EXPECT_EQ(frame->code, 5522);
    EXPECT_EQ(frame->frame()->metadata, (FrameMetadata{{"status", "OK"}, {"type", "read"}}));
    EXPECT_TRUE(frame->frame()->payload.empty());

    // This one ends in BEL instead of ESC and a backslash. A field is split at its first =, so
    // a=b=c gives the value b=c, and the payload begins after the first semicolon behind the
    // metadata and keeps later ones.
    frame = parse_object_frame("\x1b]72;t=r:x=1:a=b=c:e=;aGk=;more\a");
    ASSERT_TRUE(frame && frame->frame());
    EXPECT_EQ(frame->code, 72);
    EXPECT_EQ(frame->frame()->metadata, (FrameMetadata{{"a", "b=c"}, {"e", ""}, {"t", "r"}, {"x", "1"}}));
    EXPECT_EQ(std::string(frame->frame()->payload.begin(), frame->frame()->payload.end()), "aGk=;more");
}

TEST(ObjectFrame, NotAFrame) {
    // The semicolon after the number decides: ESC ]72 without it is no frame, while the same with
    // it is an unterminated one, as the next test shows.
    for (const char* s : {"\x1b]7;file:///\x1b\\", "\x1b]552;a=b\a", "\x1b]5522", "\x1b]72", "\x1b_Gi=1;OK\x1b\\"}) {
        EXPECT_EQ(parse_object_frame(s), std::nullopt) << s;
    }
}

TEST(ObjectFrame, RefusalsInCheckOrder) {
    const std::string ok_meta = "t=r";
    const std::pair<std::string, std::string> cases[] = {
        {"\x1b]72;", "Unterminated object frame"},
        {"\x1b]72;t=r", "Unterminated object frame"},
        {"\x1b]5522;", "Unterminated object frame"},
        {"\x1b]72;;x\x1b\\", "Invalid object metadata field"},
        {"\x1b]72;\x1b\\", "Invalid object metadata field"},
        {"\x1b]72;t=r:\x1b\\", "Invalid object metadata field"},
        {"\x1b]72;t\x1b\\", "Invalid object metadata field"},
        {"\x1b]72;=x\x1b\\", "Invalid or duplicate object metadata"},
        {"\x1b]72;a-b=x\x1b\\", "Invalid or duplicate object metadata"},
        {"\x1b]72;a=\x7f\x1b\\", "Invalid or duplicate object metadata"},
        {"\x1b]72;a=\t\x1b\\", "Invalid or duplicate object metadata"},
        {"\x1b]72;a=1:a=2\x1b\\", "Invalid or duplicate object metadata"},
        {"\x1b]72;a=\xc3\xa9\x1b\\", "Invalid or duplicate object metadata"},
        {"\x1b]72;a=\xff\x1b\\", "Invalid object metadata"},
        // The size check comes before the metadata checks.
        {"\x1b]72;\xff;" + std::string(4097, 'p') + "\x1b\\", "Oversized object frame"},
        {"\x1b]72;t=r;" + std::string(4096, 'p') + "\x1b\\", ""},
        {"\x1b]72;t=r;" + std::string(4097, 'p') + "\x1b\\", "Oversized object frame"},
        {"\x1b]5522;t=r;" + std::string(5464, 'p') + "\x1b\\", ""},
        {"\x1b]5522;t=r;" + std::string(5465, 'p') + "\x1b\\", "Oversized object frame"},
        {"\x1b]72;a=" + std::string(4094, 'm') + "\a", ""},
        {"\x1b]72;a=" + std::string(4095, 'm') + "\a", "Oversized object frame"},
    };
    // The size rows lie on each side of a limit: 4096 bytes of payload for code 72 and 5464 for
    // code 5522, which is what 4096 bytes need in base64 (1366 groups of 4). In the long metadata
    // rows, a= and 4094 letters make 4096.
    for (const auto& [s, message] : cases) {
        EXPECT_EQ(error_of(s), message) << testing::PrintToString(s.substr(0, 20));
        auto frame = parse_object_frame(s);
        if (frame) {
            EXPECT_EQ(frame->code, s.starts_with("\x1b]72;") ? 72 : 5522);
        }
    }
}

TEST(ObjectFrame, Writer) {
    EXPECT_EQ(object_frame_sequence(72, "t=q:i=22100", ""), "\x1b]72;t=q:i=22100;\x1b\\");
    EXPECT_EQ(object_frame_sequence(5522, "type=read", "aGk="), "\x1b]5522;type=read;aGk=\x1b\\");
    auto back = parse_object_frame(object_frame_sequence(5522, "type=read", "aGk="));
    ASSERT_TRUE(back && back->frame());
    EXPECT_EQ(back->frame()->metadata.at("type"), "read");
}

TEST(ObjectFrame, MetadataU32) {
    // Entry e is one more than the largest unsigned 32-bit number and must give nothing, not 0.
    const FrameMetadata map{{"a", "7"},          {"b", "+7"},         {"c", ""},   {"d", "-"},
                            {"e", "4294967296"}, {"f", "4294967295"}, {"g", "7x"}, {"h", "+"}};
    EXPECT_EQ(metadata_u32(map, "a"), 7u);
    EXPECT_EQ(metadata_u32(map, "b"), 7u);
    EXPECT_EQ(metadata_u32(map, "f"), 4294967295u);
    for (const char* key : {"c", "d", "e", "g", "h", "zz"}) EXPECT_EQ(metadata_u32(map, key), std::nullopt) << key;
}

}  // namespace
}  // namespace vt
