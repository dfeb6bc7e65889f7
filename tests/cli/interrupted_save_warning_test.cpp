// Commands that read a document whose last save was killed while it wrote
// over the document's own bytes say so on standard error, naming the
// backup that holds the version before it; a save killed before its first
// byte leaves nothing to say.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/files/save_record.hpp"
#include "support/interrupted_save.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

// The document with two of its letters, far apart, changed: cut short
// between them, a write of it leaves a third document that still opens.
Bytes two_letters_changed(Bytes bytes, std::size_t& between) {
    std::vector<std::size_t> letters;
    // Inside words (three letters in a row): text, not a code's data.
    const auto letter = [&](std::size_t at) { return bytes[at] >= 'a' && bytes[at] <= 'y'; };
    for (std::size_t at = bytes.size() / 2; at + 1 < bytes.size(); ++at) {
        if (letter(at - 1) && letter(at) && letter(at + 1)) letters.push_back(at);
    }
    EXPECT_GE(letters.size(), 2u);
    const std::size_t first = letters.front();
    const std::size_t last = letters.back();
    bytes[first] = static_cast<std::uint8_t>(bytes[first] + 1);
    bytes[last] = static_cast<std::uint8_t>(bytes[last] + 1);
    between = (first + last) / 2;
    return bytes;
}

TEST(InterruptedSaveWarning, CommandsReadingTheDocumentNameTheBackup) {
    const Bytes old_bytes = test::read_file(test::data_path("corpus/testWordPerfect_51_52.doc"));
    std::size_t between = 0;
    const Bytes new_bytes = two_letters_changed(old_bytes, between);
    const Bytes third_bytes = test::part_written(old_bytes, new_bytes, between);
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"verify-roundtrip", {"verify-roundtrip", "doc.wp"}},
        {"inspect", {"inspect", "doc.wp"}},
        {"save-copy", {"save-copy", "doc.wp", "copy.wp"}},
        {"export-latex", {"export-latex", "doc.wp", "doc.tex"}},
    };
    for (const bool changed : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (changed ? ", changed" : ", as before"));
            test::TempDir dir;
            const std::string doc = dir.file("doc.wp");
            test::write_file(doc, old_bytes);
            ASSERT_TRUE(test::kill_save_in_place(doc, old_bytes, new_bytes));
            // Neither version, as a killed write leaves it (one that still
            // opens, so that every command reads it).
            if (changed) test::write_file(doc, third_bytes);
            const InterruptedSaves left = find_interrupted_saves(doc);
            ASSERT_EQ(left.found.size(), 1u);
            const test::RunResult result = test::run_program(c.args, {}, dir.path());
            EXPECT_EQ(result.exit_status, 0) << result.err;
            const std::string warning =
                "\twarning: the last save of doc.wp was interrupted; the version before it is in " +
                left.found[0].backup.string() + "\n";
            EXPECT_EQ(result.err.find(warning) != std::string::npos, changed) << result.err;
            // Reading changes nothing: the record stays for the editor.
            EXPECT_TRUE(std::filesystem::exists(left.found[0].record));
        }
    }
}

// In a folder others may write, another user's save killed while it wrote
// over the document leaves a notice beside it: every command that reads
// the document names who and when.
TEST(InterruptedSaveWarning, AnotherUsersInterruptedSaveIsNamed) {
    ASSERT_EQ(::geteuid(), 0u) << "the other user's notice is made as root";
    test::TempDir dir;
    const std::string folder = dir.file("team");
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    const std::string doc = folder + "/doc.wp";
    test::write_file(doc, test::read_file(test::data_path("corpus/testWordPerfect_51_52.doc")));
    // Left by a writer that has ended (no process has that id).
    const std::string notice = folder + "/.doc.wp.ru51-writing-1-4294967295-1";
    test::write_file(notice, test::ascii("user 2102 2024-01-01 00:00:00\n"));
    ASSERT_EQ(::chown(notice.c_str(), 2102, 2102), 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"verify-roundtrip", "doc.wp"}, std::vector<std::string>{"inspect", "doc.wp"}}) {
        SCOPED_TRACE(args[0]);
        const test::RunResult result = test::run_program(args, {}, folder);
        EXPECT_EQ(result.exit_status, 0) << result.err;
        EXPECT_NE(result.err.find("\twarning: doc.wp: a save of this document by user 2102 at "), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find(" was interrupted; their backup holds the version before it\n"), std::string::npos)
            << result.err;
    }
    // A notice older than the document is of a file that is gone.
    timespec long_ago[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, notice.c_str(), long_ago, AT_SYMLINK_NOFOLLOW), 0);
    const test::RunResult later = test::run_program({"verify-roundtrip", "doc.wp"}, {}, folder);
    EXPECT_EQ(later.err.find("a save of this document by"), std::string::npos) << later.err;
}

}  // namespace
}  // namespace vt
