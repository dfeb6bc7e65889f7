// Tables, newspaper columns and page numbers in the LaTeX text.
#include <gtest/gtest.h>

#include <string>

#include "export/latex/export_latex.hpp"
#include "export/latex/latex_fixtures.hpp"
#include "export/latex/latex_tables.hpp"

namespace vt {
namespace {

namespace fk = format_kind;
using test::DocBuilder;

std::string body(const DocBuilder& builder) {
    const std::string text = export_latex(builder.build());
    const std::size_t start = text.find("\\begin{document}\n") + 17;
    return text.substr(start, text.rfind("\n\\end{document}") - start);
}

std::string run_codes(const std::vector<FormatKind>& codes, std::size_t newspaper_columns = 0) {
    LatexTableState state;
    FormatState running;
    running.columns.resize(newspaper_columns);
    std::string out;
    for (const FormatKind& code : codes) latex_table_column_code(state, code, running, out);
    latex_close_environments(state, out);
    return out;
}

TEST(LatexTables, CodesOutsideATableWriteNothing) {
    EXPECT_EQ(run_codes({fk::TableCell{0, 1, 1}, fk::TableRow{}, fk::TableOff{}}), "");
    // A definition without columns opens nothing.
    EXPECT_EQ(run_codes({fk::TableDefinition{}, fk::TableCell{0, 1, 1}, fk::TableOff{}}), "");
}

TEST(LatexTables, ColumnWidths) {
    EXPECT_EQ(latex_column_width(0), "0.05000in");
    EXPECT_EQ(latex_column_width(120), "0.05000in");
    EXPECT_EQ(latex_column_width(1200), "\\dimexpr1.00000in-2\\tabcolsep\\relax");
    EXPECT_EQ(latex_column_width(2400), "\\dimexpr2.00000in-2\\tabcolsep\\relax");
    EXPECT_EQ(latex_column_width(65535), "\\dimexpr54.61250in-2\\tabcolsep\\relax");
}

TEST(LatexTables, CellsAndSpans) {
    const std::string out =
        run_codes({fk::TableDefinition{{2400, 1200, 1200}}, fk::TableRow{}, fk::TableCell{0, 1, 1},
                   fk::TableCell{1, 5, 1}, fk::TableRow{}, fk::TableCell{3, 2, 1}, fk::TableCell{0, 0, 1}});
    EXPECT_EQ(out,
              "\n\\begin{longtable}{p{\\dimexpr2.00000in-2\\tabcolsep\\relax}p{\\dimexpr1.00000in-2\\tabcolsep\\relax}p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n"
              "\\multicolumn{1}{p{\\dimexpr2.00000in-2\\tabcolsep\\relax}}{} & \\multicolumn{2}{p{\\dimexpr2.00000in-2\\tabcolsep\\relax}}{}\\\\\n"
              "\\multicolumn{1}{p{0.05000in}}{} & \\multicolumn{1}{p{\\dimexpr2.00000in-2\\tabcolsep\\relax}}{}\\\\\n"
              "\\end{longtable}\n");
}

TEST(LatexTables, CellWidthSumSaturates) {
    const std::string out = run_codes({fk::TableDefinition{{60000, 60000}}, fk::TableCell{0, 2, 1}});
    EXPECT_NE(out.find("\\multicolumn{2}{p{\\dimexpr54.61250in-2\\tabcolsep\\relax}}{"), std::string::npos);
}

TEST(LatexTables, NewDefinitionEndsTheOpenTable) {
    EXPECT_EQ(run_codes({fk::TableDefinition{{1200}}, fk::TableCell{0, 1, 1}, fk::TableDefinition{{2400}}}),
              "\n\\begin{longtable}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n\\multicolumn{1}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}{}\\\\\n\\end{longtable}\n"
              "\n\\begin{longtable}{p{\\dimexpr2.00000in-2\\tabcolsep\\relax}}\n\\end{longtable}\n");
}

TEST(LatexTables, NewspaperColumns) {
    // One defined column: any open multicols closes and none opens.
    EXPECT_EQ(run_codes({fk::Columns{true}}, 1), "");
    EXPECT_EQ(run_codes({fk::Columns{true}}, 3), "\\begin{multicols}{3}\n\n\\end{multicols}\n");
    EXPECT_EQ(run_codes({fk::Columns{true}}, 25), "");
    // multicols takes at most 20 columns.
    EXPECT_EQ(run_codes({fk::Columns{true}}, 24), "\\begin{multicols}{20}\n\n\\end{multicols}\n");
    EXPECT_EQ(run_codes({fk::Columns{true}, fk::Columns{false}}, 2), "\\begin{multicols}{2}\n\n\\end{multicols}\n");
}

TEST(LatexTables, TableInsideColumnsIsATabularAndClosesFirst) {
    // The body ends inside a cell of an open row inside multicols.
    EXPECT_EQ(run_codes({fk::Columns{true}, fk::TableDefinition{{1200}}, fk::TableRow{}, fk::TableCell{0, 1, 1}}, 2),
              "\\begin{multicols}{2}\n\n\\begin{tabular}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n\\multicolumn{1}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}{}\\\\\n"
              "\\end{tabular}\n\n\\end{multicols}\n");
    // A column code inside a table ends the table before the columns.
    EXPECT_EQ(run_codes({fk::TableDefinition{{1200}}, fk::TableCell{0, 1, 1}, fk::Columns{true}}, 2),
              "\n\\begin{longtable}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n\\multicolumn{1}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}{}\\\\\n\\end{longtable}\n"
              "\\begin{multicols}{2}\n\n\\end{multicols}\n");
    EXPECT_EQ(
        run_codes({fk::Columns{true}, fk::TableDefinition{{1200}}, fk::Columns{false}, fk::TableDefinition{{1200}}}, 2),
        "\\begin{multicols}{2}\n\n\\begin{tabular}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n\\end{tabular}\n\n\\end{multicols}\n"
        "\n\\begin{longtable}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n\\end{longtable}\n");
}

TEST(LatexTables, CellTextFollowsInTheBody) {
    EXPECT_EQ(body(DocBuilder()
                       .text("x")
                       .format(fk::TableDefinition{{1200, 1200}})
                       .format(fk::TableCell{0, 1, 1})
                       .text("a&b")
                       .format(fk::TableCell{1, 1, 1})
                       .text("c")
                       .format(fk::TableOff{})
                       .text("y")),
              "x\n\\begin{longtable}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n\\multicolumn{1}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}{a\\&b} & "
              "\\multicolumn{1}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}{c}\\\\\n\\end{longtable}\ny");
}

// A table without its definition (a WP 6.x table): each row a paragraph,
// its cells after the first at the next tab stop, at least a word space
// after the text before them; a row after nothing on the line adds no
// paragraph.
TEST(LatexTables, RowsOutsideADefinedTableAreLinesWithTabbedCells) {
    EXPECT_EQ(body(DocBuilder()
                       .text("x")
                       .hard_return()
                       .format(fk::TableRow{})
                       .text("a")
                       .format(fk::TableCell{1, 1, 1})
                       .text("b")
                       .format(fk::TableRow{})
                       .format(fk::TableCell{0, 1, 1})
                       .text("c")
                       .format(fk::TableRow{})
                       .format(fk::TableCell{0, 1, 1})
                       .format(fk::TableCell{1, 1, 1})
                       .text("d")
                       .format(fk::TableOff{})
                       .text("y")),
              "x\\par\n\\leftskip=0pt\\rightskip=0pt\\relax a\\wpkeep{b}\\wptabs{\\fontdimen2\\font}{*}{1}\\hskip\\wpgap\\wpbreak{}b\\par\n"
              "\\leftskip=0pt\\rightskip=0pt\\relax c\\par\n"
              "\\leftskip=0pt\\rightskip=0pt\\relax \\hspace*{0.5in}d\\par\n"
              "\\leftskip=0pt\\rightskip=0pt\\relax y");
}

TEST(LatexTables, GroupsCloseAroundCellsAndEnvironments) {
    // A bold group and a font group open before the table are closed before
    // it, opened again in each cell (not at the row start) and after it.
    EXPECT_EQ(body(DocBuilder()
                       .text("x")
                       .format(test::font_code("A"))
                       .on(9)
                       .format(fk::TableDefinition{{1200, 1200}})
                       .format(fk::TableRow{})
                       .format(fk::TableCell{0, 1, 1})
                       .text("a")
                       .format(fk::TableCell{1, 1, 1})
                       .format(fk::TableOff{})
                       .text("y")),
              "x{\\IfFontExistsTF{A}{\\fontspec{A}}{\\rmfamily}\\textbf{}}"
              "\n\\begin{longtable}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n"
              "\\multicolumn{1}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}{{\\IfFontExistsTF{A}{\\fontspec{A}}{\\rmfamily}\\textbf{a}}} & "
              "\\multicolumn{1}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}{{\\IfFontExistsTF{A}{\\fontspec{A}}{\\rmfamily}\\textbf{}}}\\\\\n"
              "\\end{longtable}\n{\\IfFontExistsTF{A}{\\fontspec{A}}{\\rmfamily}\\textbf{y}}");
    // Without open groups nothing extra is written.
    EXPECT_EQ(body(DocBuilder().format(fk::TableDefinition{{1200}}).format(fk::TableCell{0, 1, 1}).text("a")),
              "\n\\begin{longtable}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n\\multicolumn{1}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}{a}\\\\\n\\end{longtable}\n");
    // Columns switched off while none are open write nothing, and leave the
    // open groups alone; table codes outside a table end the row's line as
    // a hard return does (the groups closed and opened again around it).
    EXPECT_EQ(body(DocBuilder().on(9).text("a").format(fk::Columns{false}).text("b")), "\\textbf{ab}");
    EXPECT_EQ(body(DocBuilder()
                       .on(9)
                       .text("a")
                       .format(fk::TableRow{})
                       .format(fk::TableCell{0, 1, 1})
                       .format(fk::TableOff{})
                       .format(fk::Columns{false})
                       .text("b")),
              "\\textbf{a}\\par\n\\leftskip=0pt\\rightskip=0pt\\relax \\textbf{b}");
    // Groups suspended at the end of the body are not closed twice.
    EXPECT_EQ(body(DocBuilder().on(9).format(fk::TableDefinition{{1200}})),
              "\\textbf{}\n\\begin{longtable}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n\\end{longtable}\n");
}

// Nothing may stand between a row's start and the \multicolumn of its first
// cell ("Misplaced \omit"): font and attribute changes there open their
// groups inside the cell.
TEST(LatexTables, GroupChangesBeforeTheFirstCellOpenInsideIt) {
    const std::string table = "\n\\begin{longtable}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n";
    const std::string cell = "\\multicolumn{1}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}{";
    const std::string font_a = "{\\IfFontExistsTF{A}{\\fontspec{A}}{\\rmfamily}";
    const std::string font_b = "{\\IfFontExistsTF{B}{\\fontspec{B}}{\\rmfamily}";
    // Nothing open before the row.
    EXPECT_EQ(body(DocBuilder()
                       .format(fk::TableDefinition{{1200, 1200}})
                       .format(fk::TableRow{})
                       .format(test::font_code("A"))
                       .on(9)
                       .format(fk::TableCell{0, 1, 1})
                       .text("a")
                       .format(fk::TableOff{})
                       .text("b")),
              table + cell + font_a + "\\textbf{a}}}\\\\\n\\end{longtable}\n" + font_a + "\\textbf{b}}");
    // A font group open across the row start is replaced, an attribute
    // switched off there is gone from the next cell.
    EXPECT_EQ(body(DocBuilder()
                       .format(test::font_code("A"))
                       .on(9)
                       .text("x")
                       .format(fk::TableDefinition{{1200, 1200}})
                       .format(fk::TableRow{})
                       .format(fk::TableCell{0, 1, 1})
                       .text("a")
                       .format(fk::TableRow{})
                       .format(test::font_code("B"))
                       .off(9)
                       .format(fk::TableCell{0, 1, 1})
                       .text("c")),
              font_a + "\\textbf{x}}" + table + cell + font_a + "\\textbf{a}}}\\\\\n" + cell + font_b + "c}}\\\\\n" +
                  "\\end{longtable}\n");
}

// Page styles are set by local assignments, so they are written outside
// the open font and attribute groups, which open again after them.
TEST(LatexTables, PageStylesAreSetOutsideOpenGroups) {
    const std::string font = "{\\IfFontExistsTF{A}{\\fontspec{A}}{\\rmfamily}";
    EXPECT_EQ(body(DocBuilder()
                       .format(test::font_code("A"))
                       .text("x")
                       .on(9)
                       .text("y")
                       .format(fk::PageNumberPosition{PageNumberPlace::TopLeft, 0})
                       .text("z")),
              font +
                  "x\\textbf{y}}\\fancyhead[L,R]{}\\fancyfoot[L,R]{}\n\\fancyhead[L]{\\thepage}\n" +
                  test::head_foot_lines("", "", "", "", {{"\\thepage", "\\thepage", "", ""}}) + font + "\\textbf{z}}");
    const std::string with_header = body(DocBuilder()
                                             .format(test::font_code("A"))
                                             .text("x")
                                             .header(SubdocumentKind::HeaderA, 1, DocBuilder().text("h").build())
                                             .text("y"));
    EXPECT_EQ(with_header.rfind(font + "x}\\pagestyle{fancy}", 0), 0u) << with_header;
    EXPECT_NE(with_header.find("{}{}\n" + font + "y}"), std::string::npos) << with_header;
}

TEST(LatexTables, PageNumbers) {
    auto commands = [](PageNumberPlace place, std::uint16_t height) {
        std::string out;
        latex_header_footer(place, height, out);
        return out;
    };
    const std::string head =
        "\\fancyhf{}\n\\renewcommand{\\headrulewidth}{0pt}\n\\renewcommand{\\footrulewidth}{0pt}\n";
    EXPECT_EQ(commands(PageNumberPlace::None, 0), "\\pagestyle{empty}\n");
    EXPECT_EQ(commands(PageNumberPlace::from_byte(9), 0), "");
    EXPECT_EQ(commands(PageNumberPlace::BottomCenter, 0), head + "\\fancyfoot[C]{\\thepage}\n\\pagestyle{fancy}\n");
    EXPECT_EQ(commands(PageNumberPlace::BottomCenter, 240),
              head + "\\fancyfoot[C]{{\\fontsize{14.4bp}{14.4bp}\\selectfont\\thepage}}\n\\pagestyle{fancy}\n");
    EXPECT_EQ(commands(PageNumberPlace::TopLeft, 0), head + "\\fancyhead[L]{\\thepage}\n\\pagestyle{fancy}\n");
    EXPECT_EQ(commands(PageNumberPlace::TopRight, 0), head + "\\fancyhead[R]{\\thepage}\n\\pagestyle{fancy}\n");
    EXPECT_EQ(commands(PageNumberPlace::BottomRight, 0), head + "\\fancyfoot[R]{\\thepage}\n\\pagestyle{fancy}\n");
    EXPECT_EQ(commands(PageNumberPlace::AlternatingBottom, 100),
              head +
                  "\\fancyfoot[L]{\\ifodd\\value{page}\\else{\\fontsize{6bp}{6bp}\\selectfont\\thepage}\\fi}\n"
                  "\\fancyfoot[R]{\\ifodd\\value{page}{\\fontsize{6bp}{6bp}\\selectfont\\thepage}\\fi}\n"
                  "\\pagestyle{fancy}\n");
}

TEST(LatexTables, NestedBodies) {
    Subdocument empty;
    EXPECT_EQ(export_subdocument_latex(empty), "");
    Subdocument note;
    note.document = DocBuilder().format(fk::LeftRightMargins{2400, 2400}).format(fk::Justification{}).text("n").build();
    // Margin codes of the nested leading run touch only the discarded preamble.
    EXPECT_EQ(export_subdocument_latex(note), "\\RaggedRight{}n");
    note.document = DocBuilder().text("x").format(fk::TableDefinition{{1200}}).format(fk::TableCell{0, 1, 1}).build();
    EXPECT_EQ(export_subdocument_latex(note),
              "x\n\\begin{longtable}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n\\multicolumn{1}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}{}\\\\\n\\end{longtable}\n");
}

}  // namespace
}  // namespace vt
