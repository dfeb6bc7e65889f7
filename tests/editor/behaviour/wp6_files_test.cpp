// Real WP 6.x files in the editor as a user meets them: each line the file
// ends (in the end-of-line function) on a line of its own, as another
// reader shows them; a table's rows on lines with their cells apart; a
// search across a soft line end, and none across two cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/harness/editor_run.hpp"
#include "support/test_support.hpp"
#include "support/wp_reader.hpp"

namespace vt::test {
namespace {

RunSettings on_file(const std::string& path, GridSize grid = {100, 45}) {
    RunSettings settings;
    settings.path = path;
    settings.load_file = true;
    settings.grid = grid;
    return settings;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string trimmed(std::string row) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}

// Every line the other reader gives is a row of the screen, in order; the
// rows of the table hold its cells apart.
TEST(Wp6Files, EachLineOfTheFileIsALineOnTheScreen) {
    TempDir dir;
    const std::string path = dir.file("feature_test.wpd");
    const Bytes bytes = read_file(data_path("corpus/feature_test.wpd"));
    write_file(path, bytes);
    EditorRun run("", on_file(path));
    (void)run.run();
    const std::vector<std::string> screen = run.screen();
    std::vector<std::string> read = lines_of(wpd2text_of(bytes));
    ASSERT_EQ(read.size(), 34u);
    // The reader puts the six cells of the 2x3 table on lines of their own;
    // here each row is one line, its cells at the next half-inch stops.
    const auto cell = std::find(read.begin(), read.end(), "row 1, column 1");
    ASSERT_NE(cell, read.end());
    const std::size_t table = static_cast<std::size_t>(cell - read.begin());
    for (std::size_t row = 0; row < table; ++row) EXPECT_EQ(trimmed(screen.at(row)), read[row]) << row;
    EXPECT_EQ(trimmed(screen.at(table)), "row 1, column 1        row 1, column 2        row 1, column 3");
    EXPECT_EQ(trimmed(screen.at(table + 1)), "row 2, column 1        row 2, column 2        row 2, column 3");
    EXPECT_EQ(trimmed(screen.at(table + 2)), read.at(table + 6));
}

TEST(Wp6Files, SearchCrossesASoftLineEndButNotACell) {
    TempDir dir;
    const std::string path = dir.file("line_ends.wpd");
    write_file(path, read_file(data_path("wp6/line_ends.wpd")));
    struct Case {
        const char* keys;
        const char* status;
        std::size_t cursor;
    };
    // "Title", its return, "a soft", the soft line end, "line": 16 elements.
    const Case cases[] = {
        {"<F2>soft line<F2>", "Found", 5 + 1 + 6 + 1 + 4},
        {"<F2>11.751.150<F2>", "Not found", 0},
        {"<F2>1.1502004<F2>", "Not found", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EditorRun run("", on_file(path));
        run.keys(c.keys);
        (void)run.run();
        EXPECT_EQ(run.state().status, c.status);
        EXPECT_EQ(run.state().cursor, c.cursor);
    }
}

}  // namespace
}  // namespace vt::test
