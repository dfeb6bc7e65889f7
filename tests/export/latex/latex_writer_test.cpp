// The LaTeX text of single constructs: characters, breaks, attributes,
// formatting codes, fonts, notes and headers, and the caveats.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "export/latex/export_caveats.hpp"
#include "export/latex/export_latex.hpp"
#include "export/latex/head_foot_macros.hpp"
#include "export/latex/latex_fixtures.hpp"
#include "export/latex/nested_accents.hpp"
#include "export/latex/tab_macros.hpp"
#include "export/latex/word_breaks.hpp"
#include "media/equation/equation_preview.hpp"

namespace vt {
namespace {

namespace fk = format_kind;
using test::DocBuilder;

// The part between "\begin{document}" LF and LF "\end{document}".
std::string body(const Document& document) {
    const std::string text = export_latex(document);
    const std::size_t start = text.find("\\begin{document}\n") + 17;
    const std::size_t stop = text.rfind("\n\\end{document}");
    return text.substr(start, stop - start);
}
std::string body(const DocBuilder& builder) { return body(builder.build()); }

// The face lines of a text that Latin Modern sets alone: the main face.
constexpr std::string_view kFacePreamble =
    "\\defaultfontfeatures[\\rmfamily,\\sffamily]{Ligatures=TeXOff}\n"
    "\\setmainfont{Latin Modern Roman}[SmallCapsFont={Latin Modern Roman Caps}]\n";
constexpr std::string_view kPreambleTail =
    "\\setlength{\\parindent}{0pt}\n"
    "\\setlength{\\parskip}{0pt}\n"
    "\\setlength{\\emergencystretch}{0.5\\linewidth}\n"
    "\\TabPositions{0.5in,1in,1.5in,2in,2.5in,3in,3.5in,4in,4.5in,5in,5.5in,6in,6.5in,7in}\n";

TEST(LatexWriter, EmptyDocumentIsTheFixedFrame) {
    const std::string expected =
        "% Velloc Tessaron export: Modern font metrics and pagination are not a WP printer-driver facsimile.\n"
        "\\documentclass[12pt]{article}\n"
        "\\usepackage{amsmath,amssymb}\n"
        "\\usepackage{xcolor}\n"
        "\\usepackage{graphicx}\n"
        "\\usepackage[normalem]{ulem}\n"
        "\\usepackage{fontspec}\n"
        "\\usepackage{ragged2e}\n"
        "\\usepackage{setspace}\n"
        "\\usepackage{tabto}\n"
        "\\usepackage{fancyhdr}\n"
        "\\usepackage{endnotes}\n"
        "\\usepackage{longtable,multicol}\n"
        "\\usepackage[paperwidth=8.5in,paperheight=11in,left=1in,right=1in,top=1in,bottom=1in]{geometry}\n" +
        std::string(kFacePreamble) + std::string(kPreambleTail) + std::string(kLatexTabMacros) +
        std::string(kLatexLongWordBreaks) + std::string(kLatexHeadFootMacros) +
        "\\pagestyle{empty}\n\\begin{document}\n\n\\end{document}\n";
    EXPECT_EQ(export_latex(Document{}), expected);
}

TEST(LatexWriter, TheFaceLinesComeBeforeTheLayout) {
    // Greek, which Latin Modern lacks: a fallback face, and the sans and
    // mono families that carry it.
    const std::string text = export_latex(DocBuilder().text("\u03b1").build());
    EXPECT_NE(text.find("\\wpaddfallback{DejaVu Serif}\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\\setmonofont{Latin Modern Mono}\n" + std::string(kPreambleTail)), std::string::npos) << text;
    // A sans face asked for is named, so that it prints text as typed.
    const std::string sans = export_latex(DocBuilder().format(test::font_code("Helv")).text("a--b").build());
    EXPECT_NE(sans.find("\\setsansfont{Latin Modern Sans}\n" + std::string(kPreambleTail)), std::string::npos) << sans;
}

TEST(LatexWriter, AFaceTheSystemMayHoldKeepsTheFallbacksForLettersLatinModernHas) {
    // A font code naming a face with no cartridge is set in that face when
    // installed, whose letters are not known here: the list stays for them.
    const std::string named =
        export_latex(DocBuilder().format(format_kind::Font{"Some Installed Face", 1200}).text("\u00e9").build());
    EXPECT_NE(named.find("\\IfFontExistsTF{Some Installed Face}{\\fontspec"), std::string::npos) << named;
    EXPECT_NE(named.find("\\wpaddfallback{DejaVu Serif}\n"), std::string::npos) << named;
    // In Latin Modern alone the letter needs none.
    const std::string plain = export_latex(DocBuilder().text("\u00e9").build());
    EXPECT_EQ(plain.find("\\wpaddfallback{"), std::string::npos) << plain;
}

// The text of a right, align or centre tab (an align tab's from its point
// on in `rest`) placed at its stop, inches from the left margin, at least
// `gap` after the text before it.
std::string aligned_text(const std::string& text, const std::string& rest, const std::string& inches,
                         bool centred = false, bool leaders = false, const std::string& gap = "\\fontdimen2\\font") {
    std::string out = "\\setbox\\wprestbox=\\hbox{}\\setbox\\wpalignbox=\\hbox{" + text + "}";
    if (!rest.empty()) out += "\\setbox\\wprestbox=\\hbox{" + rest + "}";
    return out + "\\wpalign{" + inches + "in}{" + (centred ? "1" : "0") + "}{" + (leaders ? "1" : "0") + "}{" + gap +
           "}";
}

// Dot leaders to a stop (a length from the indent): from where the text
// before them ends, on the same line.
std::string leaders_to(const std::string& stop) {
    return "\\tabto{\\CurrentLineWidth}\\CurrentLineWidth=\\dimexpr\\TabPrevPos+2sp\\relax\\dimen0=" + stop +
           "\\relax\\ifdim\\dimen0>\\TabPrevPos\\leaders\\hbox to .44em{\\hss.\\hss}\\hskip\\dimexpr\\dimen0-"
           "\\TabPrevPos\\relax\\fi{}";
}

// A run of tabs after text: to its stops ("*" the next), at least a word
// space from the text, the gap drawn as given; `shrink` when a single word
// follows.
std::string tab_run(const std::string& stops, int shrink, const std::string& gap = "\\hskip\\wpgap") {
    return "\\wptabs{\\fontdimen2\\font}{" + stops + "}{" + std::to_string(shrink) + "}" + gap + "\\wpbreak{}";
}

TEST(LatexWriter, Characters) {
    EXPECT_EQ(body(DocBuilder().text("a#b")), "a\\#b");
    EXPECT_EQ(body(DocBuilder().text("#$%&\\^_{}~")),
              "\\#\\$\\%\\&\\textbackslash{}\\textasciicircum{}\\_\\{\\}\\textasciitilde{}");
    // Characters outside ASCII stand as they are: the main face or the
    // fallback list sets them. Only emoji get the colour face.
    EXPECT_EQ(body(DocBuilder().text("\xC3\xA9")), "\xC3\xA9");
    EXPECT_EQ(body(DocBuilder().ch(0x1F600)), "{\\wpemoji \xF0\x9F\x98\x80}");
    EXPECT_EQ(body(DocBuilder().ch(0x1FB00)), "\xF0\x9F\xAC\x80");
    EXPECT_EQ(body(DocBuilder().text("\xCE\xB1\xCE\xB2")), "\xCE\xB1\xCE\xB2");
}

TEST(LatexWriter, ControlCharactersNeverReachTheText) {
    // A tab is a space; other C0 controls, DEL and C1 controls are dropped.
    EXPECT_EQ(body(DocBuilder().text("a\tb\x01\x1b\x7f").ch(0x85).text("c")), "a bc");
    // They leave the line empty: a paragraph end after them still needs \mbox{}.
    EXPECT_EQ(body(DocBuilder().text("\t\x01").ch(0x9F).hard_return()),
              " \\mbox{}\\par\n\\leftskip=0pt\\rightskip=0pt\\relax ");
    const std::string text = body(DocBuilder().ch(0).ch(0x0C).ch(0x9F));
    for (char c : text) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << int(c);
}

TEST(LatexWriter, CombiningMarksStayWithTheirBase) {
    // e + acute: the mark follows its base.
    EXPECT_EQ(body(DocBuilder().text("e\xCC\x81")), "e\xCC\x81");
    // Two marks on a non-ASCII base, then a plain letter.
    EXPECT_EQ(body(DocBuilder().text("\xC3\xA9\xCC\xA3\xCC\x80x")), "\xC3\xA9\xCC\xA3\xCC\x80x");
    // An escaped base keeps its escape.
    EXPECT_EQ(body(DocBuilder().text("#\xCC\x81")), "\\#\xCC\x81");
    // A mark without a base character stands alone.
    EXPECT_EQ(body(DocBuilder().ch(0x301)), "\xCC\x81");
    EXPECT_EQ(body(DocBuilder().text("a").format(fk::EndIndent{}).ch(0x301)),
              "a\\par\\leftskip=0pt\\rightskip=0pt\\relax \xCC\x81");
}

TEST(LatexWriter, Breaks) {
    // At the start the line is empty: \mbox{} first, and again for a second
    // return right after. \relax ends the glue assignments.
    const std::string hard = "\\mbox{}\\par\n\\leftskip=0pt\\rightskip=0pt\\relax ";
    EXPECT_EQ(body(DocBuilder().hard_return().hard_return()), hard + hard);
    EXPECT_EQ(body(DocBuilder().text("a").hard_return().text("Plus b")),
              "a\\par\n\\leftskip=0pt\\rightskip=0pt\\relax Plus b");
    // A soft return or a soft page is the space where another program
    // wrapped the line or broke the page: TeX breaks lines and pages itself.
    EXPECT_EQ(body(DocBuilder().text("a").soft_return().text("[b]").soft_return().text("*c")), "a [b] *c");
    EXPECT_EQ(body(DocBuilder().text("one").element(element_kind::Break{BreakKind::SoftPage}).text("two")), "one two");
    // HRt-SPg and the dormant hard return end the paragraph as a hard return.
    EXPECT_EQ(body(DocBuilder()
                       .text("a")
                       .element(code_kind("HRt-SPg", {0x8C}))
                       .text("b")
                       .element(code_kind("Dormant HRt", {0x99}))
                       .text("c")),
              "a\\par\n\\leftskip=0pt\\rightskip=0pt\\relax b\\par\n\\leftskip=0pt\\rightskip=0pt\\relax c");
    EXPECT_EQ(body(DocBuilder().text("a").hard_page().hard_page()), "a\\par\n\\newpage\n\\newpage\n");
    EXPECT_EQ(body(DocBuilder()
                       .element(element_kind::HardSpace{})
                       .element(element_kind::HardHyphen{})
                       .element(element_kind::SoftHyphen{})
                       .element(element_kind::UnmappedChar{4, 17})
                       .element(code_kind("x", {0xD4}))),
              "~\\mbox{-}\\-[WPChar 4:17]");
    // A soft hyphen leaves the line empty, a hard space fills it.
    EXPECT_EQ(body(DocBuilder().element(element_kind::SoftHyphen{}).hard_return()),
              "\\-\\mbox{}\\par\n\\leftskip=0pt\\rightskip=0pt\\relax ");
    EXPECT_EQ(body(DocBuilder().element(element_kind::HardSpace{}).hard_return()),
              "~\\par\n\\leftskip=0pt\\rightskip=0pt\\relax ");
}

TEST(LatexWriter, LeadingAfterHardReturns) {
    EXPECT_EQ(body(DocBuilder().format(fk::Leading{0, -120}).text("a").hard_return()),
              "a\\par\n\\leftskip=0pt\\rightskip=0pt\\relax \\vspace*{-0.1in}\n");
    // The size in force stays: \setstretch would select the class's own.
    EXPECT_EQ(body(DocBuilder().format(fk::LineSpacing{384})), "\\linespread{1.5}\\selectfont{}");
}

TEST(LatexWriter, Attributes) {
    EXPECT_EQ(body(DocBuilder().on(9).on(7).off(9)), "\\textbf{\\textit{}}\\textit{}");
    EXPECT_EQ(body(DocBuilder().off(9).text("a")), "a");
    EXPECT_EQ(body(DocBuilder().on(11).text("u").off(11).on(8).off(8).on(10).off(10)), "\\uline{u}\\uuline{}\\sout{}");
    // Attribute 16 closes only with the same WP number.
    EXPECT_EQ(body(DocBuilder()
                       .element(element_kind::Attribute{true, 16, 30})
                       .element(element_kind::Attribute{false, 16, 31})
                       .element(element_kind::Attribute{false, 16, 30})),
              "{}");
    // Three open, the lowest switched off: the two above reopen in order.
    EXPECT_EQ(body(DocBuilder().on(0).on(5).on(14).off(0).text("x")),
              "{\\Huge \\textsuperscript{{\\color{red} }}}\\textsuperscript{{\\color{red} x}}");
    // Groups still open at the end are closed.
    EXPECT_EQ(body(DocBuilder().on(9).on(15).text("x")), "\\textbf{\\textsc{x}}");
}

TEST(LatexWriter, AttributeGroupsCloseAroundParagraphBreaksAndNotes) {
    EXPECT_EQ(body(DocBuilder().on(11).on(5).text("a").hard_return().text("b")),
              "\\uline{\\textsuperscript{a}}\\par\n\\leftskip=0pt\\rightskip=0pt\\relax "
              "\\uline{\\textsuperscript{b}}");
    EXPECT_EQ(body(DocBuilder().on(10).text("a").hard_page().text("b")), "\\sout{a}\\par\n\\newpage\n\\sout{b}");
    EXPECT_EQ(
        body(DocBuilder().on(8).text("a").note(SubdocumentKind::Footnote, 3, DocBuilder().text("n").build()).text("b")),
        "\\uuline{a}\\footnote[3]{n}\\uuline{b}");
    EXPECT_EQ(body(DocBuilder().on(9).format(fk::EndIndent{}).text("b")),
              "\\textbf{}\\par\\leftskip=0pt\\rightskip=0pt\\relax \\textbf{b}");
    // A soft return is a space inside the group.
    EXPECT_EQ(body(DocBuilder().on(5).text("a").soft_return().text("b")), "\\textsuperscript{a b}");
}

TEST(LatexWriter, LeadingRunCodesChangeOnlyThePreamble) {
    const Document leading = DocBuilder()
                                 .format(fk::LeftRightMargins{1800, 600})
                                 .format(fk::PaperSize{std::nullopt, PaperOrientation{}, 12000, 14400})
                                 .format(fk::PageNumberPosition{PageNumberPlace::BottomCenter, 0})
                                 .format(fk::Justification{JustificationValue::Center})
                                 .text("x")
                                 .build();
    const std::string text = export_latex(leading);
    EXPECT_NE(text.find("paperwidth=10in,paperheight=12in,left=1.5in,right=0.5in,top=1in,bottom=1in"),
              std::string::npos);
    EXPECT_NE(text.find("\\fancyfoot[C]{\\thepage}\n\\pagestyle{fancy}\n\\begin{document}\n"), std::string::npos);
    // The foot makes room for the number at the start of the text.
    EXPECT_EQ(body(leading), "\\wpheadfoot{}{}{{\\centering \\thepage\\par}}{{\\centering \\thepage\\par}}\n\\Centering{}x");

    // After the first other element the same codes write into the body.
    EXPECT_EQ(body(DocBuilder().text("x").format(fk::LeftRightMargins{1800, 600})),
              "x\\par\n\\leftskip=0.5in\\rightskip=-0.5in\\relax ");
    EXPECT_EQ(body(DocBuilder().text("x").format(fk::PaperSize{std::nullopt, PaperOrientation{}, 12000, 14400})),
              "x\\par\n\\clearpage\n\\setlength{\\paperwidth}{10in}\n\\setlength{\\paperheight}{12in}\n"
              "\\pagewidth=10in\\pageheight=12in\n\\newgeometry{left=1in,right=1in,top=1in,bottom=1in}\n"
              "\\wpheadfootreset\n");
    const std::string page =
        body(DocBuilder().text("x").format(fk::PageNumberPosition{PageNumberPlace::BottomCenter, 240}));
    const std::string number = "{\\centering {\\fontsize{14.4bp}{14.4bp}\\selectfont\\thepage}\\par}";
    EXPECT_EQ(page, "x\\fancyhead[L,R]{}\\fancyfoot[L,R]{}\n" + test::head_foot_lines("", "", number, number));
}

TEST(LatexWriter, TabsAndIndents) {
    fk::TabSet tabs;
    tabs.stops = {TabStop{TabType::from_nibble(0), 600}, TabStop{TabType::from_nibble(0), 3000}};
    // A tab set gives TeX's list its stops, from the margin, where a tab
    // reads them.
    EXPECT_EQ(body(DocBuilder().format(tabs)), "");
    EXPECT_EQ(body(DocBuilder().format(tabs).text("a").format(fk::TabAlign{0, true, false, false, false, 0, 0, 0})),
              "a\\wpstops{1.5in}" + tab_run("*", 0));
    // A centre tab at a stop centres its text there; a centre code
    // between the margins at a line's start centres it on the line.
    EXPECT_EQ(body(DocBuilder()
                       .format(fk::TabAlign{3, false, false, false, false, 0, 2400, 0})
                       .text("c")
                       .format(fk::EndAlign{true})
                       .format(fk::EndAlign{true})),
              aligned_text("c", "", "1", true));
    EXPECT_EQ(body(DocBuilder()
                       .format(fk::TabAlign{3, false, false, false, true, 0, 0, 0})
                       .text("c")
                       .format(fk::EndAlign{true})
                       .format(fk::EndAlign{true})),
              "\\hfill{}c\\hfill\\mbox{}");
    EXPECT_EQ(body(DocBuilder().format(fk::TabAlign{2, false, false, false, false, 0, 600, 0})), "\\hspace*{-0.5in}");
    // Dot leaders fill up to the stop, and the text after them stays on
    // the line; they stand outside underline groups.
    const std::string dots = "\\wpdots\\hskip\\wpgap";
    const fk::TabAlign dotted_tab{0, true, false, true, false, 0, 0, 0};
    EXPECT_EQ(body(DocBuilder().format(dotted_tab)), tab_run("*", 0, dots));
    // A page number after them keeps its room on the line of the text.
    EXPECT_EQ(body(DocBuilder().text("a").format(dotted_tab).format(dotted_tab).text("5")),
              "a\\wpkeep{5}" + tab_run("*,*", 1, dots) + "5");
    EXPECT_EQ(body(DocBuilder().on(11).text("a").format(fk::TabAlign{0, false, false, true, false, 0, 2400, 0})),
              "\\uline{a}" + tab_run("1in", 0, dots) + "\\uline{}");
    // Underline and strike-out draw their lines under a tab's gap.
    EXPECT_EQ(body(DocBuilder().on(11).text("a").on(10).format(fk::TabAlign{0, true, false, false, false, 0, 0, 0})),
              "\\uline{a\\sout{}}" + tab_run("*", 0, "\\uline{\\sout{\\hskip\\wpgap}}") + "\\uline{\\sout{}}");
    // Before an align tab they end where its text starts.
    EXPECT_EQ(body(DocBuilder().text("a").format(fk::TabAlign{1, false, false, true, false, 0, 4800, 0}).text("1.5")),
              "a" + aligned_text("1", ".5", "3", false, true));
    EXPECT_EQ(body(DocBuilder().text("a").format(fk::TabAlign{0, false, true, true, false, 0, 9000, 0}).text("9")),
              "a\\leaders\\hbox to .44em{\\hss.\\hss}\\hskip 0pt plus 1filll\\relax 9");
    EXPECT_EQ(
        body(DocBuilder().format(fk::TabAlign{1, true, false, false, false, 0, 600, 0}).format(fk::EndAlign{false})),
        aligned_text("", "", "0"));
    EXPECT_EQ(body(DocBuilder().format(fk::Indent{true, false, 0, 0, 1800, 0})),
              "\\leftskip=0.5in\\relax \\rightskip=0.5in\\relax ");
    // Dot leaders before an indent end at its stop: at the start of a line
    // they reach back from there to where the line starts, after text they
    // run from the text as before a tab. A soft return after them is a
    // space.
    const fk::Indent dotted{false, true, 0, 0, 1800, 0};
    const std::string back = "\\hspace*{-0.5in}\\leaders\\hbox to .44em{\\hss.\\hss}\\hskip0.5in\\relax ";
    EXPECT_EQ(body(DocBuilder().format(dotted).soft_return()), "\\leftskip=0.5in\\relax " + back + " ");
    EXPECT_EQ(body(DocBuilder().format(fk::Indent{false, false, 0, 0, 1500, 0}).format(dotted).text("a")),
              "\\leftskip=0.25in\\relax \\leftskip=0.5in\\relax \\hspace*{-0.25in}\\leaders\\hbox to "
              ".44em{\\hss.\\hss}\\hskip0.25in\\relax a");
    EXPECT_EQ(body(DocBuilder().on(11).text("1.").format(dotted).text("a")),
              "\\uline{1.}" + leaders_to("0.5in") + "\\uline{\\hangindent=0.5in\\hangafter=1\\relax a}");
}

// A soft return is a space after whatever stands before it: no line break
// is written that could find no line to end ("There's no line here to end").
TEST(LatexWriter, SoftReturnsAfterEveryConstructAreSpaces) {
    const fk::TabAlign tab{0, false, false, false, false, 0, 2400, 0};
    const fk::TabAlign centre{3, false, false, false, false, 0, 0, 0};
    const fk::TabAlign relative{2, false, false, false, false, 0, 600, 0};
    const fk::Indent indent{false, false, 0, 0, 1800, 0};
    struct Case {
        const char* what;
        DocBuilder document;
        std::string expected;
    };
    const Case cases[] = {
        {"indent", DocBuilder().format(indent).soft_return(), "\\leftskip=0.5in\\relax  "},
        {"indent after a paragraph", DocBuilder().text("a").hard_return().format(indent).soft_return(),
         "a\\par\n\\leftskip=0pt\\rightskip=0pt\\relax \\leftskip=0.5in\\relax  "},
        {"indent, then text", DocBuilder().format(indent).text("a").soft_return(), "\\leftskip=0.5in\\relax a "},
        {"spaces", DocBuilder().text("  ").soft_return(), "   "},
        {"space, then text", DocBuilder().text(" a").soft_return(), " a "},
        {"tab", DocBuilder().format(tab).soft_return(), "\\hspace*{1in} "},
        // The end of the text ends the centred line.
        {"centre", DocBuilder().format(centre).soft_return(), "\\hfill{} \\hfill\\mbox{}"},
        {"indent, then centre", DocBuilder().format(indent).format(centre).soft_return(),
         "\\leftskip=0.5in\\relax \\hfill{} \\hfill\\mbox{}"},
        {"relative tab", DocBuilder().format(relative).soft_return(), "\\hspace*{-0.5in} "},
        // An environment boundary ends the paragraph the text had started.
        {"columns", DocBuilder().text("a").format(fk::Columns{true}).soft_return(),
         "a\\begin{multicols}{2}\n \n\\end{multicols}\n"},
        {"table end",
         DocBuilder()
             .format(fk::TableDefinition{{1200}})
             .format(fk::TableCell{0, 1, 1})
             .text("a")
             .format(fk::TableOff{})
             .soft_return(),
         "\n\\begin{longtable}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n\\multicolumn{1}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}{a}\\\\\n\\end{longtable}\n"
         " "},
    };
    for (const Case& c : cases) {
        Document document = c.document.build();
        if (c.what == std::string("columns")) {
            document.initial_codes.push_back(FormatCode{{}, fk::ColumnDefinition{false, {{1200, 4000}, {4400, 7200}}}});
        }
        EXPECT_EQ(body(document), c.expected) << c.what;
    }
}

TEST(LatexWriter, FontChanges) {
    EXPECT_EQ(body(DocBuilder().format(test::font_code("Arial"))),
              "{\\IfFontExistsTF{Arial}{\\fontspec{Arial}}{\\sffamily}}");
    EXPECT_EQ(body(DocBuilder().format(test::font_code("Times New Roman"))),
              "{\\IfFontExistsTF{Times New Roman}{\\fontspec{Times New Roman}}{\\rmfamily}}");
    EXPECT_EQ(body(DocBuilder().format(test::font_code("Univers_Condensed-2"))),
              "{\\IfFontExistsTF{Univers_Condensed-2}{\\fontspec{Univers_Condensed-2}}{\\sffamily}}");
    // A typewriter face prints monospaced, a sans face in the sans family.
    for (const auto& [name, family] :
         {std::pair{"Courier 10cpi", "\\ttfamily"}, std::pair{"Letter Gothic", "\\ttfamily"},
          std::pair{"Prestige Elite", "\\ttfamily"}, std::pair{"IBM Plex Mono", "\\ttfamily"},
          std::pair{"American Typewriter", "\\ttfamily"}, std::pair{"Gothic 12cpi", "\\ttfamily"},
          std::pair{"Verdana", "\\sffamily"}, std::pair{"Tahoma", "\\sffamily"},
          std::pair{"Century Gothic", "\\sffamily"}, std::pair{"Pica", "\\ttfamily"},
          std::pair{"Elite 12", "\\ttfamily"}, std::pair{"Lucida Console", "\\ttfamily"},
          std::pair{"Consolas", "\\ttfamily"}, std::pair{"OCR-A", "\\ttfamily"}, std::pair{"OCR B", "\\ttfamily"},
          std::pair{"Line Printer", "\\ttfamily"}, std::pair{"Helv", "\\sffamily"},
          std::pair{"Swiss 721", "\\sffamily"}, std::pair{"Gill Sans", "\\sffamily"},
          std::pair{"Calibri", "\\sffamily"}, std::pair{"Monotype Corsiva", "\\rmfamily"},
          std::pair{"Picasso", "\\rmfamily"}, std::pair{"Helena", "\\rmfamily"}}) {
        EXPECT_EQ(body(DocBuilder().format(test::font_code(name))),
                  fmt::format("{{\\IfFontExistsTF{{{0}}}{{\\fontspec{{{0}}}}}{{{1}}}}}", name, family));
    }
    // Names with other characters, and names with a ".", which luaotfload
    // would take for a file type, are never written: the family of their
    // kind stands alone (nothing for a serif face), with size and style.
    for (const auto& [name, family] :
         {std::pair{"Helvetica (WN)", "\\sffamily"}, std::pair{"a}\\input{x", ""}, std::pair{"", ""},
          std::pair{"Caf\xC3\xA9", ""}, std::pair{"Helv 14.4pt Bold", "\\sffamily"}, std::pair{"Roman 10.5", ""},
          std::pair{"Line Printer 16.66cpi", "\\ttfamily"}, std::pair{"Courier 10cpi (FW)", "\\ttfamily"},
          std::pair{"Univers_Condensed-2.0", "\\sffamily"}}) {
        EXPECT_EQ(body(DocBuilder().format(test::font_code(name, 1000, 0x88))),
                  std::string("{") + family + "\\itshape{}\\bfseries{}\\fontsize{20bp}{24bp}\\selectfont{}}")
            << name;
    }
    // In a typewriter face every space of a run, and one that starts a line,
    // keeps its width.
    EXPECT_EQ(body(DocBuilder().format(test::font_code("Courier")).text(" a b  c").hard_return().text("d  e")),
              "{\\IfFontExistsTF{Courier}{\\fontspec{Courier}}{\\ttfamily}\\ a b\\ \\ c\\par\n"
              "\\leftskip=0pt\\rightskip=0pt\\relax d\\ \\ e}");
    // Attribute groups close before the font group and reopen inside the new one.
    EXPECT_EQ(body(DocBuilder().on(9).format(fk::LineHeight{300}).format(test::font_code("-", 550)).text("x")),
              "\\textbf{\\setlength{\\baselineskip}{0.25in}}{\\IfFontExistsTF{-}{\\fontspec{-}}{\\rmfamily}"
              "\\fontsize{11bp}{18bp}\\selectfont{}\\textbf{x}}");
    EXPECT_EQ(body(DocBuilder().format(test::font_code("A")).format(test::font_code("B"))),
              "{\\IfFontExistsTF{A}{\\fontspec{A}}{\\rmfamily}}{\\IfFontExistsTF{B}{\\fontspec{B}}{\\rmfamily}}");
}

TEST(LatexWriter, EquationsAreEscapedNeverRun) {
    const std::string text = body(DocBuilder().equation("LATEXHEX 5c696e7075747b2f6574632f7061737377647d"));
    EXPECT_EQ(text.find("\\input"), std::string::npos);
    EXPECT_EQ(text.rfind("\\(\\displaystyle ", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 2), "\\)");
    EXPECT_NE(text.find("\\{/etc/passwd\\}"), std::string::npos);
}

TEST(LatexWriter, EquationsCarryNoControlCharacters) {
    // The equation's own text may hold control characters; each becomes a
    // space, so no command name can run into the text after it.
    const std::string text =
        body(DocBuilder().equation("x\x01y\x7f"
                                   "z"));
    EXPECT_EQ(text, "\\(\\displaystyle x y z\\)");
    const std::string hex = body(DocBuilder().equation("LATEXHEX 5c0178"));
    for (char c : hex) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << hex;
}

// amsmath stops on an accent over a body holding two accents unless three
// of its internal macros exist; only such exports provide them.
TEST(LatexWriter, AccentOverTwoAccentsGetsItsPreambleLines) {
    const std::string amsmath = "\\usepackage{amsmath,amssymb}\n";
    const std::string plain = amsmath + "\\usepackage{xcolor}\n";
    const std::string provided = amsmath + std::string(kNestedAccentPreamble) + "\\usepackage{xcolor}\n";
    struct Case {
        const char* source;
        bool needs_lines;
    };
    for (const Case& c : {Case{"{x HAT y HAT} HAT", true}, Case{"{a + x HAT + y VEC} BAR", true},
                          Case{"{{x HAT} TILDE} HAT", true}, Case{"x HAT HAT", false}, Case{"{a x HAT} HAT", false},
                          Case{"x HAT + y HAT", false}, Case{"x OVER y", false}}) {
        const Document document = DocBuilder().equation(c.source).build();
        EXPECT_EQ(equation_has_accent_over_accents(
                      equation_from_source(*std::get<element_kind::Equation>(document.elements[0].kind).source).root),
                  c.needs_lines)
            << c.source;
        const std::string text = export_latex(document);
        EXPECT_NE(text.find(c.needs_lines ? provided : plain), std::string::npos) << c.source;
    }
    // An equation in a footnote counts; the note's own body has no preamble.
    const Document noted =
        DocBuilder().note(SubdocumentKind::Footnote, 1, DocBuilder().equation("{x HAT y HAT} HAT").build()).build();
    EXPECT_TRUE(document_has_accent_over_accents(noted));
    EXPECT_NE(export_latex(noted).find(provided), std::string::npos);
}

// On the PDF road a body that would typeset to no page gets one empty page;
// the LaTeX export itself stays as it is.
TEST(LatexWriter, PdfRoadGivesAnEmptyBodyAPage) {
    const std::string source = export_latex(Document{});
    const std::string pdf = export_latex(Document{}, LatexRoad::Pdf);
    const std::string ending = "\n\\end{document}\n";
    EXPECT_EQ(pdf, source.substr(0, source.size() - ending.size()) + "\n" + std::string(kEmptyBodyPage) + ending);
    // After the endnotes, which typeset pages of their own.
    const Document endnote = DocBuilder().note(SubdocumentKind::Endnote, 1, DocBuilder().text("e").build()).build();
    const std::string with_notes = export_latex(endnote, LatexRoad::Pdf);
    EXPECT_LT(with_notes.find("\\theendnotes"), with_notes.find(std::string(kEmptyBodyPage)));
}

TEST(LatexWriter, Pictures) {
    EXPECT_EQ(body(DocBuilder().picture(1800, 1, 7)).substr(0, 76),
              "\\includegraphics[width=1.50000in,height=0.00083in,keepaspectratio]{vt-image-");
}

TEST(LatexWriter, NotesAndHeaders) {
    // An empty nested document gives an empty argument.
    EXPECT_EQ(body(DocBuilder().note(SubdocumentKind::Footnote, 2, Document{})), "\\footnote[2]{}");
    EXPECT_EQ(body(DocBuilder().note(SubdocumentKind::Footnote, 7, DocBuilder().text("e").build()).soft_return()),
              "\\footnote[7]{e} ");
    // Only a top-level endnote brings \theendnotes.
    const Document inner =
        DocBuilder()
            .note(SubdocumentKind::Footnote, 1,
                  DocBuilder().note(SubdocumentKind::Endnote, 1, DocBuilder().text("e").build()).build())
            .build();
    EXPECT_EQ(export_latex(inner).find("\\theendnotes"), std::string::npos);
    EXPECT_EQ(body(inner), "\\footnote[1]{\\endnote[1]{e}}");
    const std::string top = export_latex(DocBuilder().note(SubdocumentKind::Endnote, 1, Document{}).build());
    EXPECT_NE(top.find("\\endnote[1]{}\n\\theendnotes\n\n\\end{document}\n"), std::string::npos);

    const std::string headers = body(DocBuilder()
                                         .header(SubdocumentKind::HeaderA, 2, DocBuilder().text("A").build())
                                         .header(SubdocumentKind::HeaderB, 4, DocBuilder().text("B").build())
                                         .header(SubdocumentKind::FooterA, 1, DocBuilder().text("F").build())
                                         .header(SubdocumentKind::FooterB, 0, DocBuilder().text("G").build()));
    // Headers print from the top margin down and footers up to the bottom
    // margin, odd and even pages told apart by their number; the text
    // gives them the room they take.
    EXPECT_TRUE(headers.ends_with(test::head_foot_lines("A", "B", "F", "F"))) << headers;
    // Every header element writes all of it, with the slots filled so far.
    EXPECT_NE(headers.find(test::head_foot_lines("A", "", "", "") + "\\pagestyle"), std::string::npos) << headers;
    const std::string both = body(DocBuilder()
                                      .header(SubdocumentKind::HeaderA, 1, DocBuilder().text("A").build())
                                      .header(SubdocumentKind::HeaderB, 6, DocBuilder().text("B").build()));
    EXPECT_NE(both.find("\\fancyhead[C]{\\wpheadbox{A\\par B}}\n"), std::string::npos) << both;
}

// Constructs of real files that printed something other than what the
// file says.
TEST(LatexWriter, WhatTheFileSaysIsWritten) {
    const fk::Indent indent{false, false, 0, 0, 1800, 0};
    const fk::TabAlign flush_right{1, true, true, false, true, 0, 9000, 0};
    const Document page_footer = DocBuilder().text("Page ").element(code_kind("Pg", Bytes{0x02})).ch(0x02).build();
    struct Case {
        const char* what;
        DocBuilder document;
        std::string expected;
    };
    const Case cases[] = {
        {"straight quote", DocBuilder().text("\"a\""), "\\textquotedbl{}a\\textquotedbl{}"},
        {"replacement character", DocBuilder().ch(0xFFFD).ch(0xD800), "\\symbol{\"FFFD}\\symbol{\"FFFD}"},
        {"replacement in an equation", DocBuilder().equation("x\xEF\xBF\xBD"),
         "\\(\\displaystyle x\\mbox{\\symbol{\"FFFD}}\\)"},
        // The page number prints in headers and footers only.
        {"page number in a footer", DocBuilder().header(SubdocumentKind::FooterA, 1, page_footer),
         "\\fancyfoot[C]{\\wpfootbox{Page \\thepage{}\\thepage{}}}"},
        {"page number code in a note", DocBuilder().note(SubdocumentKind::Footnote, 1, page_footer),
         "\\footnote[1]{Page }"},
        // Text before an indent stays at the margin; the rest hangs at the stop.
        {"indent after text", DocBuilder().text("1.").format(indent).text("a"),
         "1.\\hangindent=0.5in\\hangafter=1\\relax \\tabto{0.5in}a"},
        // The tab package counts its stop from the indent the line starts at.
        {"indent after an indent and text",
         DocBuilder().format(indent).text("a").format(fk::Indent{true, false, 0, 0, 3000, 0}).text("b"),
         "\\leftskip=0.5in\\relax a\\hangindent=1in\\hangafter=1\\relax \\tabto{1in}\\rightskip=1.5in\\relax b"},
        {"flush right", DocBuilder().text("a").format(flush_right).text("b").format(fk::EndAlign{false}),
         "a\\hspace*{0pt plus 1filll}b"},
        {"right tab inside the line", DocBuilder().format(fk::TabAlign{0, false, true, false, false, 0, 2400, 0}),
         aligned_text("", "", "1")},
        // A hard return and an end of indent put back the justification's margins.
        {"left justification",
         DocBuilder().format(fk::Justification{JustificationValue::Left}).format(indent).text("a").hard_return(),
         "\\RaggedRight{}\\leftskip=0.5in\\relax a\\par\n\\RaggedRight{}"},
        {"centred after end indent",
         DocBuilder().format(fk::Justification{JustificationValue::Center}).format(fk::EndIndent{}),
         "\\Centering{}\\par\\Centering{}"},
        {"right justification on", DocBuilder().format(fk::RightJustification{true}).hard_return(),
         "\\RaggedLeft{}\\mbox{}\\par\n\\RaggedLeft{}"},
        {"full again",
         DocBuilder()
             .format(fk::Justification{JustificationValue::Right})
             .format(fk::Justification{JustificationValue::Full})
             .hard_return(),
         "\\RaggedLeft{}\\justifying{}\\parindent=0pt\\relax \\mbox{}\\par\n\\leftskip=0pt\\rightskip=0pt\\relax "},
        // A page or margin code inside a table ends the table; its next row
        // begins it again, and the rest of the row runs on as text.
        {"page break in a cell",
         DocBuilder()
             .format(fk::TableDefinition{{1200, 1200}})
             .format(fk::TableRow{})
             .format(fk::TableCell{0, 1, 1})
             .on(9)
             .text("a")
             .hard_page()
             .text("b")
             .format(fk::TableCell{1, 1, 1})
             .text("c")
             .off(9)
             .format(fk::TableRow{})
             .format(fk::TableCell{0, 1, 1})
             .text("d"),
         "\n\\begin{longtable}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n\\multicolumn{1}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}{\\textbf{a}}\\\\\n"
         "\\end{longtable}\n\\textbf{}\\newpage\n\\textbf{b} "
         "\\textbf{c}\n\\begin{longtable}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n"
         "\\multicolumn{1}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}{d}\\\\\n\\end{longtable}\n"},
        // A row code after the table's end stands outside any table: the
        // line before it ends.
        {"margins in a cell",
         DocBuilder()
             .format(fk::TableDefinition{{1200}})
             .format(fk::TableCell{0, 1, 1})
             .text("a")
             .format(fk::LeftRightMargins{1500, 1500})
             .text("b")
             .format(fk::TableOff{})
             .format(fk::TableRow{}),
         "\n\\begin{longtable}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}\n\\multicolumn{1}{p{\\dimexpr1.00000in-2\\tabcolsep\\relax}}{a}\\\\\n\\end{longtable}\n"
         "\\leftskip=0.25in\\rightskip=0.25in\\relax b\\par\n\\leftskip=0.25in\\rightskip=0.25in\\relax "},
    };
    for (const Case& c : cases) {
        const std::string text = body(c.document);
        if (c.what == std::string("page number in a footer")) {
            EXPECT_NE(text.find(c.expected), std::string::npos) << c.what << "\n" << text;
        } else {
            EXPECT_EQ(text, c.expected) << c.what;
        }
    }
}

// Lines laid out as they stand on the page: centred lines, tabs, aligned
// text, page numbers beside headers and footers, and margin changes.
TEST(LatexWriter, LinesKeepTheirLayout) {
    const fk::TabAlign centre{3, true, false, false, true, 0, 5100, 0};
    const fk::TabAlign tab{0, true, false, false, false, 0, 0, 0};
    const fk::TabAlign align{1, false, false, false, false, 0, 4800, 0};  // flag byte 0x40
    const fk::TabAlign right_tab{0, false, true, false, false, 0, 3600, 0};
    const fk::Indent indent{false, false, 0, 0, 1800, 0};
    fk::TabSet stops;
    stops.stops = {TabStop{TabType::from_nibble(0), 2100}, TabStop{TabType::from_nibble(0), 3000}};
    const std::string par = "\\par\n\\leftskip=0pt\\rightskip=0pt\\relax ";
    const std::string new_page_margins =
        "\\global\\advance\\topmargin-0.5in\\global\\advance\\textheight--0.5in\\global\\advance\\textheight-"
        "0.25in\\global\\csname @colht\\endcsname\\textheight\\global\\csname @colroom\\endcsname\\textheight"
        "\\global\\vsize\\textheight";
    struct Case {
        const char* what;
        DocBuilder document;
        std::string expected;
    };
    const Case cases[] = {
        // A hard return or the end of the text ends a centred line as its
        // end code does; an end code already there is not repeated.
        {"centred line", DocBuilder().format(centre).text("Title").hard_return().text("a"),
         "\\hfill{}Title\\hfill\\mbox{}" + par + "a"},
        {"centred last line", DocBuilder().format(centre).text("Title"), "\\hfill{}Title\\hfill\\mbox{}"},
        {"centred line with its end code",
         DocBuilder().format(centre).text("T").format(fk::EndAlign{true}).hard_return(),
         "\\hfill{}T\\hfill\\mbox{}" + par},
        {"centred line before a page break", DocBuilder().format(centre).text("T").hard_page(),
         "\\hfill{}T\\hfill\\mbox{}\\par\n\\newpage\n"},
        // A tab at the start of a line goes to the next stop of the tab set
        // in force, from the indent, as a space of that width (the tab
        // package's tab there can overlap a tall line above); inside a line
        // the tab package finds it.
        {"tab starting a paragraph", DocBuilder().text("a").hard_return().format(tab).text("b"),
         "a" + par + "\\hspace*{0.5in}b"},
        {"two tabs starting a paragraph", DocBuilder().format(tab).format(tab).text("b"),
         "\\hspace*{0.5in}\\hspace*{0.5in}b"},
        {"tab after an indent", DocBuilder().format(indent).format(tab).text("b"),
         "\\leftskip=0.5in\\relax \\hspace*{0.5in}b"},
        // Past the tab set's last stop a tab goes to the right margin.
        {"tab set in force", DocBuilder().format(stops).format(tab).format(tab).format(tab).text("b"),
         "\\hspace*{0.75in}\\hspace*{0.75in}\\wpstops{0.75in,1.5in}\\wpkeep{b}" + tab_run("*", 1) + "b"},
        // Its stops stay on the paper: after a margin change and under an
        // indent the list counts from the line's new start.
        {"tab set under new margins",
         DocBuilder()
             .format(stops)
             .text("a")
             .hard_return()
             .format(fk::LeftRightMargins{1800, 1200})
             .text("a")
             .format(tab)
             .text("b")
             .hard_return()
             .format(fk::Indent{false, false, 0, 0, 2400, 0})
             .text("a")
             .format(tab)
             .text("b"),
         "a" + par + "\\leftskip=0.5in\\rightskip=0in\\relax a\\wpstops{0.25in,1in}\\wpkeep{b}" + tab_run("*", 1) +
             "b\\par\n\\leftskip=0.5in\\rightskip=0in\\relax \\leftskip=1in\\relax a\\wpstops{0.5in}\\wpkeep{b}" +
             tab_run("*", 1) + "b"},
        // Centred text before a tab stands in a box, centred, and the tab
        // goes on from its end.
        {"tab after centred text", DocBuilder().format(centre).text("T").format(tab).text("b"),
         "\\setbox0=\\hbox{T}\\hspace*{\\ifdim\\dimexpr(\\linewidth-\\leftskip-\\rightskip)/2-\\wd0/2\\relax<0pt "
         "0pt\\else\\dimexpr(\\linewidth-\\leftskip-\\rightskip)/2-\\wd0/2\\relax\\fi}\\box0{}\\wpkeep{b}" +
             tab_run("*", 1) + "b"},
        // A centred title and, on its line, an align tab at the right
        // margin: the title centred in a box as wide as the line, the rest
        // flush right.
        {"centred title with the page number at the right",
         DocBuilder()
             .format(centre)
             .text("T")
             .format(fk::EndAlign{true})
             .format(fk::TabAlign{1, false, false, false, true, 0, 9000, 0})
             .text("Page 5")
             .format(fk::EndAlign{true})
             .hard_return(),
         "\\leavevmode\\rlap{\\makebox[\\dimexpr\\linewidth-\\leftskip-\\rightskip\\relax][c]{T}}"
         "\\hspace*{0pt plus 1filll}Page 5" +
             par},
        // A justification code just before a paragraph's end takes effect
        // after it.
        {"justification at a paragraph's end",
         DocBuilder()
             .format(fk::Justification{JustificationValue::Center})
             .text("T")
             .format(fk::Justification{JustificationValue::Full})
             .hard_return()
             .text("b"),
         "\\Centering{}T\\par\n\\justifying{}\\parindent=0pt\\relax \\leftskip=0pt\\rightskip=0pt\\relax b"},
        {"justification inside a paragraph",
         DocBuilder().text("a").format(fk::Justification{JustificationValue::Center}).text("T").hard_return(),
         "a\\Centering{}T\\par\n\\Centering{}"},
        // A single word after a tab keeps its room on the line of the text
        // before it (a page number after a title).
        {"tab inside a line", DocBuilder().text("a").format(tab).text("b"), "a\\wpkeep{b}" + tab_run("*", 1) + "b"},
        {"tab before more than a word", DocBuilder().text("a").format(tab).text("b c"), "a" + tab_run("*", 0) + "b c"},
        // The text after an align tab ends at the stop up to the alignment
        // character; without one all of it does; attributes stay balanced.
        {"align tab", DocBuilder().text("x").format(align).text("12.50 y"),
         "x" + aligned_text("12", ".50 y", "3")},
        {"align tab without a point", DocBuilder().format(align).text("Page 7").hard_return(),
         aligned_text("Page 7", "", "3") + par},
        {"align tab across bold", DocBuilder().on(9).text("a").format(align).text("1.5").off(9),
         "\\textbf{a}" + aligned_text("\\textbf{1}", "\\textbf{.5}", "3")},
        {"right tab up to the next tab", DocBuilder().format(right_tab).text("1.5").format(tab).text("c"),
         aligned_text("1.5", "", "2") + "\\wpkeep{c}" + tab_run("*", 1) + "c"},
        {"align tab ended by its end code", DocBuilder().format(align).text("9").format(fk::EndAlign{true}).text("z"),
         aligned_text("9", "", "3") + "z"},
        // A page number position keeps the footers; the number shares
        // their line at a side and prints below them in the centre.
        {"number beside a footer",
         DocBuilder()
             .header(SubdocumentKind::FooterA, 1, DocBuilder().text("F").build())
             .format(fk::PageNumberPosition{PageNumberPlace::BottomRight, 0}),
         "\\fancyhead[L,R]{}\\fancyfoot[L,R]{}\n\\fancyfoot[R]{\\thepage}\n" + test::head_foot_lines("", "", "F", "F")},
        {"number below a footer",
         DocBuilder()
             .header(SubdocumentKind::FooterA, 2, DocBuilder().text("F").build())
             .format(fk::PageNumberPosition{PageNumberPlace::BottomCenter, 0}),
         "\\fancyhead[L,R]{}\\fancyfoot[L,R]{}\n" +
             test::head_foot_lines("", "", "F\\par {\\centering \\thepage\\par}", "{\\centering \\thepage\\par}")},
        {"no number, footer kept",
         DocBuilder()
             .header(SubdocumentKind::FooterA, 1, DocBuilder().text("F").build())
             .format(fk::PageNumberPosition{PageNumberPlace::None, 0}),
         "\\fancyhead[L,R]{}\\fancyfoot[L,R]{}\n" + test::head_foot_lines("", "", "F", "F")},
        {"no number, no footer", DocBuilder().text("x").format(fk::PageNumberPosition{PageNumberPlace::None, 0}),
         "x\\fancyhead[L,R]{}\\fancyfoot[L,R]{}\n\\pagestyle{empty}\n"},
        // New margins move the next lines on the same page, under every
        // justification and indent, until a new page geometry.
        {"margins inside a page",
         DocBuilder().text("a").format(fk::LeftRightMargins{1500, 900}).text("b").hard_return().text("c"),
         "a\\par\n\\leftskip=0.25in\\rightskip=-0.25in\\relax b\\par\n\\leftskip=0.25in\\rightskip=-0.25in\\relax c"},
        {"margins under ragged setting",
         DocBuilder()
             .format(fk::Justification{JustificationValue::Left})
             .text("a")
             .format(fk::LeftRightMargins{1500, 1200})
             .format(indent)
             .text("b"),
         "\\RaggedRight{}a\\par\n\\RaggedRight{}\\advance\\leftskip0.25in\\relax \\leftskip=0.5in\\relax b"},
        {"indent inside new margins",
         DocBuilder().text("x").format(fk::LeftRightMargins{1500, 1200}).text("a").format(indent),
         "x\\par\n\\leftskip=0.25in\\rightskip=0in\\relax a\\hangindent=0.25in\\hangafter=1\\relax \\tabto{0.25in}"},
        {"indent at the start inside new margins",
         DocBuilder().text("a").format(fk::LeftRightMargins{1500, 1200}).format(indent).text("b"),
         "a\\par\n\\leftskip=0.25in\\rightskip=0in\\relax \\leftskip=0.5in\\relax b"},
        // New top and bottom margins start no page: at once on an empty
        // page, else from the next one.
        {"top and bottom margins inside a page",
         DocBuilder()
             .text("a")
             .format(fk::LeftRightMargins{1500, 1200})
             .format(fk::TopBottomMargins{600, 1500})
             .text("b"),
         "a\\par\n\\leftskip=0.25in\\rightskip=0in\\relax \\ifdim\\pagegoal=\\maxdimen" + new_page_margins +
             "\\else\\AddToHookNext{shipout/after}{" + new_page_margins + "}\\fi{}b"},
        {"top and bottom margins unchanged", DocBuilder().text("a").format(fk::TopBottomMargins{1200, 1200}).text("b"),
         "ab"},
    };
    for (const Case& c : cases) {
        const std::string text = body(c.document);
        if (std::string_view(c.what).starts_with("number") || std::string_view(c.what).starts_with("no number, f")) {
            // After the footer's own page style.
            EXPECT_TRUE(text.ends_with(c.expected)) << c.what << "\n" << text;
        } else {
            EXPECT_EQ(text, c.expected) << c.what;
        }
    }
}

TEST(LatexCaveats, SortedOnceAndCollectedFromNestedDocuments) {
    EXPECT_EQ(export_caveats(Document{}), std::vector<std::string>{std::string(kCaveatFontMetrics)});
    const Document document =
        DocBuilder()
            .equation("x OVER")
            .format(test::font_code("Arial"))
            .format(test::font_code("Times"))
            .note(SubdocumentKind::Footnote, 1, DocBuilder().element(element_kind::UnmappedChar{1, 2}).build())
            .header(SubdocumentKind::HeaderA, 1, DocBuilder().element(code_kind("c", {0xD4})).on(13).build())
            .build();
    const std::vector<std::string> expected = {std::string(kCaveatEquation),    std::string(kCaveatFonts),
                                               std::string(kCaveatFontMetrics), std::string(kCaveatAttributes),
                                               std::string(kCaveatUnmapped),    std::string(kCaveatCodes)};
    EXPECT_EQ(export_caveats(document), expected);
    // The caveats head the text as comment lines, in the same order.
    const std::string text = export_latex(document);
    std::string lines;
    for (const std::string& caveat : expected) lines += "% Velloc Tessaron export: " + caveat + "\n";
    EXPECT_EQ(text.substr(0, lines.size()), lines);
}

// A character that neither Latin Modern nor an installed fallback face has
// (an Egyptian hieroglyph: none of the fallback list has them) prints as
// blank space: the caveat names it, in a note too; one Latin Modern has,
// or a fallback face, is not named.
TEST(LatexCaveats, CharactersNoFaceHasAreNamed) {
    const auto no_face = [](const Document& d) -> std::string {
        for (const std::string& c : export_caveats(d)) {
            if (c.starts_with(kCaveatNoFace)) return c;
        }
        return {};
    };
    EXPECT_EQ(no_face(DocBuilder().text("caf\u00e9 \u03b1").build()), "");
    const Document missing =
        DocBuilder()
            .text("a \U00013000 b")
            .note(SubdocumentKind::Footnote, 1, DocBuilder().text("\U00013001\U00013000").build())
            .build();
    EXPECT_EQ(no_face(missing),
              std::string(kCaveatNoFace) + "U+13000, U+13001" + std::string(kCaveatNoFaceEnd));
    // Many are counted past the first ones.
    DocBuilder many;
    for (char32_t c = 0x13000; c < 0x13000 + kMaxNamedCharacters + 3; ++c) many.ch(c);
    const std::string text = no_face(many.build());
    EXPECT_TRUE(text.ends_with(" and 3 more" + std::string(kCaveatNoFaceEnd))) << text;
}

TEST(LatexCaveats, LayoutCaveats) {
    fk::TabSet right;
    right.stops = {TabStop{TabType::from_nibble(0), 600}, TabStop{TabType::from_nibble(2), 1200}};
    fk::TabSet left;
    left.stops = {TabStop{TabType::from_nibble(0), 600}};
    auto has = [](const Document& d, std::string_view caveat) {
        for (const std::string& c : export_caveats(d)) {
            if (c == caveat) return true;
        }
        return false;
    };
    EXPECT_TRUE(has(DocBuilder().format(right).build(), kCaveatTabs));
    EXPECT_FALSE(has(DocBuilder().format(left).build(), kCaveatTabs));
    EXPECT_TRUE(has(DocBuilder().format(fk::ColumnDefinition{true, {}}).build(), kCaveatParallel));
    EXPECT_FALSE(has(DocBuilder().format(fk::ColumnDefinition{false, {}}).build(), kCaveatParallel));
    EXPECT_TRUE(has(DocBuilder().format(fk::TableDefinition{}).build(), kCaveatTables));
    EXPECT_FALSE(has(DocBuilder().on(12).off(11).equation("x").build(), kCaveatEquation));
    EXPECT_TRUE(has(DocBuilder().off(12).build(), kCaveatAttributes));

    // A table inside newspaper columns, and columns beyond 20.
    const std::vector<ColumnEdges> three(3), many(21);
    EXPECT_TRUE(has(DocBuilder()
                        .format(fk::ColumnDefinition{false, three})
                        .format(fk::Columns{true})
                        .format(fk::TableDefinition{{1200}})
                        .build(),
                    kCaveatTableInColumns));
    EXPECT_FALSE(has(DocBuilder()
                         .format(fk::ColumnDefinition{false, three})
                         .format(fk::Columns{true})
                         .format(fk::Columns{false})
                         .format(fk::TableDefinition{{1200}})
                         .build(),
                     kCaveatTableInColumns));
    EXPECT_TRUE(has(DocBuilder().format(fk::ColumnDefinition{false, many}).format(fk::Columns{true}).build(),
                    kCaveatManyColumns));
    EXPECT_FALSE(has(DocBuilder()
                         .format(fk::ColumnDefinition{false, std::vector<ColumnEdges>(20)})
                         .format(fk::Columns{true})
                         .build(),
                     kCaveatManyColumns));
}

}  // namespace
}  // namespace vt
