// The exports of the fixture documents and of the WP 5.x corpus files,
// compared with the golden files in tests/data/latex; and every one of them
// typeset by lualatex. VT_UPDATE_GOLDEN=1 rewrites the golden files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "export/latex/export_assets.hpp"
#include "export/latex/export_latex.hpp"
#include "export/latex/latex_fixtures.hpp"
#include "support/lualatex_lock.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

// Every document whose export is kept as a golden file.
std::vector<test::Fixture> all_fixtures() {
    std::vector<test::Fixture> fixtures = test::golden_fixtures();
    fixtures.push_back({"corpus_wp50", test::decode_corpus("testWordPerfect_50.doc")});
    fixtures.push_back({"corpus_wp51", test::decode_corpus("testWordPerfect_51_52.doc")});
    fixtures.push_back({"corpus_fits50", test::decode_corpus("fits_WordPerfect5_0.wp")});
    fixtures.push_back({"corpus_fits52", test::decode_corpus("fits_WordPerfect5_2.wp")});
    return fixtures;
}

std::string read_text(const std::string& path) {
    const Bytes bytes = test::read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(LatexGolden, ExportsMatchTheGoldenFiles) {
    const bool update = std::getenv("VT_UPDATE_GOLDEN") != nullptr;
    for (const test::Fixture& fixture : all_fixtures()) {
        const std::string text = export_latex(fixture.document);
        const std::string path = test::data_path("latex/" + fixture.name + ".tex");
        if (update) test::write_file(path, Bytes(text.begin(), text.end()));
        EXPECT_EQ(text, read_text(path)) << fixture.name;
    }
}

// The log's warnings of lines more than 1pt wider than their measure: a
// header over the body, a line past the right margin.
std::string overfull_lines(const std::string& log) {
    std::string found;
    static constexpr std::string_view kWarning = "Overfull \\hbox (";
    for (std::size_t at = log.find(kWarning); at != std::string::npos; at = log.find(kWarning, at + 1)) {
        const double points = std::strtod(log.c_str() + at + kWarning.size(), nullptr);
        if (points > 1.0) found += log.substr(at, log.find('\n', at) - at) + "\n";
    }
    return found;
}

// lualatex must be there: the export is only proven by typesetting it.
TEST(LatexGolden, EveryExportTypesetsWithLualatex) {
    // Its runs side by side would slow the PDF runs' 45-second limit.
    const test::LualatexLock one_at_a_time;
    ASSERT_EQ(std::system("command -v lualatex >/dev/null 2>&1"), 0) << "lualatex is not installed";
    test::TempDir dir;
    std::vector<std::pair<std::string, std::future<int>>> runs;
    for (const test::Fixture& fixture : all_fixtures()) {
        const std::string folder = dir.file(fixture.name);
        std::filesystem::create_directory(folder);
        auto written = export_assets(fixture.document, folder + "/document.tex");
        ASSERT_TRUE(written.has_value()) << fixture.name << ": " << written.error().message;
        const std::string command = "cd '" + folder +
                                    "' && lualatex -interaction=nonstopmode -halt-on-error document.tex "
                                    ">/dev/null 2>&1 </dev/null";
        // The first run alone fills a fresh font cache; the rest run side by side.
        const auto policy = runs.empty() ? std::launch::deferred : std::launch::async;
        runs.emplace_back(fixture.name, std::async(policy, [command] { return std::system(command.c_str()); }));
        if (runs.size() == 1) runs.front().second.wait();
    }
    for (auto& [name, run] : runs) {
        const int status = run.get();
        const std::string folder = dir.file(name);
        EXPECT_EQ(status, 0) << name << " failed to typeset:\n"
                             << [&] {
                                    // The error lines of the log, "!" first, with a little context.
                                    if (!std::filesystem::exists(folder + "/document.log"))
                                        return std::string("no log");
                                    const std::string log = read_text(folder + "/document.log");
                                    const std::size_t error = log.find("\n!");
                                    if (error == std::string::npos)
                                        return log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
                                    return log.substr(error, 1500);
                                }();
        EXPECT_TRUE(std::filesystem::exists(folder + "/document.pdf")) << name;
        // The tables fixture holds columns narrower than a word and twenty
        // newspaper columns on purpose: its words stand out of them.
        if (name != "tables" && std::filesystem::exists(folder + "/document.log")) {
            EXPECT_EQ(overfull_lines(read_text(folder + "/document.log")), "") << name;
        }
    }
}

}  // namespace
}  // namespace vt
