// The WP 6.0 prefix resource table: reading it within its bounds, the
// default table, interning with its budgets, and writing the header with
// the recounted use counts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/wp6/prefix/wp6_font_descriptor.hpp"
#include "document/wp6/prefix/wp6_resources.hpp"
#include "document/wp6/wp6_fault.hpp"
#include "wp6_fixture.hpp"

namespace vt {
namespace {

using test::Wp6Packet;
using test::Wp6RawEntry;

// Checks the WP 6.0 prefix table at both ends: raw images parsed into a table and refused at exact
// limits, then tables built or changed in memory and written back as headers. Cases go through
// parse_wp_file first and then read_wp6_packets, so an image has to pass the general file parser
// before its table error can be seen. PIDs are one-based positions in the entries vector, and the
// index count includes a 14-byte header slot, so a count of n means n - 1 entries. The changed
// flag and the optional source decide how write_wp6_header works: an unchanged table keeps the
// source's prefix, a changed one has its index laid out and its uses counted anew.
std::expected<Wp6Resources, WpFileError> read(const Bytes& image) {
    return read_wp6_packets(parse_wp_file(image).value());
}

TEST(ReadWp6Packets, BoundsInTheirOrder) {
    struct Case {
        const char* name;
        Bytes image;
        std::optional<Wp6Fault> fault;  // none: accepted
    };
    // The index header takes 14 bytes, so an index at 24 with a count of 1 ends at 38, the
    // smallest document offset it allows. Only the word at 24 is then damaged, so no other bound
    // can explain the refusal.
    Bytes bad_word = test::wp6_raw_index(24, 1, {}, 38, 38);
    bad_word[24] = 3;
    // Each raw entry is a size and then an offset. With a count of 2 at 24 the index ends at 24 +
    // 28 = 52. So {8, 52} ends exactly at a document offset of 60 and passes, {4, 57} ends at 61
    // and fails, and {1, 40} starts inside the index and fails. An empty packet may lie inside the
    // index, but its offset still may not pass the document offset. {2, 0xFFFFFFFF} ends at
    // 0x100000001, which a 32-bit sum would wrap to 1.
    const std::vector<Case> cases = {
        {"document offset past the end", test::wp6_raw_index(24, 1, {}, 39, 38), Wp6Fault::InvalidPrefixIndex},
        {"index header at 23", test::wp6_raw_index(23, 1, {}, 38, 38), Wp6Fault::InvalidPrefixIndex},
        {"index header at 24, one entry, document right after it", test::wp6_raw_index(24, 1, {}, 38, 38),
         std::nullopt},
        {"index header running into the area", test::wp6_raw_index(24, 1, {}, 37, 38), Wp6Fault::InvalidPrefixIndex},
        {"index header word not 2", bad_word, Wp6Fault::InvalidPrefixIndex},
        {"no entries", test::wp6_raw_index(24, 0, {}, 38, 38), Wp6Fault::PrefixIndexExceedsBounds},
        {"entries running into the area", test::wp6_raw_index(24, 2, {{0, 0}}, 51, 60),
         Wp6Fault::PrefixIndexExceedsBounds},
        {"sizes above the total budget", test::wp6_raw_index(24, 3, {{0, 66}, {0x1000'0001, 66}}, 66, 66),
         Wp6Fault::TotalPacketBudget},
        {"offset and size beyond 32 bits", test::wp6_raw_index(24, 2, {{2, 0xFFFF'FFFF}}, 60, 60),
         Wp6Fault::PacketOverflow},
        {"packet past the document offset", test::wp6_raw_index(24, 2, {{4, 57}}, 60, 64),
         Wp6Fault::PacketOverlapsHeader},
        {"one-byte packet inside the index", test::wp6_raw_index(24, 2, {{1, 40}}, 60, 60),
         Wp6Fault::PacketOverlapsHeader},
        {"empty packet inside the index", test::wp6_raw_index(24, 2, {{0, 40}}, 60, 60), std::nullopt},
        {"empty packet at the document offset", test::wp6_raw_index(24, 2, {{0, 60}}, 60, 60), std::nullopt},
        {"empty packet past the document offset", test::wp6_raw_index(24, 2, {{0, 61}}, 60, 64),
         Wp6Fault::PacketOverlapsHeader},
        {"packet ending at the document offset", test::wp6_raw_index(24, 2, {{8, 52}}, 60, 60), std::nullopt},
    };
    for (const auto& c : cases) {
        auto table = read(c.image);
        if (c.fault) {
            ASSERT_FALSE(table) << c.name;
            // The exact fault matters, not just the refusal: several images are wrong close to
            // more than one bound, and the comparison pins which check answers.
            EXPECT_EQ(table.error(), wp6_error(*c.fault)) << c.name;
        } else {
            EXPECT_TRUE(table) << c.name << ": " << table.error().message();
        }
    }
}

// An index offset below 16 in the header (older files hold 0) stands for
// the index right after the header, at 16; 16 itself is refused as any
// offset below 24 is, and so is a word below 16 with no index at 16.
TEST(ReadWp6Packets, AnOffsetBelowSixteenReadsTheIndexAtSixteen) {
    // Bytes 14 and 15 of the file header hold the index offset. The index itself stays at 16, so
    // only the way the word is read changes between cases.
    const auto with_word = [](Bytes image, std::uint16_t word) {
        set_u16le(&image[14], word);
        return image;
    };
    // A count of 1 at 16 ends at 30, so this image would be accepted with word 0. Overwriting the
    // first index byte leaves a low word with nothing valid to fall back on.
    Bytes no_index = with_word(test::wp6_raw_index(16, 1, {}, 30, 30), 0);
    no_index[16] = 5;
    struct Case {
        const char* name;
        Bytes image;
        std::optional<std::size_t> packets;  // none: refused as an invalid index
    };
    // With a count of 2 the index ends at 16 + 28 = 44, just where the 4-byte packet starts; it
    // ends at 48, the document offset.
    const std::vector<Case> cases = {
        {"word 0", with_word(test::wp6_raw_index(16, 1, {}, 30, 30), 0), 0},
        {"word 15, a packet after the index", with_word(test::wp6_raw_index(16, 2, {{4, 44}}, 48, 48), 15), 1},
        {"word 16", test::wp6_raw_index(16, 1, {}, 30, 30), std::nullopt},
        {"word 0, no index at 16", no_index, std::nullopt},
    };
    for (const auto& c : cases) {
        auto table = read(c.image);
        if (!c.packets) {
            ASSERT_FALSE(table) << c.name;
            EXPECT_EQ(table.error(), wp6_error(Wp6Fault::InvalidPrefixIndex)) << c.name;
            continue;
        }
        ASSERT_TRUE(table) << c.name << ": " << table.error().message();
        EXPECT_EQ(table->entries.size(), *c.packets) << c.name;
    }
}

TEST(ReadWp6Packets, TheLargestIndexIsRead) {
    // A count of 8192 covers the header slot and 8191 entries: 512 + 14 x 8192 = 115200. The
    // second image moves its end by 14 bytes as well, so the refusal comes from the count limit
    // and not from entries running into the area.
    const std::uint32_t end = 512 + 14 * 8192;
    EXPECT_EQ(read(test::wp6_raw_index(512, 8192, {}, end, end)).value().entries.size(), 8191u);
    const std::uint32_t over = 512 + 14 * 8193;
    EXPECT_EQ(read(test::wp6_raw_index(512, 8193, {}, over, over)).error(),
              wp6_error(Wp6Fault::PrefixIndexExceedsBounds));
}

TEST(ReadWp6Packets, KeepsEveryFieldAndACopyOfTheFile) {
    // Wp6Packet lists flags, type, data, use count and hidden count, while Wp6Resource puts the
    // data and counts before flags and type. The values differ from field to field in the first
    // packet, so a swap on reading would show.
    const std::vector<Wp6Packet> packets = {
        {0x09, 0x25, {1, 0, 2, 0, 0x58, 0x02}, 7, 3},
        {0x00, 0x31, {0xAB}, 0, 0},
    };
    const Bytes image = test::wp6_image(packets, test::ascii("x"));
    const WpFile file = parse_wp_file(image).value();
    const Wp6Resources table = read_wp6_packets(file).value();
    ASSERT_EQ(table.entries.size(), 2u);
    EXPECT_EQ(table.entries[0], (Wp6Resource{{1, 0, 2, 0, 0x58, 0x02}, 7, 3, 0x09, 0x25}));
    EXPECT_EQ(table.entries[1], (Wp6Resource{{0xAB}, 0, 0, 0x00, 0x31}));
    EXPECT_EQ(table.source, file);
    EXPECT_FALSE(table.changed);
    // PID 0 names no packet and PID 2 is the second entry, so find has to subtract one and refuse
    // both 0 and anything past the entry count.
    EXPECT_EQ(table.find(0), nullptr);
    EXPECT_EQ(table.find(2), &table.entries[1]);
    EXPECT_EQ(table.find(3), nullptr);
}

TEST(Wp6FontDescriptor, LayoutAndNameLimits) {
    EXPECT_EQ(wp6_font_descriptor("Courier", true).value(), test::wp6_descriptor_bytes("Courier", true));
    const Bytes helvetica = wp6_font_descriptor("Helvetica", false).value();
    // A descriptor is 26 bytes plus two for each character of the name: 44 for Helvetica, and 26 +
    // 14 = 40 for Courier.
    EXPECT_EQ(helvetica.size(), 26u + 2 * 9);
    EXPECT_EQ(helvetica, test::wp6_descriptor_bytes("Helvetica", false));
    EXPECT_TRUE(wp6_font_descriptor(std::string(28, 'A'), false));
    // The limits are 1 to 28 characters of printable ASCII: the empty name, 29 letters, a UTF-8
    // accent and a control character each fall just outside.
    for (const std::string& name :
         {std::string(), std::string(29, 'A'), std::string("Caf\xc3\xa9"), std::string("Tab\tName")}) {
        EXPECT_EQ(wp6_font_descriptor(name, false).error(), wp6_error(Wp6Fault::FontDescriptorName)) << name;
    }
}

TEST(DefaultWp6Resources, ThreePacketsAndTheSmallestFile) {
    Wp6Resources table = default_wp6_resources().value();
    // The default table has no source prefix to copy, so it must start out changed for
    // write_wp6_header to build one.
    EXPECT_TRUE(table.changed);
    EXPECT_FALSE(table.source);
    const auto expected = test::wp6_default_packets();
    ASSERT_EQ(table.entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(table.entries[i].flags, expected[i].flags) << i;
        EXPECT_EQ(table.entries[i].packet_type, expected[i].type) << i;
        EXPECT_EQ(table.entries[i].data, expected[i].data) << i;
    }
    EXPECT_EQ(table.entries[0].data.size(), 40u);

    // In front of an empty area: 526 + 3 x 14 bytes, then 40 + 6 + 40.
    const WpFile file = write_wp6_header(table, {}).value();
    EXPECT_EQ(file.document_offset, 654u);
    EXPECT_EQ(wp_file_bytes(file), test::wp6_image(expected, {}));
    // Each function naming PID 3 adds one to the style packet's count.
    const Bytes area = test::concat({test::wp6_prologue(), test::wp6_prologue()});
    const Bytes twice = wp_file_bytes(write_wp6_header(table, area).value());
    // Entries start at 526, after the 14-byte index header at 512, and the use count is 2 bytes
    // into each. The third entry is therefore read at 526 + 28 + 2. Its count is 2 and not 3: bit
    // 3 of its flags sets a minimum of 1 and does not add a use.
    EXPECT_EQ(get_u16le(&twice[526 + 28 + 2]), 2);
    EXPECT_EQ(get_u16le(&twice[526 + 2]), 1);
}

TEST(InternWp6Resource, EqualPacketsShareAPidAndChangeNothing) {
    const WpFile file = test::wp6_parsed({{0x00, 0x55, test::wp6_descriptor_bytes("Courier", true), 5}}, {});
    Wp6Resources table = read_wp6_packets(file).value();
    // A match needs equal flags, type and bytes. The use count of 5 is left alone, since raising
    // it here would make the table differ from its source and force a needless rebuild.
    EXPECT_EQ(intern_wp6_resource(table, 0x00, 0x55, test::wp6_descriptor_bytes("Courier", true)).value(), 1);
    EXPECT_FALSE(table.changed);
    EXPECT_EQ(table.entries[0].use_count, 5);
    // Other flags, type or bytes: a new entry used once.
    EXPECT_EQ(intern_wp6_resource(table, 0x01, 0x55, test::wp6_descriptor_bytes("Courier", true)).value(), 2);
    EXPECT_EQ(intern_wp6_resource(table, 0x00, 0x6F, {1}).value(), 3);
    EXPECT_EQ(intern_wp6_resource(table, 0x00, 0x6F, {2}).value(), 4);
    // The search covers entries added since reading as well, so repeated interning of one packet
    // does not grow the table.
    EXPECT_EQ(intern_wp6_resource(table, 0x00, 0x6F, {1}).value(), 3);
    EXPECT_TRUE(table.changed);
    EXPECT_EQ(table.entries[3], (Wp6Resource{{2}, 1, 0, 0x00, 0x6F}));
}

TEST(InternWp6Resource, BudgetsOfEntriesAndBytes) {
    Wp6Resources full;
    // Resized entries have zero flags and type and no data, so the empty packet asked for below
    // matches the first of them. The search has to come before the budget check, or a full table
    // could not reuse its own packets.
    full.entries.resize(8191);
    EXPECT_EQ(intern_wp6_resource(full, 0, 0x6F, {1}).error(), wp6_error(Wp6Fault::ResourceBudget));
    EXPECT_EQ(full.entries.size(), 8191u);
    // An equal packet is still found.
    EXPECT_EQ(intern_wp6_resource(full, 0, 0, {}).value(), 1);

    Wp6Resources heavy;
    // One byte under the limit: adding {1} brings the data to exactly 0xFFE0000 bytes, which is
    // accepted, and one byte more is refused with the table left at two entries.
    heavy.entries.push_back(Wp6Resource{Bytes(0xFFE'0000 - 1, 0), 1, 0, 0, 0x6F});
    EXPECT_EQ(intern_wp6_resource(heavy, 0, 0x6F, {1}).value(), 2);
    EXPECT_EQ(intern_wp6_resource(heavy, 0, 0x6F, {2}).error(), wp6_error(Wp6Fault::ResourceBudget));
    EXPECT_EQ(heavy.entries.size(), 2u);
}

TEST(WriteWp6Header, AnUnchangedTableKeepsTheSourcePrefix) {
    const std::vector<Wp6Packet> packets = {{0x00, 0x31, test::ascii("opaque"), 9, 4}};
    const Bytes image = test::wp6_image(packets, test::ascii("old"), 2);
    const WpFile file = parse_wp_file(image).value();

    // The use count of 9 and the unknown packet type survive because nothing is recounted or moved
    // when the table is unchanged and the area is the same.
    EXPECT_EQ(write_wp6_header(read_wp6_packets(file).value(), test::ascii("old")).value(), file);

    const WpFile changed = write_wp6_header(read_wp6_packets(file).value(), test::ascii("longer")).value();
    Bytes expected = test::wp6_image(packets, test::ascii("longer"), 2);
    EXPECT_EQ(wp_file_bytes(changed), expected);
    EXPECT_EQ(changed.replacement, test::ascii("longer"));

    WpFile cut = file;
    // The source bytes stop one short of the document offset. Keeping the prefix means copying
    // everything up to that offset, so the writer must check the length first and report both
    // numbers.
    cut.bytes.assign(file.bytes.begin(), file.bytes.begin() + (file.document_offset - 1));
    Wp6Resources table = read_wp6_packets(file).value();
    table.source = cut;
    EXPECT_EQ(write_wp6_header(table, {}).error(),
              WpFileError::invalid_document_offset(file.document_offset, file.document_offset - 1));
}

TEST(WriteWp6Header, ARebuildRecountsUses) {
    Wp6Resources table;
    table.changed = true;
    // The starting counts of 99 are wrong on purpose, so any that survive show a missed recount.
    // Bit 0 in the first entry's flags marks its data as a child list: a count word of 2, then
    // PIDs 3 and 0.
    table.entries = {
        {{0x02, 0x00, 0x03, 0x00, 0x00, 0x00}, 99, 7, 0x01, 0x40},  // names PID 3 and PID 0
        {{0xAA}, 99, 0, 0x08, 0x30},                                // bit 3: at least 1
        {{0xBB}, 99, 0, 0x00, 0x6F},
        {{0xCC}, 99, 0, 0x00, 0x55},  // named by nothing
    };
    // The function names PIDs 3, 1, 0, 4 and 4. PID 0 counts for nothing and a repeated PID counts
    // each time.
    const Bytes area = test::concat({test::ascii("a"), test::wp6_variable(0xD4, 0x1A, {}, {3, 1, 0, 4, 4})});
    const WpFile file = write_wp6_header(table, area).value();
    const Bytes bytes = wp_file_bytes(file);
    // Header constants and the index.
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 12), (Bytes{0x01, 0x0A, 0x02, 0x01}));
    EXPECT_EQ(get_u16le(&bytes[14]), 512);
    EXPECT_EQ(bytes[16], 5);
    // The count in the index is 5 for four entries, as the header slot is included.
    EXPECT_EQ(get_u16le(&bytes[514]), 5);
    EXPECT_EQ(get_u32le(&bytes[20]), bytes.size());
    // PID 1 is named once by the area. PID 2 is named nowhere and gets 1 from bit 3. PID 3 gets
    // one use from the child list and one from the area, and PID 4 gets two from the area.
    const std::uint16_t expected_uses[] = {1, 1, 2, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(get_u16le(&bytes[526 + 14 * i + 2]), expected_uses[i]) << i;
    }
    EXPECT_EQ(get_u16le(&bytes[526 + 4]), 7);  // hidden count kept
    // A rebuilt file carries the new area inside its bytes, right after the prefix, so a
    // replacement left set would stand for a second area.
    EXPECT_FALSE(file.replacement);
    EXPECT_TRUE(std::equal(area.begin(), area.end(), bytes.begin() + file.document_offset));
    // Read back: the same entries, with the new counts.
    const Wp6Resources again = read_wp6_packets(file).value();
    ASSERT_EQ(again.entries.size(), 4u);
    EXPECT_EQ(again.entries[2].data, Bytes{0xBB});
}

TEST(WriteWp6Header, RebuildFailures) {
    // These tables have no source, so the rule against moving unknown packets cannot hide the
    // fault each case is after.
    const auto with = [](std::vector<Wp6Resource> entries) {
        Wp6Resources table;
        table.changed = true;
        table.entries = std::move(entries);
        return table;
    };
    const Bytes names_pid_2 = test::wp6_variable(0xD0, 0, {}, {2});
    struct Case {
        const char* name;
        Wp6Resources table;
        Bytes area;
        Wp6Fault fault;
    };
    std::vector<Case> cases;
    cases.push_back({"child list without its count", with({{{0x01}, 0, 0, 0x01, 0x40}}), {}, Wp6Fault::TruncatedWord});
    // The count word promises two PIDs but only one follows, so the list would be read past the
    // end of its own packet.
    cases.push_back({"child list past its packet",
                     with({{{0x02, 0x00, 0x01, 0x00}, 0, 0, 0x01, 0x40}}),
                     {},
                     Wp6Fault::TruncatedWord});
    cases.push_back({"child PID past the table",
                     with({{{0x01, 0x00, 0x02, 0x00}, 0, 0, 0x01, 0x40}}),
                     {},
                     Wp6Fault::PidOutOfBounds});
    cases.push_back(
        {"area PID past the table", with({{{0x00}, 0, 0, 0, 0x55}}), names_pid_2, Wp6Fault::PidOutOfBounds});
    cases.push_back({"malformed area", with({}), {0xFF}, Wp6Fault::FfNotAFunction});
    // 65,535 children name PID 2; the area names it once more.
    Bytes children = {0xFF, 0xFF};
    for (int i = 0; i < 0xFFFF; ++i) children.insert(children.end(), {0x02, 0x00});
    cases.push_back({"use count past 65535", with({{children, 0, 0, 0x01, 0x40}, {{0}, 0, 0, 0, 0x6F}}), names_pid_2,
                     Wp6Fault::PidUseCountExceeded});
    for (auto& c : cases) {
        auto file = write_wp6_header(std::move(c.table), c.area);
        ASSERT_FALSE(file) << c.name;
        EXPECT_EQ(file.error(), wp6_error(c.fault)) << c.name;
    }
    // A PID equal to the entry count is legal.
    EXPECT_TRUE(write_wp6_header(with({{{0x01, 0x00, 0x01, 0x00}, 0, 0, 0x01, 0x40}}), {}));
}

TEST(WriteWp6Header, UnknownPacketsOfAFileAreNeverMoved) {
    const WpFile file = test::wp6_parsed({{0x00, 0x31, {1, 2, 3}}, {0x00, 0x2A, test::ascii("VT6O\x01")}}, {});
    Wp6Resources table = read_wp6_packets(file).value();
    // Setting the flag by hand forces a rebuild although no entry differs; without it the source
    // prefix would be kept and nothing would need to move.
    table.changed = true;
    EXPECT_EQ(write_wp6_header(table, {}).error(), wp6_error(Wp6Fault::CannotRelocateResources));
    // The program's own packet types move; so does anything in a table
    // that came from no file.
    table.entries.erase(table.entries.begin());
    EXPECT_TRUE(write_wp6_header(table, {}));
    // The packet type stays 0x2A and only the opening bytes change, so the type alone does not
    // make a packet movable; its data has to be recognised too.
    table.entries[0].data = test::ascii("VT6X\x01");
    EXPECT_EQ(write_wp6_header(table, {}).error(), wp6_error(Wp6Fault::CannotRelocateResources));
    // Without a source the entries have no old positions to keep, so the same unrecognised packet
    // can now be written.
    table.source.reset();
    EXPECT_TRUE(write_wp6_header(table, {}));
}

}  // namespace
}  // namespace vt
