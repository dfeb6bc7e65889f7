// The page checker's judgements on pages written here word by word, as
// pdftotext -bbox-layout would give them: each fault it is there to find is
// found, and a page as the document puts it passes.
#include "tools/page_checker/page_checker.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "export/latex/latex_fixtures.hpp"
#include "tools/page_checker/pdf_words.hpp"

namespace vt {
namespace {

namespace fk = format_kind;

struct Box {
    const char* text;
    double x_min, y_min, x_max, y_max;
};

// A page of Letter paper in pdftotext's XHTML: each line a list of words.
std::string xhtml(const std::vector<std::vector<Box>>& lines) {
    std::string out = "<doc>\n  <page width=\"612.000000\" height=\"792.000000\">\n    <flow>\n      <block>\n";
    for (const auto& line : lines) {
        out += "        <line>\n";
        for (const Box& box : line) {
            out += fmt::format("          <word xMin=\"{}\" yMin=\"{}\" xMax=\"{}\" yMax=\"{}\">{}</word>\n", box.x_min,
                               box.y_min, box.x_max, box.y_max, box.text);
        }
        out += "        </line>\n";
    }
    return out + "      </block>\n    </flow>\n  </page>\n</doc>\n";
}

// A word of 12 pt text on the line whose box starts at `top`.
Box at(const char* text, double x, double top, double width = 30) { return {text, x, top, x + width, top + 16.8}; }

// The page passes (fault empty), or a fault of that kind is found.
void expect_judgement(const test::PageCheck& check, const char* fault) {
    if (*fault == '\0') {
        EXPECT_TRUE(check.passed()) << check.report();
    } else {
        EXPECT_TRUE(check.counts.contains(fault)) << check.report();
    }
}

TEST(PageChecker, ReadsWordsAtOneHeightAsOneLineLeftToRight) {
    // Two blocks side by side (a tab's columns) and a line below.
    const std::string page =
        "<page width=\"612\" height=\"792\">\n<line>\n<word xMin=\"200\" yMin=\"70\" xMax=\"230\" yMax=\"87\">b&amp;c"
        "</word>\n</line>\n<line>\n<word xMin=\"72\" yMin=\"84.5\" xMax=\"90\" yMax=\"101.5\">below</word>\n</line>\n"
        "<line>\n<word xMin=\"72\" yMin=\"70\" xMax=\"90\" yMax=\"87\">a</word>\n</line>\n</page>\n";
    const auto pages = test::parse_pdf_words(page);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].words.size(), 3u);
    EXPECT_EQ(pages[0].words[0].text, "a");
    EXPECT_EQ(pages[0].words[1].text, "b&c");
    EXPECT_EQ(pages[0].words[2].text, "below");
    EXPECT_EQ(pages[0].words[0].row, pages[0].words[1].row);
    EXPECT_NE(pages[0].words[1].row, pages[0].words[2].row);
}

TEST(PageChecker, FindsEachKindOfFault) {
    const Document plain = test::DocBuilder().text("alpha beta exam").element(element_kind::SoftHyphen{}).text("ple gamma").build();
    struct Case {
        const char* name;
        std::vector<std::vector<Box>> lines;
        const char* fault;  // the kind found, or empty when the page passes
    };
    const Case cases[] = {
        {"as typeset", {{at("alpha", 72, 70), at("beta", 106, 70), at("exam-", 140, 70)}, {at("ple", 72, 84.5), at("gamma", 106, 84.5)}}, ""},
        {"past the right margin", {{at("alpha", 72, 70), at("beta", 106, 70), at("example", 500, 70, 45)}, {at("gamma", 72, 84.5)}}, "past the margins"},
        {"left of the left margin", {{at("alpha", 60, 70), at("beta", 106, 70), at("example", 140, 70)}, {at("gamma", 72, 84.5)}}, "past the margins"},
        {"below the bottom margin", {{at("alpha", 72, 70), at("beta", 106, 70), at("example", 140, 70)}, {at("gamma", 72, 740)}}, "past the margins"},
        {"outside the paper", {{at("alpha", 72, 70), at("beta", 106, 70), at("example", 590, 70, 40)}, {at("gamma", 72, 84.5)}}, "outside the paper"},
        {"over each other", {{at("alpha", 72, 70), at("beta", 92, 70), at("example", 140, 70)}, {at("gamma", 72, 84.5)}}, "overlap"},
        {"a word missing", {{at("alpha", 72, 70), at("beta", 106, 70), at("example", 140, 70)}}, "missing"},
        {"out of order", {{at("alpha", 72, 70), at("example", 106, 70), at("beta", 140, 70)}, {at("gamma", 72, 84.5)}}, "missing"},
        {"a dash for hyphens", {{at("alpha", 72, 70), at("beta", 106, 70), at("exam\u2013ple", 140, 70)}, {at("gamma", 72, 84.5)}}, "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_judgement(test::check_pages(plain, test::parse_pdf_words(xhtml(c.lines))), c.fault);
    }
}

TEST(PageChecker, ComparesTabbedWordsWithTheScreen) {
    // A left tab at 2.5 in from the paper's edge: 1.5 in into the text.
    test::DocBuilder b;
    b.text("Name").format(fk::TabAlign{0, false, false, false, false, 0, 3000, 0}).text("Value");
    const Document document = b.build();
    struct Case {
        const char* name;
        std::vector<std::vector<Box>> lines;
        const char* fault;
    };
    const Case cases[] = {
        {"at its stop", {{at("Name", 72, 70), at("Value", 180, 70)}}, ""},
        {"a tenth of an inch off", {{at("Name", 72, 70), at("Value", 187.2, 70)}}, "tab column"},
        {"on a line of its own", {{at("Name", 72, 70)}, {at("Value", 180, 84.5)}}, "left its line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::PageCheck check = test::check_pages(document, test::parse_pdf_words(xhtml(c.lines)));
        EXPECT_EQ(check.tab_columns_checked, 1u);
        expect_judgement(check, c.fault);
    }
}

TEST(PageChecker, FindsHeadersNotesAndTablesWhereTheyPrint) {
    test::DocBuilder b;
    b.header(SubdocumentKind::HeaderA, 1, test::DocBuilder().text("Running head").build());
    b.text("Body").note(SubdocumentKind::Footnote, 1, test::DocBuilder().text("Note text").build());
    b.format(fk::TableDefinition{{3900, 3900}}).format(fk::TableRow{});
    b.format(fk::TableCell{0, 1}).text("left cell");
    b.format(fk::TableCell{1, 1}).text("right cell").format(fk::TableOff{}).text("after");
    const Document document = b.build();
    // The cells' lines side by side, "after" below them, the note at the
    // foot of the page.
    const std::vector<std::vector<Box>> page = {
        {at("Running", 250, 40), at("head", 290, 40)},
        {at("Body", 72, 70), at("1", 102, 66, 4)},
        {at("left", 72, 84.5), at("right", 310, 84.5)},
        {at("cell", 72, 99), at("cell", 310, 99)},
        {at("after", 72, 113.5)},
        {at("1", 72, 690, 4), at("Note", 80, 690), at("text", 114, 690)},
    };
    const test::PageCheck check = test::check_pages(document, test::parse_pdf_words(xhtml(page)));
    EXPECT_TRUE(check.passed()) << check.report();
    EXPECT_EQ(check.words_found, 8u);

    // The header on no page is missing.
    auto without_head = page;
    without_head.erase(without_head.begin());
    EXPECT_TRUE(test::check_pages(document, test::parse_pdf_words(xhtml(without_head))).counts.contains("missing"));
}

}  // namespace
}  // namespace vt
