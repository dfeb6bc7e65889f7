// Files read only when they are regular files, read exactly at the size they
// had when opened; and the check that writers make before replacing a path.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "base/read_fd.hpp"
#include "base/regular_file.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

struct ReadCase {
    std::string title;
    std::string path;
    std::size_t max_bytes;
    IoErrorKind kind;
    std::string message;
};

TEST(RegularFile, ReadsOnlyRegularFilesWithinTheLimit) {
    test::TempDir dir;
    test::write_file(dir.file("four"), Bytes{1, 2, 3, 4});
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero-link"));
    std::filesystem::create_directory(dir.file("folder"));

    auto whole = read_regular_file(dir.file("four"));
    ASSERT_TRUE(whole) << whole.error().message;
    EXPECT_EQ(*whole, (Bytes{1, 2, 3, 4}));
    auto at_limit = read_regular_file(dir.file("four"), 4);
    ASSERT_TRUE(at_limit) << at_limit.error().message;
    EXPECT_EQ(at_limit->size(), 4u);

    const ReadCase cases[] = {
        // Neither blocks nor reads without end.
        {"FIFO without a writer", dir.file("fifo"), 100, IoErrorKind::NotRegularFile, "not a regular file"},
        {"endless device", "/dev/zero", 100, IoErrorKind::NotRegularFile, "not a regular file"},
        {"link to a device", dir.file("zero-link"), 100, IoErrorKind::NotRegularFile, "not a regular file"},
        {"folder", dir.file("folder"), 100, IoErrorKind::IsADirectory, "Is a directory (os error 21)"},
        {"missing", dir.file("missing"), 100, IoErrorKind::NotFound, "No such file or directory (os error 2)"},
        {"one byte over", dir.file("four"), 3, IoErrorKind::FileTooLarge, "file exceeds 3 bytes"},
        // The kernel gives this regular file the size 0 and content all
        // the same: the size it had when opened is not what was read.
        {"size not as opened", "/proc/self/status", 1 << 20, IoErrorKind::ChangedWhileReading,
         "file changed size while it was read"},
    };
    for (const ReadCase& c : cases) {
        auto read = read_regular_file(c.path, c.max_bytes);
        ASSERT_FALSE(read) << c.title;
        EXPECT_EQ(read.error().kind, c.kind) << c.title;
        EXPECT_EQ(read.error().message, c.message) << c.title;
    }
}

// A reader judging a file as it comes in sees its size before anything is
// read, then every piece; its "no" ends the read at once.
TEST(RegularFile, AWatchSeesTheSizeFirstAndCanStopTheRead) {
    test::TempDir dir;
    const std::size_t size = 3 * 1024 * 1024 + 5;
    test::write_file(dir.file("big"), Bytes(size, 7));

    std::vector<std::size_t> seen;
    auto whole = read_regular_file(dir.file("big"), [&](ByteView read, std::uint64_t file_size) {
        EXPECT_EQ(file_size, size);
        seen.push_back(read.size());
        return true;
    });
    ASSERT_TRUE(whole) << whole.error().message;
    EXPECT_EQ(whole->size(), size);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), 0u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), size);

    for (const std::size_t stop_at : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(stop_at);
        std::size_t last = 0;
        auto stopped = read_regular_file(dir.file("big"), [&](ByteView read, std::uint64_t) {
            last = read.size();
            return read.size() < stop_at;
        });
        ASSERT_FALSE(stopped);
        EXPECT_EQ(stopped.error().kind, IoErrorKind::FileTooLarge);
        EXPECT_EQ(stopped.error().message, kTooLargeForMemoryText);
        // Stopped on the size: nothing read; else after the first piece.
        EXPECT_EQ(last == 0, stop_at == 0);
        EXPECT_LT(last, size);
    }
}

TEST(RegularFile, WritersReplaceOnlyRegularFilesOrNothing) {
    test::TempDir dir;
    test::write_file(dir.file("file"), Bytes{1});
    std::filesystem::create_symlink("file", dir.file("link-to-file"));
    std::filesystem::create_symlink("missing", dir.file("dangling"));
    std::filesystem::create_symlink("/dev/null", dir.file("link-to-null"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    const std::string odd = dir.file("bell\a");
    ASSERT_EQ(::mkfifo(odd.c_str(), 0600), 0);

    for (const char* name : {"file", "link-to-file", "dangling", "missing"}) {
        auto checked = check_replaceable(dir.file(name));
        EXPECT_TRUE(checked) << name << ": " << checked.error().message;
    }
    for (const char* name : {"link-to-null", "fifo", "folder"}) {
        auto checked = check_replaceable(dir.file(name));
        ASSERT_FALSE(checked) << name;
        EXPECT_EQ(checked.error().kind, IoErrorKind::NotRegularFile) << name;
        EXPECT_EQ(checked.error().message, dir.file(name) + ": not a regular file");
    }
    // The path in the message is display-safe.
    auto checked = check_replaceable(odd);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message, dir.file("bell\u2407") + ": not a regular file");
    EXPECT_FALSE(check_replaceable("/dev/null"));
}

}  // namespace
}  // namespace vt
