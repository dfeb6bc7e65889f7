// Real documents through Markdown with save-copy, judged by other readers:
// every corpus file that opens goes to Markdown that cmark reads without a
// code block, back to WP 5.1 and to the same Markdown again byte for byte;
// cmark shows each line of feature_test.wpd outside its table on a line of
// its own, and cmark-gfm every cell of reiskosten.wpd's table in its
// column, empty first cells included; tabs come back as tabs that wpd2text reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.hpp"
#include "support/wp_reader.hpp"

namespace vt {
namespace {

using test::run_program;

std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The HTML a reader ("cmark", "cmark-gfm -e table") makes of a file.
std::string reader_html(const std::string& reader, const std::string& path) {
    std::string html;
    if (FILE* pipe = ::popen((reader + " '" + path + "'").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) html.append(buffer, got);
        EXPECT_EQ(::pclose(pipe), 0) << reader;
    }
    return html;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Tags dropped, the entities the readers write decoded, every run of white
// space one space, the ends trimmed.
std::string plain(std::string html) {
    std::string text;
    bool in_tag = false;
    for (const char c : html) {
        if (c == '<') in_tag = true;
        if (!in_tag) text += c;
        if (c == '>') in_tag = false;
    }
    for (const auto& [entity, character] : {std::pair<std::string_view, std::string_view>{"&lt;", "<"},
                                            {"&gt;", ">"},
                                            {"&quot;", "\""},
                                            {"&#39;", "'"},
                                            {"&amp;", "&"}}) {
        replace_all(text, entity, character);
    }
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (space) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The lines a reader shows: a hard line break or the end of a block ends
// one, a soft line break (a line feed in its HTML) does not.
std::set<std::string> shown_lines(std::string html) {
    constexpr char kEnd = '\x01';
    replace_all(html, "<br />\n", std::string(1, kEnd));
    for (const char* end : {"</p>", "</h1>", "</h2>", "</h3>", "</li>", "</pre>", "</blockquote>"}) {
        replace_all(html, end, std::string(1, kEnd));
    }
    std::set<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = html.find(kEnd); at != std::string::npos; at = html.find(kEnd, start)) {
        lines.insert(plain(html.substr(start, at - start)));
        start = at + 1;
    }
    lines.insert(plain(html.substr(start)));
    return lines;
}

// The plain texts of the cells of each row of the tables in the HTML.
std::vector<std::vector<std::string>> table_rows(const std::string& html) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t row = html.find("<tr>"); row != std::string::npos; row = html.find("<tr>", row + 1)) {
        const std::size_t row_end = html.find("</tr>", row);
        rows.emplace_back();
        for (std::size_t cell = html.find("<t", row + 4); cell != std::string::npos && cell < row_end;
             cell = html.find("<t", cell + 1)) {
            const std::size_t open_end = html.find('>', cell);
            const std::size_t close = html.find("</t", open_end);
            rows.back().push_back(plain(html.substr(open_end + 1, close - open_end - 1)));
            cell = close;
        }
    }
    return rows;
}

// The lines wpd2text gives, white space as `plain` makes it, empty ones
// dropped.
std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = plain(text.substr(start, end - start));
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string without_spaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

// Whether wpd2html shows the line inside one of its tables (where it may
// break a cell's text between its spans).
class TableText {
  public:
    explicit TableText(const std::string& html) {
        for (std::size_t at = html.find("<table"); at != std::string::npos; at = html.find("<table", at + 1)) {
            text_ += without_spaces(plain(html.substr(at, html.find("</table>", at) - at))) + "\n";
        }
    }
    bool holds(const std::string& line) const { return text_.find(without_spaces(line)) != std::string::npos; }

  private:
    std::string text_;
};

TEST(MarkdownCorpus, EveryFileGoesToMarkdownAndBackToTheSameMarkdown) {
    ASSERT_EQ(std::system("command -v cmark >/dev/null 2>&1"), 0) << "cmark is not installed";
    // The corpus files that open; the others are refused with their reasons
    // (not a WP document, undo history, a WP 4.2 file).
    for (const char* name :
         {"HEISE.wp", "SANYIG01.C3P", "feature_test.wpd", "fits_WordPerfect5_0.wp", "fits_WordPerfect5_2.wp",
          "reiskosten.wpd", "testWordPerfect_50.doc", "testWordPerfect_51_52.doc"}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        test::write_file(dir.file("in.wp"), test::read_file(test::data_path(std::string("corpus/") + name)));
        for (const auto& [from, to] :
             {std::pair<const char*, const char*>{"in.wp", "a.md"}, {"a.md", "b.wp"}, {"b.wp", "c.md"}}) {
            const auto r = run_program({"save-copy", from, to}, {}, dir.path());
            ASSERT_EQ(r.exit_status, 0) << from << " to " << to << ": " << r.err;
        }
        const std::string markdown = text_of(test::read_file(dir.file("a.md")));
        EXPECT_EQ(text_of(test::read_file(dir.file("c.md"))), markdown);
        // No line is taken for code.
        EXPECT_EQ(reader_html("cmark", dir.file("a.md")).find("<pre>"), std::string::npos) << markdown;
    }
}

// What the reader shows of the Markdown save-copy writes of the file.
std::string reader_html_of_copy(const std::string& reader, const Bytes& file) {
    test::TempDir dir;
    test::write_file(dir.file("in.wpd"), file);
    const auto r = run_program({"save-copy", "in.wpd", "out.md"}, {}, dir.path());
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return reader_html(reader, dir.file("out.md"));
}

TEST(MarkdownCorpus, CommonMarkShowsEveryLineOutsideTheTableOnItsOwn) {
    ASSERT_EQ(std::system("command -v cmark >/dev/null 2>&1"), 0) << "cmark is not installed";
    const Bytes original = test::read_file(test::data_path("corpus/feature_test.wpd"));
    const std::set<std::string> shown = shown_lines(reader_html_of_copy("cmark", original));
    const TableText in_table(test::wpd2html_of(original));
    std::size_t checked = 0;
    for (const std::string& line : text_lines(test::wpd2text_of(original))) {
        if (in_table.holds(line)) continue;
        EXPECT_TRUE(shown.contains(line)) << line;
        ++checked;
    }
    EXPECT_EQ(checked, 28u);
}

TEST(MarkdownCorpus, TableReaderShowsEveryCellInItsColumn) {
    ASSERT_EQ(std::system("command -v cmark-gfm >/dev/null 2>&1"), 0) << "cmark-gfm is not installed";
    const Bytes original = test::read_file(test::data_path("corpus/reiskosten.wpd"));
    const auto rows = table_rows(reader_html_of_copy("cmark-gfm -e table", original));
    ASSERT_EQ(rows.size(), 12u);
    std::multiset<std::string> cells;
    for (const auto& row : rows) {
        EXPECT_EQ(row.size(), 6u);
        cells.insert(row.begin(), row.end());
    }
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Datum", "Bedrag", "Literprijs", "Liters", "Plaats", "Pomp"}));
    // Every line the other reader shows in the table is a cell.
    const TableText in_table(test::wpd2html_of(original));
    std::size_t found = 0;
    for (const std::string& line : text_lines(test::wpd2text_of(original))) {
        if (!in_table.holds(line)) continue;
        EXPECT_TRUE(cells.contains(line)) << line;
        ++found;
    }
    EXPECT_EQ(found, 47u);
}

// Rows whose first cell is empty keep it, so every value stays under its
// heading; the other reader sees the same cells in the same order.
TEST(MarkdownCorpus, RowsStartingWithAnEmptyCellKeepIt) {
    ASSERT_EQ(std::system("command -v cmark-gfm >/dev/null 2>&1"), 0) << "cmark-gfm is not installed";
    const Bytes original = test::read_file(test::data_path("wp6/empty_first_cells.wpd"));
    const auto rows = table_rows(reader_html_of_copy("cmark-gfm -e table", original));
    const std::vector<std::vector<std::string>> expected{{"", "mean", "sd"}, {"", "4.2", "0.3"}, {"total", "", "1.1"}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(test::wpd2text_of(original), "Results:\n\nmean\nsd\n\n4.2\n0.3\ntotal\n\n1.1\nafter\n");
}

TEST(MarkdownCorpus, TabsComeBackAsTabs) {
    test::TempDir dir;
    test::write_file(dir.file("t.md"), Bytes{'\t', 'a', 'b', 'c', '\t', 'd', 'e', 'f', '\n', 'x', '\t', 'y', '\n'});
    // A tab first on a line as its character reference, no reader's code;
    // the line after the code stays a block of its own.
    const std::string kept = "&#9;abc\tdef\n\nx\ty\n";
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"t.md", "t1.md"},
                                   {"t.md", "t.wp"},
                                   {"t.wp", "t2.md"},
                                   {"t2.md", "t2.wp"}}) {
        const auto r = run_program({"save-copy", from, to}, {}, dir.path());
        ASSERT_EQ(r.exit_status, 0) << from << " to " << to << ": " << r.err;
    }
    EXPECT_EQ(text_of(test::read_file(dir.file("t1.md"))), kept);
    EXPECT_EQ(text_of(test::read_file(dir.file("t2.md"))), kept);
    // The other reader sees the tabs inside the lines, and the one that
    // starts the first as the first line's indent, in both WP files.
    for (const char* name : {"t.wp", "t2.wp"}) {
        const Bytes wp = test::read_file(dir.file(name));
        EXPECT_EQ(test::wpd2text_of(wp), "abc\tdef\n\nx\ty\n") << name;
        const std::string html = test::wpd2html_of(wp);
        EXPECT_NE(html.find("text-indent:0.5000in"), std::string::npos) << name;
    }
    EXPECT_EQ(test::read_file(dir.file("t2.wp")), test::read_file(dir.file("t.wp")));
}

}  // namespace
}  // namespace vt
