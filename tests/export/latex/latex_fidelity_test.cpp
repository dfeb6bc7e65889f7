// What the reader of a typeset export sees: one small document per group of
// constructs, typeset by the real lualatex, its log checked for the faults
// that once showed there and the text of its PDF (pdftotext -layout) for
// the ones a reader sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "export/latex/export_assets.hpp"
#include "export/latex/latex_fixtures.hpp"
#include "support/lualatex_lock.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

namespace fk = format_kind;
using test::DocBuilder;

// The line of a text that holds a piece of it, empty when none does.
std::string line_with(const std::string& text, const std::string& piece) {
    const std::size_t at = text.find(piece);
    if (at == std::string::npos) return {};
    const std::size_t start = text.rfind('\n', at) + 1;  // npos + 1 is 0
    return text.substr(start, text.find('\n', at) - start);
}

std::string read_text(const std::string& path) {
    const Bytes bytes = test::read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

const std::string kLongText =
    "These words run on long enough to fill several lines of the page, so that the setting of the "
    "paragraph shows in every line of it and not only in its last, whatever the width of the words "
    "that come before the end of each line of this text. ";

// Paragraphs under each justification, with a font change and an indent
// inside them: every line stays inside the margins.
Document justification_fixture() {
    DocBuilder b;
    b.format(fk::Justification{JustificationValue::Left});
    for (const auto value : {JustificationValue::Left, JustificationValue::Center, JustificationValue::Right}) {
        b.format(fk::Justification{value});
        b.text(kLongText + kLongText).hard_return();
        b.format(test::font_code("Times New Roman", 550)).text(kLongText).hard_return();
        b.format(fk::Indent{false, false, 0, 0, 1800, 0}).text(kLongText).hard_return();
        b.text(kLongText).format(fk::EndIndent{}).text(kLongText).hard_return();
    }
    return b.build();
}

// A numbered paragraph, flush-right text, quotes, replacement characters,
// small caps, printer-driver font names, a line-spacing change, a table
// holding a page break, page numbers in a footer and a header of three
// lines.
Document text_fixture() {
    DocBuilder b;
    b.header(SubdocumentKind::HeaderA, 1,
             DocBuilder().text("First head line").hard_return().text("Second").hard_return().text("Third").build());
    b.header(SubdocumentKind::FooterA, 1,
             DocBuilder().text("Page ").element(code_kind("Pg", Bytes{0x02})).text(" of the file").build());
    b.text("1.").format(fk::Indent{false, false, 0, 0, 1800, 0}).text(kLongText).hard_return();
    b.text("Dated").format(fk::TabAlign{1, true, true, false, true, 0, 9000, 0}).text("Flush to the right");
    b.format(fk::EndAlign{false}).hard_return();
    b.text("He said \"straight\" to them.").hard_return();
    b.text("Lost ").ch(0xFFFD).text(" character and ").equation("x + \xEF\xBF\xBD").hard_return();
    b.on(15).text("Small Caps").off(15).hard_return();
    for (const char* name : {"Helv 14.4pt Bold", "Line Printer 16.66cpi", "Roman 10.5"}) {
        b.format(test::font_code(name, 500)).text(std::string("In ") + name).hard_return();
    }
    b.format(test::font_code("Times New Roman", 500)).text("Ten point").format(fk::LineSpacing{512});
    b.text(" double spaced").hard_return();
    b.format(fk::TableDefinition{{2400, 2400}});
    b.format(fk::TableRow{}).format(fk::TableCell{0, 1, 1}).text("first cell");
    b.format(fk::TableCell{1, 1, 1}).text("before the break").hard_page().text("after the break");
    b.format(fk::TableRow{}).format(fk::TableCell{0, 1, 1}).text("next row");
    b.format(fk::TableCell{1, 1, 1}).format(fk::LeftRightMargins{1500, 1500}).text("new margins");
    b.format(fk::TableOff{}).text("After the table.").hard_return();
    return b.build();
}

// Lines laid out as they stand on the page: a header whose page number
// follows an align tab at the right margin of a page with wider margins, a
// footer and a page number below it, a centred title, tabs starting ragged
// paragraphs, aligned figures, a justified paragraph, and margins changed
// in the middle of a page.
Document layout_fixture() {
    DocBuilder b;
    b.format(fk::LeftRightMargins{1500, 1500});
    b.header(SubdocumentKind::HeaderA, 1,
             DocBuilder()
                 .text("Case 12-345")
                 .format(fk::TabAlign{1, false, false, false, true, 0, 8700, 0})
                 .text("Page ")
                 .element(code_kind("Pg", Bytes{0x02}))
                 .build());
    b.header(SubdocumentKind::FooterA, 1, DocBuilder().text("Footer line").build());
    b.format(fk::TabAlign{3, true, false, false, true, 0, 5100, 0}).text("Centred Title").hard_return();
    b.format(fk::PageNumberPosition{PageNumberPlace::BottomCenter, 0});
    b.format(fk::Justification{JustificationValue::Left});
    b.format(fk::TabAlign{0, true, false, false, false, 0, 0, 0}).text("Tabbed start " + kLongText).hard_return();
    const fk::TabAlign align{1, false, false, false, false, 0, 6000, 0};
    for (const char* figure : {"12.50", "1234.5", "7"}) {
        b.text("Amount").format(align).text(figure).hard_return();
    }
    b.format(fk::Justification{JustificationValue::Full}).text("Justified line.").hard_return();
    b.text("Before the margins.").hard_return();
    b.format(fk::LeftRightMargins{3000, 3000}).text(kLongText + kLongText).hard_return();
    b.format(fk::LeftRightMargins{1500, 1500}).text("After the margins.").hard_return();
    b.text("Above the new top.").format(fk::TopBottomMargins{2400, 1800}).text(" Below it.").hard_return();
    b.hard_page().text("Second page.").hard_return();
    return b.build();
}

// Dot leaders before a tab, an align tab, flush-right text and an indent,
// each after text.
Document leaders_fixture() {
    DocBuilder b;
    b.text("Name").format(fk::TabAlign{0, false, false, true, false, 0, 6000, 0}).text("Value").hard_return();
    b.text("Total").format(fk::TabAlign{1, false, false, true, false, 0, 6000, 0}).text("12.50").hard_return();
    b.text("Page").format(fk::TabAlign{1, false, true, true, false, 0, 9000, 0}).text("9").hard_return();
    b.text("Chapter").format(fk::Indent{false, true, 0, 0, 3600, 0}).text("Indented " + kLongText).hard_return();
    return b.build();
}

struct Typesetting {
    std::string name;
    Document document;
    // Typeset as if the first font of the fallback chain were not installed.
    bool without_first_fallback = false;
};

class TypesetFixtures : public ::testing::Test {
  protected:
    // Exports each document into a folder of its own and typesets them
    // side by side; gives each one's status.
    std::vector<int> typeset(std::vector<Typesetting> runs) {
        const test::LualatexLock one_at_a_time;
        test::require_programs({"lualatex", "pdftotext"});
        std::vector<std::future<int>> statuses;
        for (const Typesetting& run : runs) {
            const std::string folder = dir.file(run.name);
            std::filesystem::create_directory(folder);
            auto written = export_assets(run.document, folder + "/document.tex");
            EXPECT_TRUE(written.has_value()) << run.name;
            if (run.without_first_fallback) {
                std::string tex = read_text(folder + "/document.tex");
                const std::string font = "Noto Serif CJK JP";
                for (std::size_t at; (at = tex.find(font)) != std::string::npos;)
                    tex.replace(at, font.size(), "No Such Font");
                test::write_file(folder + "/document.tex", Bytes(tex.begin(), tex.end()));
            }
            const std::string command = "cd '" + folder +
                                        "' && lualatex -interaction=nonstopmode -halt-on-error document.tex "
                                        ">/dev/null 2>&1 </dev/null && pdftotext -layout document.pdf";
            statuses.push_back(std::async(std::launch::async, [command] { return std::system(command.c_str()); }));
        }
        std::vector<int> result;
        for (auto& status : statuses) result.push_back(status.get());
        return result;
    }
    std::string log(const std::string& name) { return read_text(dir.file(name + "/document.log")); }
    std::string text(const std::string& name) { return read_text(dir.file(name + "/document.txt")); }

    test::TempDir dir;
};

TEST_F(TypesetFixtures, WhatTheFileSaysIsWhatPrints) {
    const std::vector<int> statuses =
        typeset({{"justification", justification_fixture()},
                 {"text", text_fixture()},
                 {"japanese", DocBuilder().text("\xE6\x97\xA5\xE6\x9C\xAC").build()},
                 {"no_font", DocBuilder().text("\xE0\xBD\x80").build()},
                 {"no_font_fallback", DocBuilder().text("\xE6\x97\xA5\xE6\x9C\xAC").build(), true}});
    const char* names[] = {"justification", "text", "japanese", "no_font", "no_font_fallback"};
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        EXPECT_EQ(statuses[i], 0) << names[i] << ":\n" << log(names[i]).substr(0, 6000);
    }

    // No face of the chain has the character, or the face the chain names
    // is not installed where the source is typeset: the character is
    // missing (from the main face), the export typesets.
    EXPECT_NE(log("no_font").find("Missing character"), std::string::npos) << log("no_font");
    EXPECT_NE(log("no_font_fallback").find("Missing character"), std::string::npos) << log("no_font_fallback");

    // Ragged and centred lines keep their stretchable margins after every
    // paragraph: none runs past the right margin.
    EXPECT_EQ(log("justification").find("Overfull \\hbox"), std::string::npos) << log("justification");

    const std::string text_log = log("text");
    EXPECT_EQ(text_log.find("\\headheight is too small"), std::string::npos) << text_log;
    EXPECT_EQ(text_log.find("/sc' undefined"), std::string::npos) << text_log;
    const std::string pdf = text("text");
    // "1." stays at the margin, its text moves to the stop.
    const std::string numbered = line_with(pdf, "These words");
    EXPECT_TRUE(numbered.starts_with("1.   ") && numbered.find("1.") + 5 < numbered.find("These")) << pdf;
    // Flush-right text stays on its line, far right.
    const std::string dated = line_with(pdf, "Flush to the right");
    EXPECT_TRUE(dated.starts_with("Dated" + std::string(30, ' '))) << pdf;
    EXPECT_NE(pdf.find("He said \"straight\" to them."), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("Page 1 of the file"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("Page 2 of the file"), std::string::npos) << pdf;
    for (const char* kept : {"after the break", "next row", "new margins", "After the table.", "First head line"}) {
        EXPECT_NE(pdf.find(kept), std::string::npos) << kept << "\n" << pdf;
    }
}

// The spaces a line of the PDF's text begins with.
std::size_t indent_of(const std::string& line) { return line.find_first_not_of(' '); }

TEST_F(TypesetFixtures, LinesStandWhereTheDocumentPutsThem) {
    const std::vector<int> statuses = typeset({{"layout", layout_fixture()}, {"leaders", leaders_fixture()}});
    ASSERT_EQ(statuses[0], 0) << log("layout").substr(0, 6000);
    ASSERT_EQ(statuses[1], 0) << log("leaders").substr(0, 6000);
    // Dot leaders fill up to the stop; the text after them stays on their
    // line, and no line runs past the margin.
    const std::string dotted = text("leaders");
    for (const auto& [before, after] : {std::pair{"Name", "Value"}, std::pair{"Total", "12.50"},
                                        std::pair{"Page", "9"}, std::pair{"Chapter", "Indented"}}) {
        const std::string line = line_with(dotted, before);
        EXPECT_NE(line.find(". . ."), std::string::npos) << before << "\n" << dotted;
        EXPECT_GT(line.find(after), line.find(". . .")) << before << "\n" << dotted;
    }
    EXPECT_EQ(log("leaders").find("Overfull \\hbox"), std::string::npos) << log("leaders");
    // The lines after the indent's first hang where its text started (the
    // text's columns are the PDF's positions rounded).
    const std::size_t chapter = dotted.find("Chapter");
    ASSERT_NE(chapter, std::string::npos) << dotted;
    const std::size_t next_line = dotted.find('\n', chapter) + 1;
    const std::string hanging = dotted.substr(next_line, dotted.find('\n', next_line) - next_line);
    const std::size_t column = line_with(dotted, "Chapter").find("Indented");
    EXPECT_LE(hanging.find_first_not_of(' '), column + 3) << dotted;
    EXPECT_GE(hanging.find_first_not_of(' ') + 3, column) << dotted;
    // No leader runs under the text after it (the reader would see the
    // dots it covers on a line of their own).
    std::size_t start = 0;
    for (std::size_t end; (end = dotted.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = dotted.substr(start, end - start);
        if (line.find('.') == std::string::npos) continue;
        EXPECT_TRUE(std::any_of(line.begin(), line.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            << dotted;
    }
    const std::string layout_log = log("layout");
    // No header over the body, no line past the right margin.
    EXPECT_EQ(layout_log.find("\\headheight is too small"), std::string::npos) << layout_log;
    EXPECT_EQ(layout_log.find("Overfull \\hbox"), std::string::npos) << layout_log;
    const std::string pdf = text("layout");
    // The header's number stays on its line, ending at the right margin.
    const std::string header = line_with(pdf, "Case 12-345");
    EXPECT_NE(header.find("Page 1"), std::string::npos) << pdf;
    // The footer and the page number below it both print.
    const std::string footer = line_with(pdf, "Footer line");
    ASSERT_FALSE(footer.empty()) << pdf;
    const std::size_t after_footer = pdf.find('\n', pdf.find("Footer line")) + 1;
    const std::string number_line = pdf.substr(after_footer, pdf.find('\n', after_footer) - after_footer);
    EXPECT_EQ(number_line.substr(number_line.find_first_not_of(' ')), "1") << pdf;
    // The title is centred: as far from the margins on either side.
    const std::string title = line_with(pdf, "Centred Title");
    const std::size_t title_end = indent_of(title) + std::string("Centred Title").size();
    EXPECT_LT(indent_of(title), indent_of(header) + 40) << pdf;
    EXPECT_LT(header.size(), title_end + 35) << pdf;
    EXPECT_GT(header.size(), title_end + 20) << pdf;
    // A tab starting a ragged paragraph indents it.
    EXPECT_GT(indent_of(line_with(pdf, "Tabbed start")), indent_of(header) + 3) << pdf;
    // Figures align on their points; one without a point ends there.
    const std::string first = line_with(pdf, "12.50");
    const std::string second = line_with(pdf, "1234.5");
    const std::string third = line_with(pdf, "7");
    // (The text's columns round the positions of the PDF.)
    auto near = [](std::size_t a, std::size_t b) { return a + 1 >= b && a <= b + 1; };
    EXPECT_TRUE(near(first.find('.'), second.find('.'))) << pdf;
    EXPECT_TRUE(near(third.find('7') + 1, first.find('.'))) << pdf;
    // A justified paragraph starts at the margin.
    EXPECT_EQ(indent_of(line_with(pdf, "Justified line.")), indent_of(line_with(pdf, "Amount"))) << pdf;
    // New margins take effect on the same page.
    const std::size_t before = pdf.find("Before the margins.");
    const std::size_t after = pdf.find("After the margins.");
    ASSERT_LT(before, after) << pdf;
    EXPECT_EQ(pdf.find('\f', before), pdf.find('\f', after)) << pdf;
    const std::string narrow = line_with(pdf.substr(before), "These words");
    EXPECT_GT(indent_of(narrow), indent_of(line_with(pdf, "Before the margins.")) + 8) << pdf;
    // New top and bottom margins start no page: the line goes on, and the
    // document keeps its two pages.
    EXPECT_NE(pdf.find("Above the new top. Below it."), std::string::npos) << pdf;
    EXPECT_EQ(std::count(pdf.begin(), pdf.end(), '\f'), 2) << pdf;
    EXPECT_EQ(pdf.find('\f', before), pdf.find('\f', pdf.find("Below it."))) << pdf;
    EXPECT_LT(pdf.find('\f', before), pdf.find("Second page.")) << pdf;
}

}  // namespace
}  // namespace vt
