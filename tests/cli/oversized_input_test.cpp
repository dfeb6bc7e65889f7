// Inputs larger than the memory there is: every command that opens a
// document refuses them in one line naming the file and its size, and memory
// running out anywhere in a command is its failure, never an abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "cli/dispatch.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "support/test_support.hpp"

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
    constexpr std::uintmax_t kSize = std::uintmax_t{4} << 30;
    write_sparse(dir.file("huge.wp"), blank_ru51_bytes(), kSize);
    const std::string heading = "# sparse\n";
    write_sparse(dir.file("huge.md"), ByteView(reinterpret_cast<const std::uint8_t*>(heading.data()), heading.size()),
                 kSize);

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
        EXPECT_TRUE(line.starts_with("velloc-tessaron: not enough memory to open " + file +
                                     " (4.0 GiB): it would need more than the "))
            << r.err;
        EXPECT_TRUE(line.ends_with(" available\n")) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("copy.md")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.tex")));
}

TEST(OversizedInput, MemoryRunningOutInACommandIsItsFailure) {
    const auto outcome = run_out_of_memory_safe("save-copy", []() -> CommandOutcome { throw std::bad_alloc(); });
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "not enough memory for save-copy");
    EXPECT_TRUE(run_out_of_memory_safe("inspect", [] { return CommandOutcome{}; }));
}

}  // namespace
}  // namespace vt
