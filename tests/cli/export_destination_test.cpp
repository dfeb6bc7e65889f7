// export-latex and export-pdf refuse a destination that is not a regular
// file (a folder, a FIFO, a device) before the document is loaded or the
// typesetter runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/stub_programs.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::run_program;

TEST(ExportDestination, NonRegularDestinationsAreRefusedFirst) {
    test::TempDir dir;
    test::StubPrograms stubs;
    // A typesetter that leaves a mark: it must never run.
    stubs.add("lualatex", "touch " + test::shell_quote(dir.file("typeset-ran")) + "; exit 1");
    test::write_file(dir.file("doc.wp"), test::read_file(test::data_path("corpus/testWordPerfect_50.doc")));
    fs::create_directory(dir.file("folder"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_symlink(dir.file("folder"), dir.file("link-to-folder"));

    struct Case {
        std::string destination;
    };
    const Case cases[] = {{dir.file("folder")}, {dir.file("fifo")}, {"/dev/null"}, {dir.file("link-to-folder")}};
    for (const char* command : {"export-latex", "export-pdf"}) {
        for (const Case& c : cases) {
            for (const std::string& input : {dir.file("doc.wp"), dir.file("missing.wp")}) {
                const auto r = run_program({command, input, c.destination},
                                           {"PATH=" + stubs.path() + ":/usr/bin:/bin", "TMPDIR=" + dir.path()});
                EXPECT_EQ(r.exit_status, 1) << command << " " << c.destination;
                EXPECT_EQ(r.err, "velloc-tessaron: " + c.destination + ": not a regular file\n")
                    << command << " " << c.destination << " " << input;
                EXPECT_EQ(r.out, "");
            }
        }
    }
    EXPECT_FALSE(fs::exists(dir.file("typeset-ran")));
    EXPECT_TRUE(fs::is_directory(dir.file("folder")));
    EXPECT_TRUE(fs::is_empty(dir.file("folder")));
}

}  // namespace
}  // namespace vt
