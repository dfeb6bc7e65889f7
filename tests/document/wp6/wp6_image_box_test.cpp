// Pictures in WP 6.0 graphics boxes: the packets and the function written
// for a picture, what the reader recognises, and what it leaves alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/wp5/file/blank_file.hpp"
#include "document/wp6/boxes/wp6_image_box.hpp"
#include "document/wp6/wp6_function.hpp"
#include "document/wp6/write_wp6_document.hpp"
#include "support/test_support.hpp"
#include "wp6_fixture.hpp"

namespace vt {
namespace {

Bytes wpg2_bytes() { return test::read_file(test::data_path("corpus/input.wpg")); }

// The picture shares ownership of a heap copy of the bytes, so a test may change its own buffer
// afterwards. The width and height are the display size and are not read from the image.
OriginalImage picture(const Bytes& bytes, std::uint16_t width, std::uint16_t height) {
    return new_original_image(std::make_shared<const Bytes>(bytes), width, height);
}

// The box style of the format's table, section by section.
Bytes spec_style(std::uint16_t w, std::uint16_t h) {
    const auto u16 = [](std::uint16_t v) { return test::u16_bytes(v); };
    // Section 3 repeats the display size given in section 2. It has 41 bytes here and the loop
    // adds five groups of 4, which makes 61.
    Bytes section3 = test::concat({Bytes{0x00, 0x03, 0x0A}, u16(56), Bytes{0x00}, u16(w), u16(h),
                                   Bytes{0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00}, Bytes(12, 0),
                                   Bytes{0x7F}, Bytes(8, 0), Bytes{0x00}});
    for (int i = 0; i < 5; ++i) section3.insert(section3.end(), {0x00, 0x00, 0xFF, 0xFF});
    const std::vector<Bytes> sections = {
        Bytes(4, 0),
        Bytes(1, 0),
        test::concat(
            {Bytes{0x00, 0x22, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}, u16(w), Bytes{0x00}, u16(h)}),
        section3,
        Bytes(7, 0),
        Bytes{0x00, 0x02, 0x00, 0x00, 0x00},
        Bytes{0x00, 0x02, 0x00, 0x00, 0x00},
        Bytes{0x00, 0x06},
        Bytes{0x00, 0x00},
    };
    // The second word is the length of all that follows: 103 bytes in the nine sections plus a
    // 2-byte length for each, 121. With these two words the packet has 125 bytes.
    Bytes out = test::concat({u16(0), u16(121)});
    for (const Bytes& s : sections) out = test::concat({out, u16(static_cast<std::uint16_t>(s.size())), s});
    return out;
}

// The result has 36 bytes, which the tests below change by index: 14 zeros, 16 fixed bytes at 14
// to 29, the width at 30, the height at 32 and two zero bytes at 34.
Bytes spec_box_data(std::uint16_t w, std::uint16_t h) {
    return test::concat(
        {Bytes(14, 0),
         Bytes{0x14, 0x00, 0x10, 0x00, 0x00, 0x20, 0x0C, 0x00, 0x00, 0x20, 0x08, 0x00, 0x00, 0xC0, 0x01, 0x01},
         test::u16_bytes(w), test::u16_bytes(h), Bytes{0x00, 0x00}});
}

TEST(Wp6ImageBox, WritesThreePacketsAndTheBoxFunction) {
    const Bytes wpg2 = wpg2_bytes();
    // The default table fills PIDs 1 to 3. PIDs count from 1, so the new packets at indices 3, 4
    // and 5 are PIDs 4, 5 and 6.
    Wp6Resources table = default_wp6_resources().value();
    const Bytes box = write_wp6_image_box(picture(wpg2, 2400, 1800), table).value();

    ASSERT_EQ(table.entries.size(), 6u);
    EXPECT_EQ(table.entries[3], (Wp6Resource{wpg2, 1, 0, 0x00, 0x6F}));
    // Bytes 2 and 3 hold PID 4, the image data packet just before. The name follows with two bytes
    // per character and ends in a zero word.
    Bytes reference = {0x01, 0x00, 0x04, 0x00, 0x01, 0x00};
    for (char c : std::string_view("IMAGE.WPG")) reference.insert(reference.end(), {static_cast<std::uint8_t>(c), 0});
    reference.insert(reference.end(), {0x00, 0x00});
    EXPECT_EQ(table.entries[4], (Wp6Resource{reference, 1, 0, 0x01, 0x40}));
    EXPECT_EQ(table.entries[5], (Wp6Resource{spec_style(2400, 1800), 1, 0, 0x01, 0x41}));
    EXPECT_EQ(table.entries[5].data.size(), 125u);

    // The function names the style (6) first and the reference (5) second; the image data is
    // reached through the reference. Its 51 bytes are 5 + 1 + 4 + 2 + 36 + 3.
    EXPECT_EQ(box, test::wp6_variable(0xDF, 0x00, spec_box_data(2400, 1800), {6, 5}));
    EXPECT_EQ(box.size(), 51u);

    // Read back: the WPG 2 data at the display size; written again, the
    // same bytes and packets.
    const auto item = scan_wp6_functions(box).value();
    const auto read = read_wp6_image_box(item.pids, item.data, table);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read->bytes(), wpg2);
    EXPECT_EQ(read->display_width(), 2400);
    EXPECT_EQ(read->display_height(), 1800);
    EXPECT_EQ(write_wp6_image_box(*read, table).value(), box);
    EXPECT_EQ(table.entries.size(), 6u);
}

TEST(Wp6ImageBox, EqualPicturesSharePackets) {
    const Bytes wpg2 = wpg2_bytes();
    // The table starts empty, so the new PIDs start at 1. Equal function bytes from the second
    // call mean that it found the same three packets again.
    Wp6Resources table;
    const Bytes first = write_wp6_image_box(picture(wpg2, 1200, 1200), table).value();
    EXPECT_EQ(write_wp6_image_box(picture(wpg2, 1200, 1200), table).value(), first);
    EXPECT_EQ(table.entries.size(), 3u);
    // Another size shares the image data and its reference.
    const Bytes larger = write_wp6_image_box(picture(wpg2, 2400, 2400), table).value();
    EXPECT_NE(larger, first);
    // Of the three packets only the style holds the display size, so a single packet of type 0x41
    // is added.
    ASSERT_EQ(table.entries.size(), 4u);
    EXPECT_EQ(table.entries[3].packet_type, 0x41);
}

TEST(Wp6ImageBox, APictureWithoutAWpg2FormFails) {
    Wp6Resources table;
    auto box = write_wp6_image_box(picture(test::ascii("not an image"), 100, 100), table);
    ASSERT_FALSE(box);
    EXPECT_EQ(box.error().message(), "cannot convert image to 24-bit WPG2");
}

TEST(Wp6ImageBox, ImageDataTheReaderWouldRefuseIsNotWritten) {
    // WPG 2 data of 16 MiB is the most a box reads back as a picture.
    Bytes largest = wpg2_bytes();
    // Zeros added at the end leave the start of the file intact, so the writer still takes it as
    // WPG 2 while the length reaches the limit exactly.
    largest.resize(0x100'0000, 0);
    Wp6Resources table;
    const Bytes box = write_wp6_image_box(picture(largest, 100, 100), table).value();
    const auto item = scan_wp6_functions(box).value();
    EXPECT_TRUE(read_wp6_image_box(item.pids, item.data, table));

    largest.push_back(0);
    auto refused = write_wp6_image_box(picture(largest, 100, 100), table);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "WP 6.0 image data exceeds 16 MiB");
    // The document writer passes the failure on with the index of the element in front, so the
    // save fails as a whole and the picture is not silently dropped.
    Document d;
    d.elements.push_back(Element(graphic_kind(picture(largest, 100, 100))));
    EXPECT_EQ(write_wp6_document(d, blank_ru51_file(), SavePolicy::UnicodeAndOriginals).error().message(),
              "WP 6.0 conversion at element 0: WP 6.0 image data exceeds 16 MiB");
}

TEST(Wp6ImageBox, OnlyTheProgramsStyleIsRecognised) {
    // PIDs: 1 image data, 2 reference, 3 style.
    const auto table_with = [](const std::function<void(std::vector<Wp6Resource>&)>& change) {
        // A new table for each call keeps one case's change out of the next. The image packet is
        // sixteen 0x11 bytes and the name is all zeros, so the picture found below shows that the
        // reader asks for neither a WPG 2 signature nor a name.
        Wp6Resources table;
        table.entries = {
            {Bytes(16, 0x11), 1, 0, 0x00, 0x6F},
            {test::concat({Bytes{0x01, 0x00, 0x01, 0x00, 0x01, 0x00}, Bytes(20, 0)}), 1, 0, 0x01, 0x40},
            {spec_style(100, 200), 1, 0, 0x01, 0x41},
        };
        change(table.entries);
        return table;
    };
    const auto none = [](std::vector<Wp6Resource>&) {};
    const std::vector<std::uint16_t> pids = {3, 2};
    const Bytes data = spec_box_data(100, 200);

    const auto found = read_wp6_image_box(pids, data, table_with(none));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->display_width(), 100);
    EXPECT_EQ(found->display_height(), 200);
    // Box bytes 30..33 are not looked at: the size comes from the style.
    Bytes other_size = data;
    // Byte 30 is the low byte of the width and byte 33 the high byte of the height.
    other_size[30] = 0x77;
    other_size[33] = 0x77;
    const auto from_style = read_wp6_image_box(pids, other_size, table_with(none));
    ASSERT_TRUE(from_style);
    EXPECT_EQ(from_style->display_width(), 100);

    // Each case starts from the accepted picture and alters one input: the PIDs, the box data or
    // the packet table.
    struct Case {
        const char* name;
        std::vector<std::uint16_t> pids;
        Bytes data;
        std::function<void(std::vector<Wp6Resource>&)> change;
    };
    Bytes nonzero_head = data;
    nonzero_head[0] = 1;
    Bytes other_fixed = data;
    other_fixed[26] = 0x01;
    Bytes nonzero_tail = data;
    nonzero_tail[35] = 1;
    const std::vector<Case> cases = {
        {"one PID", {3}, data, none},
        {"three PIDs", {3, 2, 1}, data, none},
        {"35 bytes of data", pids, Bytes(data.begin(), data.end() - 1), none},
        {"non-zero leading byte", pids, nonzero_head, none},
        {"other fixed bytes", pids, other_fixed, none},
        {"non-zero last bytes", pids, nonzero_tail, none},
        {"null style PID", {0, 2}, data, none},
        {"style PID past the table", {4, 2}, data, none},
        {"style of another type", pids, data, [](auto& e) { e[2].packet_type = 0x42; }},
        {"style with child PIDs", pids, data, [](auto& e) { e[2].data[0] = 1; }},
        {"style under 40 bytes", pids, data, [](auto& e) { e[2].data.resize(39); }},
        {"a tenth section", pids, data,
         [](auto& e) {
             // The three bytes form a complete section: a length of 1 and one byte of content.
             e[2].data.insert(e[2].data.end(), {0x01, 0x00, 0x00});
         }},
        {"a section running past the end", pids, data, [](auto& e) { e[2].data.push_back(0x05); }},
        {"section 2 of 17 bytes", pids, data,
         [](auto& e) {
             // Byte 13 is the low byte of section 2's length, after 4 bytes for the two leading
             // words, 6 for section 0 and 3 for section 1. The byte added at 31, the old end of
             // the section, keeps the later sections aligned with their lengths.
             e[2].data[13] = 17;
             e[2].data.insert(e[2].data.begin() + 31, 0x00);
         }},
        {"section 2 of another kind", pids, data, [](auto& e) { e[2].data[16] = 0x23; }},
        {"section 3 of another kind", pids, data, [](auto& e) { e[2].data[34] = 0x04; }},
        {"null reference PID", {3, 0}, data, none},
        {"reference of another type", pids, data, [](auto& e) { e[1].packet_type = 0x41; }},
        {"reference under 8 bytes", pids, data, [](auto& e) { e[1].data.resize(7); }},
        {"reference with two children", pids, data, [](auto& e) { e[1].data[0] = 2; }},
        {"reference word 4 not 1", pids, data, [](auto& e) { e[1].data[4] = 2; }},
        {"reference naming PID 0", pids, data, [](auto& e) { e[1].data[2] = 0; }},
        {"reference naming a style", pids, data, [](auto& e) { e[1].data[2] = 3; }},
        {"image data above 16 MiB", pids, data, [](auto& e) { e[0].data.resize(0x100'0001); }},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(read_wp6_image_box(c.pids, c.data, table_with(c.change))) << c.name;
    }
    // 16 MiB exactly is accepted.
    EXPECT_TRUE(read_wp6_image_box(pids, data, table_with([](auto& e) { e[0].data.resize(0x100'0000); })));
}

}  // namespace
}  // namespace vt
