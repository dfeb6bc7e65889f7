// The image loader: what it refuses before reading, the bound on what it
// reads, its descriptors, and a FIFO that must not hold it up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "editor/workers/image_importer.hpp"
#include "media/graphic/png_encoder.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

// Twelve bytes make 2 x 2 pixels of 3 channels: red, green, blue and white.
Bytes small_png() {
    const Bytes pixels{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    return encode_rgb_png(pixels, 2, 2);
}

// A loaded picture yields the placeholder text instead of throwing bad_variant_access, so the
// value can be compared and streamed whichever alternative the variant holds.
std::string error_of(const std::variant<OriginalImage, std::string>& outcome) {
    const auto* error = std::get_if<std::string>(&outcome);
    return error != nullptr ? *error : std::string("(a picture)");
}

// The iterator itself holds a descriptor on /proc/self/fd while it counts, so the result is one
// too high. Only the difference between two calls means anything.
std::size_t open_descriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST(ImageLoader, RefusesAndReadsByTheRules) {
    TempDir dir;
    write_file(dir.file("picture.png"), small_png());
    write_file(dir.file("exact.bin"), Bytes(kImageFileLimit, 0x41));
    write_file(dir.file("over.bin"), Bytes(kImageFileLimit + 1, 0x41));
    std::filesystem::create_directory(dir.file("folder"));
    // The FIFO never gets a writer here. A plain blocking open for reading would wait for one, and
    // the test would hang.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);

    // The baseline is taken after the setup, so only descriptors left open by the loads below can
    // change the second count.
    const std::size_t before = open_descriptors();
    const auto picture = load_image_file(dir.file("picture.png"));
    ASSERT_TRUE(std::holds_alternative<OriginalImage>(picture)) << error_of(picture);
    EXPECT_EQ(*std::get<OriginalImage>(picture).bytes(), small_png());

    struct Case {
        const char* name;
        std::string error;
    };
    const std::vector<Case> cases{
        // Exactly 16 MiB is read and handed to the decoders, which refuse it.
        {"exact.bin", "(not the size refusal)"},
        {"over.bin", std::string(kImageFileRefusal)},
        {"folder", std::string(kImageFileRefusal)},
        {"fifo", std::string(kImageFileRefusal)},
        {"missing.png", "No such file or directory (os error 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = error_of(load_image_file(dir.file(c.name)));
        // The wording of the decoders' refusal is left open; the file must only get past both size
        // checks and still not become a picture. The error text in its table row is therefore
        // never compared.
        if (std::string_view(c.name) == "exact.bin") {
            EXPECT_NE(error, kImageFileRefusal);
            EXPECT_NE(error, kImageFileGrew);
            EXPECT_NE(error, "(a picture)");
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
    // Every path closed its descriptor.
    EXPECT_EQ(open_descriptors(), before);
}

TEST(ImageLoader, AFileThatGrewPastItsMetadataIsRefused) {
    TempDir dir;
    // The file really holds one byte more than the limit, while the size passed in below is 10.
    // The bound must therefore come from counting what arrives, not from the size given.
    write_file(dir.file("grown.bin"), Bytes(kImageFileLimit + 1, 0x41));
    const int fd = ::open(dir.file("grown.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The metadata said 10 bytes; more than 16 MiB arrived.
    const auto bytes = read_image_bytes(fd, 10);
    ::close(fd);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error(), kImageFileGrew);
}

TEST(ImageLoader, TheThreadAnswersAFifoAtOnceAndGoesOnServing) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    write_file(dir.file("picture.png"), small_png());
    auto [importer, ends] = make_image_importer();
    // The thread owns its ends of both queues, so they close when its main function returns. The
    // lambda is mutable because a const capture could not be moved out again.
    std::thread loader([moved = std::move(ends)]() mutable { image_loader_main(std::move(moved)); });

    ASSERT_EQ(importer.requests->try_send({7, std::filesystem::path(dir.file("fifo"))}), SendResult::Sent);
    auto first = importer.results->receive_for(std::chrono::seconds(20));
    ASSERT_EQ(first.status, ReceiveStatus::Received);
    // The reply carries the id of its request, which is how the caller pairs the two.
    EXPECT_EQ(first.value->id, 7u);
    EXPECT_EQ(error_of(first.value->outcome), kImageFileRefusal);

    // Bytes received from the terminal go through the same import.
    ASSERT_EQ(importer.requests->try_send({8, small_png()}), SendResult::Sent);
    auto second = importer.results->receive_for(std::chrono::seconds(20));
    ASSERT_EQ(second.status, ReceiveStatus::Received);
    EXPECT_EQ(second.value->id, 8u);
    EXPECT_TRUE(std::holds_alternative<OriginalImage>(second.value->outcome)) << error_of(second.value->outcome);

    // One request waits at a time.
    ASSERT_EQ(importer.requests->try_send({9, Bytes{1, 2, 3}}), SendResult::Sent);
    // The result receiver is still held here, so dropping the request sender alone must end the
    // loop, whether or not request 9 has been answered. Otherwise the join below would not return.
    importer.requests.reset();  // the editor goes away: the thread ends
    loader.join();
}

}  // namespace
}  // namespace vt::test
