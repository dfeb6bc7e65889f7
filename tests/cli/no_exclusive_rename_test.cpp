// The commands that write new files, on a file system without exclusive
// rename and hard links (FUSE exFAT answers renameat2 with EINVAL and link
// with EPERM), stood in for by a library loaded with LD_PRELOAD: the new
// files are written, and a file that exists is still never replaced.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.hpp"
#include "test_paths.hpp"

namespace vt {
namespace {

// The stand-in loaded into the program (the sanitizer's runtime accepts
// a library loaded before it).
std::vector<std::string> stand_in_environment() {
    const char* given = std::getenv("ASAN_OPTIONS");
    std::string asan = given && *given ? std::string(given) + ":" : std::string();
    return {"LD_PRELOAD=" VT_NO_EXCLUSIVE_RENAME, "ASAN_OPTIONS=" + asan + "verify_asan_link_order=0"};
}

TEST(NoExclusiveRename, NewFilesAreWrittenAndOldOnesKept) {
    test::TempDir dir;
    test::write_file(dir.file("taken.wp"), test::ascii("theirs"));
    // The stand-in is in force: ln cannot make a link under it.
    test::RunOptions ln;
    ln.env = stand_in_environment();
    ln.program = "ln";
    test::require_programs({"ln"});
    EXPECT_NE(test::run_program({dir.file("taken.wp"), dir.file("linked.wp")}, ln).exit_status, 0);
    ASSERT_FALSE(std::filesystem::exists(dir.file("linked.wp")));
    struct Case {
        std::vector<std::string> args;
        const char* output;
        bool written;
    };
    const Case cases[] = {
        {{"new", "new.wp"}, "new.wp", true},
        {{"create-demo", "demo.wp"}, "demo.wp", true},
        {{"save-copy", "demo.wp", "copy.wp"}, "copy.wp", true},
        {{"save-copy", "demo.wp", "copy.md"}, "copy.md", true},
        {{"new", "taken.wp"}, "taken.wp", false},
        {{"save-copy", "demo.wp", "taken.wp"}, "taken.wp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.output);
        test::RunOptions options;
        options.env = stand_in_environment();
        options.working_directory = dir.path();
        const test::RunResult result = test::run_program(c.args, options);
        EXPECT_EQ(result.exit_status, c.written ? 0 : 1) << result.err;
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(c.output)));
        if (c.written) {
            EXPECT_GT(std::filesystem::file_size(dir.file(c.output)), 0u);
        }
    }
    EXPECT_EQ(test::read_file(dir.file("taken.wp")), test::ascii("theirs"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".ru51-tmp-"), std::string::npos) << entry.path();
    }
}

// A save killed between its placeholder and the rename leaves an empty file
// in the new name beside its temporary file: the next save of that name
// takes it over. An empty file without such a temporary file, or beside a
// running writer's, is another's and stays.
TEST(NoExclusiveRename, APlaceholderLeftByAKilledSaveIsTakenOver) {
    test::TempDir dir;
    ASSERT_EQ(test::run_program({"create-demo", "demo.wp"}, {}, dir.path()).exit_status, 0);
    const std::string dead = std::to_string(test::ended_process());
    struct Case {
        const char* output;
        std::string temporary;  // beside the empty file, or none
        bool written;
    };
    const Case cases[] = {
        {"left.wp", ".left.wp.ru51-tmp-1-" + dead + "-77", true},
        {"left.md", ".left.md.ru51-tmp-1-" + dead + "-77", true},
        {"empty.wp", "", false},
        {"running.wp", ".running.wp.ru51-tmp-1-1-0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        test::write_file(dir.file(c.output), {});
        if (!c.temporary.empty()) test::write_file(dir.file(c.temporary), test::ascii("cut short"));
        test::RunOptions options;
        options.env = stand_in_environment();
        options.working_directory = dir.path();
        const test::RunResult result = test::run_program({"save-copy", "demo.wp", c.output}, options);
        EXPECT_EQ(result.exit_status, c.written ? 0 : 1) << result.err;
        EXPECT_EQ(std::filesystem::file_size(dir.file(c.output)) > 0, c.written);
        if (c.written) {
            EXPECT_FALSE(std::filesystem::exists(dir.file(c.temporary)));
        }
    }
}

}  // namespace
}  // namespace vt
