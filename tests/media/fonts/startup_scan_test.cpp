#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>

#include "media/fonts/sfnt_edit.hpp"
#include "support/test_support.hpp"
#include "test_paths.hpp"

namespace vt {
namespace {

// The program scans both font folders when it first needs a font (here the
// LaTeX export of a document that names its font). Special files named like
// fonts must neither hang nor flood it, and nothing is printed about them.
TEST(StartUpFontScan, SpecialFilesNamedLikeFontsAreSkippedSilently) {
    test::TempDir cache, secret, out;
    ASSERT_EQ(::mkfifo(cache.file("x.ttf").c_str(), 0600), 0);
    test::write_file(cache.file("x.license.txt"), Bytes{'o', 'k'});
    ASSERT_EQ(::mkfifo(secret.file("x.ttf").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", secret.file("y.ttf"));
    test::write_file(secret.file("z.ttf"), Bytes(64, 'z'));
    test::write_file(secret.file("good.ttf"), test::font_named("Good"));

    auto run = std::async(std::launch::async, [&] {
        return test::run_program({"export-latex", VT_TEST_DATA_DIR "/cli/initial_font.wp", out.file("out.tex")},
                                 {"RU51_FONT_DIR=" + cache.path(), "RU51_PRIVATE_FONT_DIR=" + secret.path()});
    });
    if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the program blocked on a special file";
        std::fflush(nullptr);
        std::_Exit(1);
    }
    const test::RunResult result = run.get();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err.find(".ttf"), std::string::npos) << result.err;
    EXPECT_TRUE(std::filesystem::exists(out.file("out.tex")));
}

}  // namespace
}  // namespace vt
