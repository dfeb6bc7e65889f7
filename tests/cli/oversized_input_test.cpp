// Inputs larger than the memory there is: every command that opens a
// document refuses them in one line naming the file and its size, and memory
// running out anywhere in a command is its failure, never an abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "cli/dispatch.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "support/control_groups.hpp"
#include "support/test_support.hpp"
#include "test_paths.hpp"

namespace vt {
namespace {

using test::run_program;

// A file of the given size that starts with these bytes and holds zeros (a
// hole) after them.
void write_sparse(const std::string& path, ByteView start, std::uintmax_t size) {
    test::write_file(path, Bytes(start.begin(), start.end()));
    std::filesystem::resize_file(path, size);
}

TEST(OversizedInput, EveryCommandRefusesItInOneLine) {
    test::TempDir dir;
    // Far larger than any memory, each refused from its size at once: a
    // terabyte of WP file, and 4 GiB of Markdown (the reader's cost a byte
    // counted).
    write_sparse(dir.file("huge.wp"), blank_ru51_bytes(), std::uintmax_t{1} << 40);
    const std::string heading = "# sparse\n";
    write_sparse(dir.file("huge.md"), ByteView(reinterpret_cast<const std::uint8_t*>(heading.data()), heading.size()),
                 std::uintmax_t{4} << 30);

    const std::vector<std::vector<std::string>> commands = {
        {"inspect", "huge.wp"},
        {"verify-roundtrip", "huge.wp"},
        {"save-copy", "huge.md", "copy.md"},
        {"save-copy", "huge.wp", "copy.wp"},
        {"export-latex", "huge.wp", "out.tex"},
        {"export-pdf", "huge.md", "out.pdf"},
    };
    // (The editor, which takes the terminal first: pty_editor_test.cpp.)
    for (const auto& args : commands) {
        SCOPED_TRACE(args.front());
        const std::string file = args.size() == 1 ? args[0] : args[1];
        auto r = run_program(args, {}, dir.path());
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.out, "");
        // A Markdown input's note may come first; the failure is one line.
        const std::size_t last = r.err.rfind('\n', r.err.size() - 2);
        const std::string line = r.err.substr(last == std::string::npos ? 0 : last + 1);
        const std::string size = file.ends_with(".md") ? "4.0 GiB" : "1.0 TiB";
        EXPECT_TRUE(line.starts_with("velloc-tessaron: not enough memory to open " + file + " (" + size +
                                     "): it would need more than the "))
            << r.err;
        EXPECT_TRUE(line.ends_with(" available\n")) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("copy.md")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.tex")));
}

// Inside a memory group of 300 MiB (a container's cap), a document that
// would need more is refused in one line, before it is decoded, and the
// editor refuses it before it touches the terminal; the kernel ends
// nothing. A document that fits opens there.
TEST(OversizedInput, InsideAMemoryGroupADocumentThatDoesNotFitIsRefusedInOneLine) {
    std::string why_not;
    auto group = test::TestMemoryGroup::make(std::uint64_t{300} << 20, why_not);
    if (!group) GTEST_SKIP() << "no memory group can be made here: " << why_not;
    test::TempDir dir;
    // 40 MiB of words each between an attribute's codes: a stored element
    // for every code, well past the group's room.
    Bytes codes(blank_ru51_bytes().begin(), blank_ru51_bytes().end());
    const std::string word = "\xC3\x0C\xC3" "word" "\xC4\x0C\xC4 ";
    while (codes.size() < (std::size_t{40} << 20)) codes.insert(codes.end(), word.begin(), word.end());
    test::write_file(dir.file("codes.wp"), codes);
    test::write_file(dir.file("small.wp"), Bytes(codes.begin(), codes.begin() + 4096));

    // The editor takes its terminal before it reads the document: it runs
    // under script(1), which gives it one, and what it writes there (the
    // refusal after the terminal is put back) is script's output.
    const auto in_group = [&](std::vector<std::string> args, bool terminal) {
        test::RunOptions options;
        options.program = "sh";
        options.working_directory = dir.path();
        if (terminal) {
            std::string command = "'" + std::string(VT_PROGRAM_PATH) + "'";
            for (const std::string& arg : args) command += " '" + arg + "'";
            args = {"-qec", command, "/dev/null"};
            args.insert(args.begin(), {"-c", group->shell_entry(), "script"});
        } else {
            args.insert(args.begin(), {"-c", group->shell_entry(), VT_PROGRAM_PATH});
        }
        return run_program(args, options);
    };
    struct Case {
        std::vector<std::string> args;
        int status;
        bool terminal = false;
    };
    const Case cases[] = {
        {{"inspect", "codes.wp"}, 1},
        {{"save-copy", "codes.wp", "copy.wp"}, 1},
        {{"codes.wp"}, 1, true},
        {{"inspect", "small.wp"}, 0},
    };
    const std::string refusal = "velloc-tessaron: not enough memory to open codes.wp (40.0 MiB): it would need more than the ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const auto r = in_group(c.args, c.terminal);
        EXPECT_EQ(r.exit_status, c.status) << r.err << r.out;
        if (c.status == 0) continue;
        if (c.terminal) {
            // The refusal follows the sequences that put the terminal back.
            const std::size_t at = r.out.find(refusal);
            ASSERT_NE(at, std::string::npos) << r.out;
            EXPECT_EQ(r.out.find('\n', at), r.out.size() - 1) << r.out;
            continue;
        }
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with(refusal)) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("copy.wp")));
    EXPECT_EQ(group->kills(), 0u);
}

TEST(OversizedInput, MemoryRunningOutInACommandIsItsFailure) {
    const auto outcome = run_out_of_memory_safe("save-copy", []() -> CommandOutcome { throw std::bad_alloc(); });
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "not enough memory for save-copy");
    EXPECT_TRUE(run_out_of_memory_safe("inspect", [] { return CommandOutcome{}; }));
}

}  // namespace
}  // namespace vt
