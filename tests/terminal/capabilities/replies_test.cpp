/*
 * Checks the parsers that recognise a terminal's replies among its input: number lists, pixel
 * sizes, cursor position, probe answers, kitty graphics replies and the clipboard mode report.
 * Each parser takes one complete sequence and gives a value only if the whole of it has the
 * expected form. The refused samples matter as much as the accepted ones, since several replies
 * look like each other or like keys.
 */
#include <gtest/gtest.h>

#include <string>

#include "terminal/capabilities/clipboard_mode_report.hpp"
#include "terminal/capabilities/cursor_position_report.hpp"
#include "terminal/capabilities/kitty_reply.hpp"
#include "terminal/capabilities/pixel_reports.hpp"
#include "terminal/capabilities/probe_reply.hpp"
#include "terminal/capabilities/reply_params.hpp"

namespace vt {
namespace {

using U32s = std::vector<std::uint32_t>;

TEST(ReplyParams, StrictLists) {
    EXPECT_EQ(parse_u32_params("6;16;8"), (U32s{6, 16, 8}));
    // A leading plus sign is accepted, but only one and only before digits.
    EXPECT_EQ(parse_u32_params("+6;+0"), (U32s{6, 0}));
    EXPECT_EQ(parse_u32_params("4294967295"), (U32s{4294967295u}));
    // One bad field refuses the whole list. An empty field is not read as 0, and 4294967296, one
    // past the 32-bit range, is refused instead of wrapping.
    for (const char* bad : {"", ";", "6;", ";6", "6;;8", "+", "-", "-1", "6;x", " 6", "4294967296", "1:2", "++1"}) {
        EXPECT_EQ(parse_u32_params(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(parse_u16_params("65535;1"), (std::vector<std::uint16_t>{65535, 1}));
    EXPECT_EQ(parse_u16_params("65536"), std::nullopt);
}

TEST(PixelReports, CellAndWindow) {
    // The report gives the height before the width, while CellPixels holds the width first, so
    // 16;8 becomes {8, 16}.
    EXPECT_EQ(parse_cell_pixels_report("\x1b[6;16;8t"), (CellPixels{8, 16}));
    EXPECT_EQ(parse_cell_pixels_report("\x1b[6;+16;8t"), (CellPixels{8, 16}));
    EXPECT_EQ(parse_cell_pixels_report("\x1b[6;65535;1t"), (CellPixels{1, 65535}));
    // Both sizes must be 1 to 65535, with exactly two of them after the 6.
    for (const char* bad :
         {"\x1b[6;0;8t", "\x1b[6;16;0t", "\x1b[6;70000;8t", "\x1b[6;16;65536t", "\x1b[6;16t", "\x1b[6;16;8;1t",
          "\x1b[4;16;8t", "\x1b[6;16;8T", "\x1b[?6;16;8t", "\x1b[t", "[6;16;8t", "\x1b[6;16;8"}) {
        EXPECT_EQ(parse_cell_pixels_report(bad), std::nullopt) << testing::PrintToString(std::string(bad));
    }
    EXPECT_EQ(parse_window_pixels_report("\x1b[4;1000;2000t"), (WindowPixels{2000, 1000}));
    // Window sizes have the same height-first order but the full 32-bit range, so 70000 is
    // accepted here and refused for a cell.
    EXPECT_EQ(parse_window_pixels_report("\x1b[4;4294967295;70000t"), (WindowPixels{70000, 4294967295u}));
    for (const char* bad : {"\x1b[4;1000;2000;1t", "\x1b[4;0;2000t", "\x1b[4;1000;4294967296t", "\x1b[6;1000;2000t"}) {
        EXPECT_EQ(parse_window_pixels_report(bad), std::nullopt) << bad;
    }
}

TEST(CursorPositionReport, Forms) {
    EXPECT_EQ(parse_cursor_position_report("\x1b[?1;5R"), (CursorPosition{1, 5}));
    EXPECT_EQ(parse_cursor_position_report("\x1b[?+1;+65535R"), (CursorPosition{1, 65535}));
    // Row and column start at 1 and end at 65535. The "?" is required because xterm sends the form
    // without it, such as 1;5R, for F3 with a modifier.
    for (const char* bad : {"\x1b[?0;5R", "\x1b[?1;0R", "\x1b[?1;5;1R", "\x1b[?15R", "\x1b[?;5R", "\x1b[?1;65536R",
                            "\x1b[1;5R", "\x1b[?R", "\x1b[?1;5r",
                            "\x1b[?1;\xff"
                            "R"}) {
        EXPECT_EQ(parse_cursor_position_report(bad), std::nullopt) << bad;
    }
}

TEST(ProbeReply, DeviceAttributes) {
    EXPECT_EQ(parse_probe_reply("\x1b[?62;4;22c"), (ProbeReply{ProbeReplyKind::DeviceAttributes, true}));
    // A 4 in first place doesn't count; only the parameters after the first are searched for it.
    EXPECT_EQ(parse_probe_reply("\x1b[?4;22c"), (ProbeReply{ProbeReplyKind::DeviceAttributes, false}));
    EXPECT_EQ(parse_probe_reply("\x1b[?63;1;2;6;22c"), (ProbeReply{ProbeReplyKind::DeviceAttributes, false}));
    EXPECT_EQ(parse_probe_reply("\x1b[?1c"), (ProbeReply{ProbeReplyKind::DeviceAttributes, false}));
    for (const char* bad : {"\x1b[?c", "\x1b[?62;;4c", "\x1b[?62;70000c", "\x1b[62;4c", "\x1b[>1;2c"}) {
        EXPECT_EQ(parse_probe_reply(bad), std::nullopt) << bad;
    }
}

TEST(ProbeReply, KeyboardFlags) {
    // The flag is true even for ?0u: that the terminal answers is what counts, not which flags are
    // on.
    for (const char* flags : {"\x1b[?0u", "\x1b[?1u", "\x1b[?31u"}) {
        EXPECT_EQ(parse_probe_reply(flags), (ProbeReply{ProbeReplyKind::KeyboardFlags, true})) << flags;
    }
    // The query itself, a key of the "u" form, other shapes: no reply.
    for (const char* bad : {"\x1b[?u", "\x1b[97;5u", "\x1b[?1;2u", "\x1b[>1u", "\x1b[?1xu"}) {
        EXPECT_EQ(parse_probe_reply(bad), std::nullopt) << bad;
    }
}

TEST(ProbeReply, KittyQueryBeforeKittyReplies) {
    EXPECT_EQ(parse_probe_reply("\x1b_Gi=1464860673;OK\x1b\\"), (ProbeReply{ProbeReplyKind::KittyQuery, true}));
    // An error message is still an answer to the query, with the flag false.
    EXPECT_EQ(parse_probe_reply("\x1b_Gi=1464860673;ENOENT\x1b\\"), (ProbeReply{ProbeReplyKind::KittyQuery, false}));
    EXPECT_EQ(parse_probe_reply("\x1b_Ga=q,i=+1464860673,s=1;OK\x1b\\"),
              (ProbeReply{ProbeReplyKind::KittyQuery, true}));
    // Only the query's own id is taken here, so replies about other images stay available to
    // parse_kitty_reply.
    EXPECT_EQ(parse_probe_reply("\x1b_Gi=7;OK\x1b\\"), std::nullopt);  // left to the kitty replies
    EXPECT_EQ(parse_probe_reply("\x1b_Gi=1464860673OK\x1b\\"), std::nullopt);
}

TEST(KittyReply, Forms) {
    EXPECT_EQ(parse_kitty_reply("\x1b_Gp=1,i=7;OK\x1b\\"), (KittyReply{7, std::nullopt}));
    EXPECT_EQ(parse_kitty_reply("\x1b_Gi=7,p=1;OK\x1b\\"), (KittyReply{7, std::nullopt}));
    // The first i key gives the id, and a message other than OK is returned as the error text.
    EXPECT_EQ(parse_kitty_reply("\x1b_Gi=7,i=8;EINVAL:bad\x1b\\"), (KittyReply{7, "EINVAL:bad"}));
    EXPECT_EQ(parse_kitty_reply("\x1b_Gi=7;\x1b\\"), (KittyReply{7, ""}));  // an empty message is kept
    // OK is compared with its case, so "ok" is an error message.
    EXPECT_EQ(parse_kitty_reply("\x1b_Gi=7;ok\x1b\\"), (KittyReply{7, "ok"}));
    // A message may hold only printable ASCII, which rules out the tab and the two-byte letter.
    // The id must come before the semicolon and fit 32 bits, and a BEL does not end the reply.
    for (const char* bad :
         {"\x1b_Gi=7OK\x1b\\", "\x1b_Gi=7;O\tK\x1b\\", "\x1b_Gi=7;\xc3\xa9\x1b\\", "\x1b_Gp=1;OK\x1b\\",
          "\x1b_Gi=;OK\x1b\\", "\x1b_Gi=-7;OK\x1b\\", "\x1b_Gi=4294967296;OK\x1b\\", "\x1b_Gi=7;OK\a", "\x1b_G\x1b\\",
          "\x1b_Ai=7;OK\x1b\\", "\x1b_G;i=7\x1b\\"}) {
        EXPECT_EQ(parse_kitty_reply(bad), std::nullopt) << testing::PrintToString(std::string(bad));
    }
    // At most 1029 bytes.
    const std::string head = "\x1b_Gi=7;";
    // The limit counts the introducer and the two-byte terminator: 7 + 1020 + 2 = 1029. One more x
    // makes 1030 and is refused.
    const std::string longest = head + std::string(1029 - head.size() - 2, 'x') + "\x1b\\";
    ASSERT_EQ(longest.size(), 1029u);
    EXPECT_TRUE(parse_kitty_reply(longest).has_value());
    EXPECT_EQ(parse_kitty_reply(head + std::string(1030 - head.size() - 2, 'x') + "\x1b\\"), std::nullopt);
}

TEST(ClipboardModeReport, Values) {
    // The result tells whether the mode can be used, not whether it is on: 2 means reset and still
    // gives true, while 0 (not recognised) and 4 (permanently reset) give false. Other values are
    // no report.
    const std::pair<char, std::optional<bool>> cases[] = {
        {'0', false}, {'1', true}, {'2', true}, {'3', true}, {'4', false}, {'5', std::nullopt}, {'x', std::nullopt}};
    for (const auto& [digit, value] : cases) {
        EXPECT_EQ(parse_clipboard_mode_report(std::string("\x1b[?5522;") + digit + "$y"), value) << digit;
    }
    // Exactly one digit is allowed, so 12 is not read as 1 or 2.
    EXPECT_EQ(parse_clipboard_mode_report("\x1b[?5522;12$y"), std::nullopt);
    EXPECT_EQ(parse_clipboard_mode_report("\x1b[?5523;1$y"), std::nullopt);
    EXPECT_EQ(parse_clipboard_mode_report("\x1b[?5522;1$Y"), std::nullopt);
}

}  // namespace
}  // namespace vt
