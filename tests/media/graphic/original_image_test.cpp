/*
 * Checks OriginalImage, which holds a file's bytes, a key made from their fingerprint and a
 * display size, and gives WPG 1 and WPG 2 renditions on request. Each format has a cell that is
 * filled once, by a conversion, by its failure or by a ready-made rendition that is offered first.
 * Copies share their cells until one of them gets a different display size. Several tests compare
 * buffer addresses and not just contents, which tells a shared result from an equal one made
 * again.
 */
#include "media/graphic/originals/original_image.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "image_fixtures.hpp"
#include "media/graphic/image_import.hpp"
#include "media/graphic/originals/fingerprint.hpp"
#include "media/graphic/wpg1/wpg1_reader.hpp"
#include "media/graphic/wpg1/wpg1_writer.hpp"
#include "media/graphic/wpg2/wpg2_writer.hpp"

namespace vt {
namespace {

// Each call makes a new buffer, so equal contents from two calls still have different addresses.
SharedBytes shared(const Bytes& bytes) { return std::make_shared<const Bytes>(bytes); }

Bytes text_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(FingerprintTest, PublishedValues) {
    EXPECT_EQ(fingerprint_hex(fingerprint_128({})), "6c62272e07bb014262b821756295c58d");
    EXPECT_EQ(fingerprint_hex(fingerprint_128(text_bytes("a"))), "d228cb696f1a8caf78912b704e4a8964");
    EXPECT_EQ(fingerprint_hex(fingerprint_128(text_bytes("foobar"))), "343e1662793c64bf6f0d3597ba446f18");
    // Stored least significant byte first, and read back.
    const Fingerprint128 value = fingerprint_128({});
    const auto stored = fingerprint_bytes(value);
    EXPECT_EQ(stored[0], 0x8D);
    EXPECT_EQ(stored[15], 0x6C);
    EXPECT_TRUE(fingerprint_from_bytes(stored) == value);
    // Leading zero digits are kept.
    EXPECT_EQ(fingerprint_hex(1), std::string(31, '0') + "1");
}

TEST(OriginalImageTest, KeyIsNulWpgAndThirtyTwoDigits) {
    const OriginalImage empty = new_original_image(shared({}), 0, 0);
    // The length 5 must be given, because the text starts with a NUL and would otherwise be taken
    // as empty.
    const std::string expected = std::string("\0wpg:", 5) + "6c62272e07bb014262b821756295c58d";
    EXPECT_EQ(empty.key(), expected);
    EXPECT_EQ(empty.key().size(), 37u);
    EXPECT_EQ(empty.key()[0], '\0');
    EXPECT_EQ(empty.key_digits(), "6c62272e07bb014262b821756295c58d");
    // A display side of 0 is raised to 1.
    EXPECT_EQ(empty.display_width(), 1);
    EXPECT_EQ(empty.display_height(), 1);

    const OriginalImage a = new_original_image(shared(text_bytes("a")), 5, 6);
    const OriginalImage b = new_original_image(shared(text_bytes("a")), 5, 6);
    EXPECT_EQ(a.key(), b.key());
    EXPECT_EQ(a, b);
    EXPECT_NE(a.key(), empty.key());
    EXPECT_EQ(a.key().substr(5), "d228cb696f1a8caf78912b704e4a8964");
}

Bytes checker_rgb(std::uint32_t w, std::uint32_t h) {
    Bytes out;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            // Red alternates while green and blue follow x and y, so in the small pictures no two
            // pixels are equal and a swapped or shifted one shows. From x = 26 the product wraps
            // (260 becomes 4), which does no harm in the 64 x 64 picture.
            const std::uint8_t v = ((x + y) % 2) ? 200 : 30;
            out.insert(out.end(), {v, static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 10)});
        }
    return out;
}

TEST(OriginalImageTest, WpgFilesAreTheirOwnRenditions) {
    const Bytes pixels = checker_rgb(4, 3);
    // 50 x 38 is what the import derives from 4 x 3 pixels (50 and 37.5, rounded up). With any
    // other size here, the WPG 1 file made from the imported WPG 2 file could not equal this one
    // byte for byte.
    auto wpg1 = encode_wpg1(pixels, 4, 3, 50, 38);
    auto wpg2 = encode_wpg2(pixels, 4, 3, 50, 38);
    ASSERT_TRUE(wpg1 && wpg2);

    auto one = import_image(*wpg1);
    ASSERT_TRUE(one.has_value());
    auto one_wpg1 = original_wpg1_bytes(*one);
    ASSERT_TRUE(one_wpg1.has_value());
    EXPECT_EQ(one_wpg1->get(), one->bytes().get());  // the very same bytes
    auto one_wpg2 = original_wpg2_bytes(*one);
    ASSERT_TRUE(one_wpg2.has_value());
    // The first star opens the result and the second the shared buffer. The same decode_wpg reads
    // both versions.
    auto back2 = decode_wpg(**one_wpg2);
    ASSERT_TRUE(back2.has_value());
    EXPECT_EQ(back2->pixels, pixels);

    auto two = import_image(*wpg2);
    ASSERT_TRUE(two.has_value());
    auto two_wpg2 = original_wpg2_bytes(*two);
    ASSERT_TRUE(two_wpg2.has_value());
    EXPECT_EQ(two_wpg2->get(), two->bytes().get());
    auto two_wpg1 = original_wpg1_bytes(*two);
    ASSERT_TRUE(two_wpg1.has_value());
    EXPECT_EQ(**two_wpg1, *wpg1);  // same pixels, same display size: the same file
}

TEST(OriginalImageTest, PngRenditionsCarryTheFlattenedPixels) {
    const Bytes rgba = {255, 0, 0, 255, 0, 0, 0, 0};
    auto image = import_image(test::make_rgba_png(2, 1, rgba));
    ASSERT_TRUE(image.has_value());
    auto decoded = decode_image_rgba(*image);
    ASSERT_TRUE(decoded.has_value());
    // The transparent second pixel becomes white. WPG renditions hold plain RGB, so they are
    // compared with these flattened pixels and not with the RGBA input.
    EXPECT_EQ(decoded->pixels, Bytes({255, 0, 0, 255, 255, 255}));
    auto wpg1 = original_wpg1_bytes(*image);
    ASSERT_TRUE(wpg1.has_value());
    auto back = decode_wpg(**wpg1);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pixels, decoded->pixels);
    // The display size goes into the start record.
    EXPECT_EQ(Bytes((*wpg1)->begin() + 20, (*wpg1)->begin() + 24), Bytes({25, 0, 13, 0}));
}

TEST(OriginalImageTest, RenditionsAreComputedOnceAcrossThreadsAndCopies) {
    auto imported = import_image(test::make_rgb_png(64, 64, checker_rgb(64, 64)));
    ASSERT_TRUE(imported.has_value());
    const OriginalImage original = *imported;
    constexpr int kThreads = 8;
    // Sized before the threads start, so the vectors never reallocate; each thread writes only its
    // own element and needs no lock. The addresses stay valid after the threads end because the
    // cells shared with the original keep the buffers alive.
    std::vector<const Bytes*> wpg1(kThreads), wpg2(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The capture is by value: each thread works on its own copy, and only the shared cells
        // can make the results agree.
        threads.emplace_back([copy = original, t, &wpg1, &wpg2] {
            auto one = original_wpg1_bytes(copy);
            auto two = original_wpg2_bytes(copy);
            wpg1[static_cast<std::size_t>(t)] = one ? one->get() : nullptr;
            wpg2[static_cast<std::size_t>(t)] = two ? two->get() : nullptr;
        });
    }
    for (auto& thread : threads) thread.join();
    // One distinct address means one shared rendition, but eight failures would also give a single
    // null, so the null checks below are needed too.
    EXPECT_EQ(std::set<const Bytes*>(wpg1.begin(), wpg1.end()).size(), 1u);
    EXPECT_EQ(std::set<const Bytes*>(wpg2.begin(), wpg2.end()).size(), 1u);
    EXPECT_NE(wpg1[0], nullptr);
    EXPECT_NE(wpg2[0], nullptr);
    // Later copies see the same renditions, and a ready-made one is refused.
    OriginalImage later = original;
    EXPECT_EQ(original_wpg1_bytes(later)->get(), wpg1[0]);
    EXPECT_FALSE(later.offer_wpg1_rendition(shared({1, 2, 3})));
    EXPECT_EQ(original_wpg1_bytes(original)->get(), wpg1[0]);
}

TEST(OriginalImageTest, ACopyResizedOnThePageGetsItsOwnRenditions) {
    auto imported = import_image(test::make_rgb_png(2, 2, checker_rgb(2, 2)));
    ASSERT_TRUE(imported.has_value());
    const OriginalImage original = *imported;
    auto first = original_wpg1_bytes(original);
    auto first2 = original_wpg2_bytes(original);
    ASSERT_TRUE(first && first2);
    // The start records carry 25 x 25 (a 2-pixel side is 25 units).
    EXPECT_EQ(Bytes((*first)->begin() + 20, (*first)->begin() + 24), Bytes({25, 0, 25, 0}));

    OriginalImage resized = original;
    // 300 is 0x012C, stored as 2C 01, and the height 0 is raised to 1. The new size goes into the
    // start record, so this copy can no longer use the renditions made for 25 x 25.
    resized.set_display_size(300, 0);
    auto wpg1 = original_wpg1_bytes(resized);
    auto wpg2 = original_wpg2_bytes(resized);
    ASSERT_TRUE(wpg1 && wpg2);
    EXPECT_EQ(Bytes((*wpg1)->begin() + 20, (*wpg1)->begin() + 24), Bytes({0x2C, 0x01, 1, 0}));
    // WPG 2: W and H at offsets 39 and 41 of the start record's content.
    EXPECT_EQ(Bytes((*wpg2)->begin() + 39, (*wpg2)->begin() + 43), Bytes({0x2C, 0x01, 1, 0}));
    // The other copies keep theirs; setting the same size again keeps the cells.
    EXPECT_EQ(original_wpg1_bytes(original)->get(), first->get());
    // The height already became 1 above, so this call changes nothing and the rendition must be
    // the same buffer.
    resized.set_display_size(300, 1);
    EXPECT_EQ(original_wpg1_bytes(resized)->get(), wpg1->get());
}

TEST(OriginalImageTest, AFailedConversionKeepsItsMessage) {
    // Bytes that never went through import: the conversion fails.
    const OriginalImage image = new_original_image(shared(text_bytes("not a picture")), 100, 100);
    const OriginalImage copy = image;
    // The first round fills the cell with the failure; the copy and then the image again must
    // report the same kind and text from it.
    for (const OriginalImage* which : {&image, &copy, &image}) {
        auto result = original_wpg1_bytes(*which);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind, IoErrorKind::Other);
        EXPECT_EQ(result.error().message, "Image import supports PNG, JPEG, and bitmap WPG 1");
    }
    // The cell is filled: a ready-made rendition no longer goes in.
    EXPECT_FALSE(copy.offer_wpg1_rendition(shared({1})));
    // WPG 2 has its own cell, still empty.
    EXPECT_TRUE(copy.offer_wpg2_rendition(shared({2})));
    // The rendition was offered through the copy and is read through the image, so the shared cell
    // works in both directions.
    EXPECT_EQ(**original_wpg2_bytes(image), Bytes({2}));
}

TEST(OriginalImageTest, ReadyMadeRenditionIsUsedAsGiven) {
    auto image = import_image(test::make_rgb_png(2, 2, checker_rgb(2, 2)));
    ASSERT_TRUE(image.has_value());
    // These four bytes are no complete WPG file; getting the same buffer back shows that an
    // offered rendition is neither parsed nor converted.
    const SharedBytes native = shared({0xFF, 0x57, 0x50, 0x43});
    EXPECT_TRUE(image->offer_wpg1_rendition(native));
    // The first offer wins, and a second one is refused without replacing it.
    EXPECT_FALSE(image->offer_wpg1_rendition(shared({})));
    EXPECT_EQ(original_wpg1_bytes(*image)->get(), native.get());
}

TEST(OriginalImageTest, OversizedPicturesFailTheWpg2Budget) {
    // 2896 x 2896 fits the import limits but not WPG 2's budget.
    test::PngSpec spec;
    spec.width = 2896;
    spec.height = 2896;
    spec.colour_type = 0;
    spec.bit_depth = 1;
    // A row of 2896 one-bit pixels takes 362 bytes. 2896 * 2896 is 8386816, just under the 8388608
    // pixels that the import allows.
    spec.rows = Bytes(362u * 2896u, 0x0F);
    auto image = import_image(test::make_png(spec));
    ASSERT_TRUE(image.has_value()) << image.error().message;
    auto wpg2 = original_wpg2_bytes(*image);
    ASSERT_FALSE(wpg2.has_value());
    EXPECT_EQ(wpg2.error().kind, IoErrorKind::Other);
    EXPECT_EQ(wpg2.error().message, "WPG2 bitmap exceeds the native image budget");
}

}  // namespace
}  // namespace vt
