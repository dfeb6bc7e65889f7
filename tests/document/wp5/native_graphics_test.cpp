#include <gtest/gtest.h>

#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/native_graphics/native_graphics.hpp"
#include "document/wp5/prefix/rewrite_prefix.hpp"
#include "wp5_fixture.hpp"

namespace vt {

static void PrintTo(const IoError& e, std::ostream* os) { *os << e.message; }

namespace {

using test::put_block;
using test::put_entry;
using test::wp_file_image;

NativePicture picture(Bytes b) { return std::make_shared<const Bytes>(std::move(b)); }

// A file whose only packet is type 8 at offset 66 holding `packet`, followed
// by `tail` before the document area.
WpFile graphics_file(const Bytes& packet, std::size_t tail = 0) {
    Bytes b = wp_file_image(66, 0);
    put_block(b, 16, 2, 20, 0);
    put_entry(b, 26, 8, 2, 66);
    b.insert(b.end(), packet.begin(), packet.end());
    b.resize(b.size() + tail, 0xEE);
    set_u32le(&b[4], static_cast<std::uint32_t>(b.size()));
    b.push_back(0x41);  // one character of document area
    return parse_wp_file(std::move(b)).value();
}

std::vector<Bytes> contents(const std::vector<NativePicture>& pictures) {
    std::vector<Bytes> out;
    for (const auto& p : pictures) out.push_back(*p);
    return out;
}

TEST(NativeGraphics, FilesWithoutPictures) {
    EXPECT_TRUE(read_native_graphics(blank_ru51_file()).value().empty());
    Bytes b = wp_file_image(80, 80);
    put_block(b, 16, 2, 20, 0);
    put_entry(b, 26, 3, 4, 66);
    EXPECT_TRUE(read_native_graphics(parse_wp_file(b).value()).value().empty());
}

TEST(NativeGraphics, ReadsPicturesUpToTheDocumentArea) {
    const Bytes packet = {3, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xA1, 0xA2, 0xC1};
    const WpFile file = graphics_file(packet, 5);
    auto pictures = read_native_graphics(file);
    ASSERT_TRUE(pictures) << pictures.error().message;
    EXPECT_EQ(contents(*pictures), (std::vector<Bytes>{{0xA1, 0xA2}, {}, {0xC1}}));
}

TEST(NativeGraphics, OnlyTheFirstGraphicsEntryCounts) {
    Bytes b = wp_file_image(66, 0);
    put_block(b, 16, 3, 30, 0);
    put_entry(b, 26, 8, 2, 66);
    put_entry(b, 36, 8, 2, 74);
    b.insert(b.end(), {1, 0, 2, 0, 0, 0, 0x11, 0x22, /* second packet */ 1, 0, 1, 0, 0, 0, 0x33});
    set_u32le(&b[4], static_cast<std::uint32_t>(b.size()));
    auto pictures = read_native_graphics(parse_wp_file(b).value());
    ASSERT_TRUE(pictures);
    // The first packet runs up to the document area, so its one picture is
    // read from its own bytes and the rest is ignored.
    EXPECT_EQ(contents(*pictures), (std::vector<Bytes>{{0x11, 0x22}}));
}

TEST(NativeGraphics, ReadRefusals) {
    struct Case {
        const char* name;
        WpFile file;
        std::string text;
    };
    Bytes too_many = {0x01, 0x08};  // 2049
    too_many.resize(2 + 4 * 2049, 0);
    Bytes big = {1, 0};
    put_u32le(big, (16u << 20) + 1);
    Bytes cut_table = {3, 0, 1, 0};
    Bytes short_data = {2, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0xAA, 0xBB, 0xCC};
    std::vector<Case> cases = {
        {"document offset before the packet",
         [] {
             WpFile f = graphics_file({0, 0});
             f.document_offset = 60;  // a value built by hand; the walk never lists this
             return f;
         }(),
         "Invalid graphic prefix"},
        {"document offset past the end",
         [] {
             WpFile f = graphics_file({0, 0});
             f.document_offset = static_cast<std::uint32_t>(f.bytes.size() + 1);
             return f;
         }(),
         "Invalid graphic prefix"},
        {"one byte of packet",
         [] {
             Bytes b = wp_file_image(66, 67);
             put_block(b, 16, 2, 20, 0);
             put_entry(b, 26, 8, 1, 66);
             b.push_back(0x01);
             return parse_wp_file(b).value();
         }(),
         "Truncated WPG"},
        {"2049 pictures", graphics_file(too_many), "Too many native graphics"},
        {"cut inside the size table", graphics_file(cut_table), "Truncated graphic index"},
        {"picture above 16 MiB", graphics_file(big), "Native graphics exceed resource budget"},
        {"sizes beyond the packet", graphics_file(short_data), "Truncated native graphic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = read_native_graphics(c.file);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), IoError::invalid_data(c.text));
    }
}

TEST(NativeGraphics, WriteThenRead) {
    std::vector<NativePicture> pictures = {picture({1, 2, 3}), picture({}), picture(Bytes(300, 0x7A))};
    auto packet = write_native_graphics(pictures);
    ASSERT_TRUE(packet);
    EXPECT_EQ(Bytes(packet->begin(), packet->begin() + 14), (Bytes{3, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0x2C, 1, 0, 0}));
    auto back = read_native_graphics(graphics_file(*packet));
    ASSERT_TRUE(back);
    EXPECT_EQ(contents(*back), contents(pictures));
    EXPECT_EQ(write_native_graphics({}).value(), (Bytes{0, 0}));
}

TEST(NativeGraphics, MostPicturesWrittenAndRead) {
    std::vector<NativePicture> pictures;
    for (int i = 0; i < 2048; ++i) pictures.push_back(picture({static_cast<std::uint8_t>(i), 0x5A}));
    auto packet = write_native_graphics(pictures);
    ASSERT_TRUE(packet);
    auto back = read_native_graphics(graphics_file(*packet));
    ASSERT_TRUE(back);
    EXPECT_EQ(contents(*back), contents(pictures));
    pictures.push_back(picture({}));
    EXPECT_EQ(write_native_graphics(pictures).error(), IoError::invalid_data("Native graphics exceed resource budget"));
}

// The writer refuses exactly what the reader refuses: a list whose pictures
// add up to 128 MiB but whose table pushes the packet past it used to be
// written, and the file then seemed to have no pictures.
TEST(NativeGraphics, WriterUsesTheReadersBound) {
    const auto budget = IoError::invalid_data("Native graphics exceed resource budget");
    const NativePicture full = picture(Bytes(16u << 20, 0x11));
    std::vector<NativePicture> eight(8, full);
    EXPECT_EQ(write_native_graphics(eight).error(), budget);

    const NativePicture over = picture(Bytes((16u << 20) + 1, 0x22));
    EXPECT_EQ(write_native_graphics({over}).error(), budget) << "a picture the reader would refuse";

    // The largest list: 2 + 4 × 8 table bytes and pictures of exactly 128 MiB
    // in all, read back whole.
    std::vector<NativePicture> largest(7, full);
    largest.push_back(picture(Bytes((16u << 20) - 34, 0x33)));
    auto packet = write_native_graphics(largest);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->size(), 128u << 20);
    // One picture of exactly 16 MiB is accepted by the reader too.
    {
        auto back = read_native_graphics(graphics_file(*packet));
        ASSERT_TRUE(back) << back.error().message;
        ASSERT_EQ(back->size(), 8u);
        EXPECT_EQ(*(*back)[0], *full);
        EXPECT_EQ((*back)[7]->size(), (16u << 20) - 34);
    }
    // One byte more in the last picture passes the budget for the reader too.
    largest.clear();
    set_u32le(&(*packet)[2 + 4 * 7], (16u << 20) - 33);
    packet->push_back(0x33);
    auto refused = read_native_graphics(graphics_file(*packet));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), budget);
}

TEST(NativeGraphics, PacketThroughThePrefixRewrite) {
    auto packet = write_native_graphics({picture({0xFF, 0x57, 0x50, 0x43}), picture({9})});
    ASSERT_TRUE(packet);
    auto file = rewrite_prefix(blank_ru51_file(), std::vector<PrefixPacket>{{8, *packet}}, {});
    ASSERT_TRUE(file);
    auto back = read_native_graphics(*file);
    ASSERT_TRUE(back);
    EXPECT_EQ(contents(*back), (std::vector<Bytes>{{0xFF, 0x57, 0x50, 0x43}, {9}}));
}

}  // namespace
}  // namespace vt
