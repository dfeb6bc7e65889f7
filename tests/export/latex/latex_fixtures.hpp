// Documents built element by element for the LaTeX export tests, and the
// fixture documents whose exports are kept as golden files.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/formatting/format_code.hpp"
#include "document/model/document.hpp"

namespace vt::test {

// Appends elements to a document.
class DocBuilder {
  public:
    DocBuilder& text(std::string_view utf8);
    DocBuilder& ch(char32_t c);
    DocBuilder& hard_return();
    DocBuilder& soft_return();
    DocBuilder& hard_page();
    DocBuilder& on(std::uint8_t attribute);
    DocBuilder& off(std::uint8_t attribute);
    DocBuilder& format(FormatKind kind);
    DocBuilder& element(ElementKind kind);
    DocBuilder& note(SubdocumentKind kind, std::uint16_t number, Document nested);
    DocBuilder& header(SubdocumentKind kind, std::uint8_t occurrence, Document nested);
    DocBuilder& equation(std::string_view source);
    DocBuilder& picture(std::uint16_t width, std::uint16_t height, std::uint8_t shade);
    DocBuilder& initial(FormatKind kind);
    Document build() const { return document_; }

  private:
    Document document_;
};

// What a header, footer or page number change writes after its page
// number commands: the page style, the head's and the foot's boxes (odd and
// even pages apart where their texts differ) and the room they take, the
// four texts measured (`room`, by default the printed ones).
std::string head_foot_lines(const std::string& head_odd, const std::string& head_even, const std::string& foot_odd,
                            const std::string& foot_even, std::optional<std::array<std::string, 4>> room = {});

// A file of the corpus copied among the test data, decoded; a failure
// fails the current test and gives an empty document.
Document decode_corpus(const std::string& name);

// A font code naming a family, with a size in 1/50 point and flags.
FormatKind font_code(std::string_view name, std::uint16_t size = 0, std::uint8_t flags = 0);

// The family of the local cartridge the fixtures use; registers it (the
// Plex Mono regular and bold files) in the process-wide registry once.
std::string_view test_cartridge_family();

// Fixture documents, each holding many constructs, exported to golden files.
struct Fixture {
    std::string name;
    Document document;
};
std::vector<Fixture> golden_fixtures();

// Constructs that once stopped lualatex: soft returns after an indent,
// spaces, tab and centre codes and environment boundaries; accents over
// accents; font and attribute changes between a row's start and its first
// cell.
Document typesetting_fixture();

// The page layouts that once printed wrong, each a paragraph or two:
// - Tab: a tall equation alone on its line, then a paragraph that
//   starts with a tab (NoTab: the same without it);
// - Header: a centred title and, on the same line, an align tab at
//   the right margin with "Page 5" (a running header's line);
// - Justify: a centred title whose paragraph ends with a change to
//   full justification, then justified text;
// - TabRuns: runs of tabs after text with the default stops ("x", four
//   tabs, "y"; "Introduction", nine tabs, "1"; "a", tab, "b", tab, "c",
//   two tabs, "d"), then "Literature Review" ending just before a stop
//   (at 1.285 in, the next at 2.5 in) and a tab, editor's ("3") or at that
//   stop ("4");
// - ClosingCodes: a centred caption whose paragraph ends with full
//   justification and margins of 1.5 in, then justified text; a
//   paragraph ending with double spacing ("Single" words), then one set
//   double ("Double" words).
// - TabsAtMargin: from Markdown, bold titles whose runs of tabs reach the
//   right margin before their numbers ("EXECUTIVE SUMMARY", nine tabs,
//   "v"; "Acknowledgements", ten tabs, "ii"); then "Tables" and a tab to a
//   stop of its own at 6.4 in from the margin before "512";
// - UnderlinedTabs: "Signature:", four underlined tabs, " Date:";
//   "Name", two tabs, "Address" all underlined; "Struck", a tab, "out"
//   struck out;
// - StopsAfterMargins: a tab set at 2.25, 3.75 and 5.5 in from the paper's
//   edge, then a left margin of 2 in: "x", two tabs, "y"; "Preface", two
//   tabs, "ix"; a tab, "lead", a tab, "z"; an indent to 2.25 in, "ind", a
//   tab, "w";
// - CentreAndLeaders: centred "Centre code" (as Shift-F6 puts it), a tab,
//   "after"; "Chapter One", two dot-leader tabs, "5";
// - LongWords: references with web addresses longer than a line;
// - TypewriterFaces: paragraphs in Courier 10cpi, IBM Plex Mono and
//   Verdana.
enum class LayoutCase {
    Tab,
    NoTab,
    Header,
    Justify,
    TabRuns,
    ClosingCodes,
    TabsAtMargin,
    UnderlinedTabs,
    StopsAfterMargins,
    CentreAndLeaders,
    LongWords,
    TypewriterFaces
};
Document layout_case(LayoutCase which);

}  // namespace vt::test
