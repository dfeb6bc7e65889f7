/*
 * Builds, in memory, the documents that the LaTeX export tests run on, along with a few helpers
 * for the expected output and for decoding corpus files. A DocBuilder appends elements in call
 * order and build() hands out a copy, so the sequence of calls in a fixture is the document under
 * test, and moving one call changes what is tested. The fixture functions pack many constructs
 * into one document, and golden_fixtures() names and gathers them. Formatting stays in force until
 * a later code changes it, so settings made early in a document reach the text added after them.
 * The one piece of process-wide state is the font registry, which test_cartridge_family() fills on
 * first use.
 */
#include "export/latex/latex_fixtures.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "base/utf8.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "export/markdown/markdown_import.hpp"
#include "media/equation/equation_preview.hpp"
#include "media/fonts/font_registry.hpp"
#include "media/fonts/validate_font.hpp"
#include "media/graphic/originals/original_image.hpp"
#include "media/graphic/png_encoder.hpp"
#include "support/test_support.hpp"

namespace vt::test {

namespace fk = format_kind;

// The four texts go in as they are, with no escaping, so callers pass finished LaTeX. Odd and even
// pages are told apart inside the field because \fancyhead[C] and \fancyfoot[C] set the centre
// field for both kinds of page at once.
std::string head_foot_lines(const std::string& head_odd, const std::string& head_even, const std::string& foot_odd,
                            const std::string& foot_even, std::optional<std::array<std::string, 4>> room) {
    // Equal texts give one plain box. With "A" for odd pages and "B" for even ones the result is
    // \ifodd\value{page}\wpheadbox{A}\else\wpheadbox{B}\fi, so the page number picks the box when
    // the page is shipped.
    const auto boxes = [](std::string_view box, const std::string& odd, const std::string& even) {
        if (odd == even) return std::string(box) + "{" + odd + "}";
        return "\\ifodd\\value{page}" + std::string(box) + "{" + odd + "}\\else" + std::string(box) + "{" + even +
               "}\\fi";
    };
    // The order is head odd, head even, foot odd, foot even, and it must match the arguments of
    // \wpheadfoot below. A caller who passes room replaces all four, so measured texts can differ
    // from the printed ones while the boxes stay unchanged.
    const auto measured = room.value_or(std::array<std::string, 4>{head_odd, head_even, foot_odd, foot_even});
    return "\\pagestyle{fancy}\\renewcommand{\\headrulewidth}{0pt}\\renewcommand{\\footrulewidth}{0pt}\n"
           "\\fancyhead[C]{" +
           boxes("\\wpheadbox", head_odd, head_even) + "}\n\\fancyfoot[C]{" +
           boxes("\\wpfootbox", foot_odd, foot_even) + "}\n\\wpheadfoot{" + measured[0] + "}{" + measured[1] +
           "}{" + measured[2] + "}{" + measured[3] + "}\n";
}

// Parsing and decoding are checked separately so that the failure message tells which stage went
// wrong by its line. EXPECT_TRUE is used because the ASSERT_ macros can only stand in functions
// that return void; the early return then keeps an empty result from being dereferenced.
Document decode_corpus(const std::string& name) {
    auto file = parse_wp_file(read_file(data_path("corpus/" + name)));
    EXPECT_TRUE(file.has_value()) << name;
    if (!file) return {};
    auto document = decode_document(*file);
    EXPECT_TRUE(document.has_value()) << name;
    return document ? std::move(*document) : Document{};
}

// Each Unicode scalar becomes one element through ch(), so a letter and its combining accent are
// two elements, and a tab or control character is passed to char_kind() just like a letter. The
// input must be UTF-8 that utf8_to_scalars() accepts, since there is no fallback here.
DocBuilder& DocBuilder::text(std::string_view utf8) {
    const std::u32string scalars = utf8_to_scalars(utf8).value();
    for (char32_t c : scalars) ch(c);
    return *this;
}
DocBuilder& DocBuilder::ch(char32_t c) { return element(char_kind(c)); }
DocBuilder& DocBuilder::hard_return() { return element(break_kind(BreakKind::HardReturn)); }
DocBuilder& DocBuilder::soft_return() { return element(break_kind(BreakKind::SoftReturn)); }
DocBuilder& DocBuilder::hard_page() { return element(break_kind(BreakKind::HardPage)); }
// The same number fills both attribute fields. A code whose two fields differ, such as the {16,
// 40} in text_fixture(), has to be appended with element().
DocBuilder& DocBuilder::on(std::uint8_t attribute) {
    return element(element_kind::Attribute{true, attribute, attribute});
}
DocBuilder& DocBuilder::off(std::uint8_t attribute) {
    return element(element_kind::Attribute{false, attribute, attribute});
}
DocBuilder& DocBuilder::format(FormatKind kind) { return element(format_kind_of(FormatCode{{}, std::move(kind)})); }
// Body content of every kind ends up here, which keeps the elements in call order; only initial()
// writes elsewhere.
DocBuilder& DocBuilder::element(ElementKind kind) {
    document_.elements.emplace_back(std::move(kind));
    return *this;
}
// The caller supplies the number and nothing counts or checks it, so a fixture can number notes
// out of sequence. The nested document is moved into the element and may be empty.
DocBuilder& DocBuilder::note(SubdocumentKind kind, std::uint16_t number, Document nested) {
    Subdocument sub;
    sub.document = std::move(nested);
    sub.kind = kind;
    sub.note_number = number;
    return element(subdocument_kind(std::move(sub)));
}
// Differs from note() in that it sets the occurrence mask and leaves the note number at its
// default.
DocBuilder& DocBuilder::header(SubdocumentKind kind, std::uint8_t occurrence, Document nested) {
    Subdocument sub;
    sub.document = std::move(nested);
    sub.kind = kind;
    sub.occurrence = occurrence;
    return element(subdocument_kind(std::move(sub)));
}
DocBuilder& DocBuilder::equation(std::string_view source) { return element(equation_kind(std::string(source))); }
// The image is 2 by 2 pixels of three bytes each, 12 bytes in all: one red, one green, one blue
// and one yellow, each at strength shade. Width and height touch only the element and not the
// pixels, so two pictures of equal shade but different size carry the same image data.
DocBuilder& DocBuilder::picture(std::uint16_t width, std::uint16_t height, std::uint8_t shade) {
    const Bytes pixels = {shade, 0, 0, 0, shade, 0, 0, 0, shade, shade, shade, 0};
    auto png = std::make_shared<const Bytes>(encode_rgb_png(pixels, 2, 2));
    return element(graphic_kind(new_original_image(png, width, height)));
}
// These codes go to the document's initial codes and not among its elements, so it makes no
// difference where in a chain of body calls this stands.
DocBuilder& DocBuilder::initial(FormatKind kind) {
    document_.initial_codes.push_back(FormatCode{{}, std::move(kind)});
    return *this;
}

FormatKind font_code(std::string_view name, std::uint16_t size, std::uint8_t flags) {
    fk::Font font;
    font.name = std::string(name);
    font.size = size;
    font.flags = flags;
    return font;
}

// The name is a static literal, so the returned view stays valid for the whole run and callers may
// keep it.
std::string_view test_cartridge_family() {
    static constexpr std::string_view kFamily = "Vt Plex Test";
    static std::once_flag once;
    // call_once makes concurrent first calls wait until the faces are added, and later calls skip
    // the work, so no face is added twice.
    std::call_once(once, [] {
        for (const char* file : {"IBMPlexMono-Regular.ttf", "IBMPlexMono-Bold.ttf"}) {
            auto bytes = std::make_shared<const Bytes>(read_file(data_path(std::string("../../assets/fonts/") + file)));
            // Both files are given the same family name, so the regular and the bold face are
            // found under one family and a bold flag can choose between them.
            auto face = validate_font(bytes, std::string(kFamily), kLabelLocal);
            if (!face) continue;
            // The notice has to be set before the next statement, which moves the face into the
            // registry.
            face->notice = FontNotice{Bytes{'O', 'F', 'L', '\n'}, "license.txt"};
            (void)FontRegistry::global().add_local_face(std::move(*face));
        }
    });
    return kFamily;
}

namespace {

// Makes a run of characters without a closing hard return, which suits notes, headers and footers.
Document paragraph(std::string_view text) { return DocBuilder().text(text).build(); }

// Text, breaks, every attribute with a note inside it, characters that need
// escaping or a fallback font, fonts, and the paragraph formatting codes.
Document text_fixture() {
    DocBuilder b;
    // The leading run: page geometry for the preamble, plus codes that write
    // into the body wherever they stand.
    b.format(fk::LeftRightMargins{1500, 1350});
    b.format(fk::TopBottomMargins{900, 1200});
    b.format(fk::PageNumberPosition{PageNumberPlace::BottomCenter, 240});
    b.format(fk::Justification{JustificationValue::Left});
    // TeX accepts the glue keywords "plus" and "minus" in either case, so text that directly
    // follows a bare length could be swallowed as its stretch or shrink. That is why "Plus" and
    // "minus" begin paragraphs, lines and notes throughout these fixtures.
    b.text("Plus, a paragraph that starts with a glue keyword.").hard_return();
    b.text("minus too.").hard_return();
    b.text("Wrapped line").soft_return().text("[bracket] starts this line").soft_return();
    b.text("* and a star starts this one.").hard_return();
    b.text("Specials: # $ % & \\ ^ _ { } ~ and a tab\there.").hard_return();
    // The text has an accent as a separate mark after its letter, two marks on one letter, and a
    // precomposed letter. Hex escapes take as many hex digits as follow, so each one must be
    // followed by a space, a backslash or another character that is not a hex digit.
    b.text(
         "Controls \x01\x1b\x7f dropped; accents: e\xCC\x81 a\xCC\x80\xCC\xA3 \xC3\xA9 \xCE\xB1\xCE\xB2 "
         "emoji \xF0\x9F\x98\x80 and \xF0\x9F\xAC\x80.")
        .hard_return();
    // A combining acute at the very start of a paragraph has no letter in front of it to sit on.
    b.ch(0x301).text(" a mark without base.").hard_return();
    b.text("\t\x02").soft_return().text("a line of controls before this one").hard_return();
    b.element(element_kind::HardSpace{}).text("hard").element(element_kind::HardHyphen{}).text("hyphen soft");
    b.element(element_kind::SoftHyphen{}).text("hyphen ").element(element_kind::UnmappedChar{4, 17});
    b.element(code_kind("Comment", Bytes{0xD4, 0x00})).hard_return();
    // Every attribute, each holding a footnote and a paragraph break.
    std::uint16_t number = 1;
    // Attributes 0 to 16 give 17 rounds, and number runs along one ahead, so attribute 0 holds
    // note 1 and attribute 16 holds note 17.
    for (std::uint8_t attribute = 0; attribute <= 16; ++attribute) {
        b.on(attribute).text("attr ");
        b.note(SubdocumentKind::Footnote, number, paragraph("note in attribute"));
        // The hard return falls while the attribute is on, so the attribute has to carry over into
        // a new paragraph that also opens with a glue keyword and a bracketed line.
        b.text(" continues").hard_return().text("Plus next paragraph").soft_return().text("[wrapped]").off(attribute);
        b.hard_return();
        ++number;
    }
    // The two attributes share 16 in one field and differ only in the last, 40 against 41. Turning
    // off 41 must not close 40, as the text after it says; the off for 40 on the next line does.
    b.element(element_kind::Attribute{true, 16, 40}).text("unknown attribute 40");
    b.element(element_kind::Attribute{false, 16, 41}).text(" still open");
    b.element(element_kind::Attribute{false, 16, 40}).hard_return();
    // Out-of-order closing.
    b.on(9).on(7).text("bold italic").off(9).text(" italic").off(7).off(11).hard_return();
    // Fonts: a local cartridge, installed-font tests with both fallbacks, a
    // name that is never written, italic and bold flags with sizes.
    b.on(11).text("underlined ");
    // All the font changes up to the cartridge italic happen while attribute 11 is on, so each
    // font has to start and end inside the underlining.
    b.format(font_code(test_cartridge_family(), 600, 0x80)).text("cartridge bold");
    b.format(font_code("Arial", 1100)).text(" arial");
    b.format(font_code("Times New Roman", 0, 0x08)).text(" times");
    // The line height also changes while the underlining and a font are open; 0 puts it back after
    // the paragraph.
    b.format(fk::LineHeight{240});
    // The closing brace in the name would end a TeX group early if the name were written out,
    // which is why the comment above says it never is.
    b.format(font_code("Bad}Name(x)", 500)).text(" bad name");
    b.format(font_code(test_cartridge_family(), 0, 0x08)).text(" cartridge italic").off(11).hard_return();
    b.format(fk::LineHeight{0});
    // Paragraph codes.
    b.format(fk::LineSpacing{384}).format(fk::Leading{0, -120}).text("Spaced with leading").hard_return();
    // 256 is single spacing, as 512 is the double spacing of the ClosingCodes case, so the
    // paragraph above was set at 384 / 256 = 1.5 lines. Without this reset the rest of the fixture
    // would be spaced out as well.
    b.format(fk::Leading{0, 0}).format(fk::LineSpacing{256});
    fk::TabSet tabs;
    // Positions are in 1/1200 inch from the paper's edge: 0.5, 2 and 3.5 in. The first stop lies
    // left of the 1500 left margin set at the top, so a tab in the text cannot land on it.
    tabs.stops = {TabStop{TabType::from_nibble(0), 600}, TabStop{TabType::from_nibble(1), 2400},
                  TabStop{TabType::from_nibble(0), 4200}};
    b.format(tabs);
    b.format(fk::TabAlign{0, true, false, false, false, 0, 0, 0}).text("auto tab");
    b.format(fk::TabAlign{0, false, false, true, false, 0, 3600, 0}).text("dotted tab");
    // A tab moves the text while the underline attribute is on, so the gap itself has to be
    // underlined and not just the words.
    b.on(11).format(fk::TabAlign{1, false, false, false, false, 0, 4800, 0}).text("12.5");
    b.format(fk::Indent{false, true, 0, 0, 3300, 0}).text(" underlined leaders").off(11);
    b.format(fk::EndAlign{false}).hard_return();
    b.format(fk::TabAlign{3, false, false, false, false, 0, 0, 0}).text("centred");
    b.format(fk::EndAlign{false}).hard_return();
    b.format(fk::TabAlign{2, false, false, false, false, 0, 1200, 0}).text("relative").hard_return();
    b.format(fk::Indent{true, false, 0, 0, 2700, 0}).text("Plus indented both sides").hard_return();
    b.format(fk::Indent{false, true, 0, 0, 3300, 0}).text("dotted indent");
    b.format(fk::EndIndent{}).text("minus after end indent").hard_return();
    b.format(fk::Justification{JustificationValue::Full}).text("full ");
    b.format(fk::Justification{JustificationValue::Center}).text("centre ");
    b.format(fk::Justification{JustificationValue::Right}).text("right ");
    b.format(fk::Justification{JustificationValue::Decimal}).text("decimal ");
    // 9 stands for a justification byte outside the named values, so the unknown case is met too.
    b.format(fk::Justification{JustificationValue::from_byte(9)}).text("unknown ");
    b.format(fk::RightJustification{true}).format(fk::RightJustification{false});
    b.format(fk::WidowOrphan{true}).format(fk::WidowOrphan{false});
    b.format(fk::UnderlineMode{true, true}).hard_return();
    // Equations: limits over a plain letter, a sum, retained LaTeX that must
    // stay text, and one with a syntax problem.
    b.text("Equations ").equation("x FROM a TO b").text(" and ").equation("SUM FROM {i=1} TO n i^2");
    // "x OVER" has nothing after the operator, which is the syntax problem named above.
    b.text(" and ").equation("LATEXHEX 5c696e7075747b2f6574632f7061737377647d").text(" and ").equation("x OVER");
    b.hard_return();
    // Pictures: the same image twice shares one file.
    b.picture(1800, 1200, 200).text(" ").picture(600, 600, 200).text(" ").picture(1200, 900, 90).hard_return();
    // Layout changes after the leading run.
    b.format(fk::LeftRightMargins{1200, 1200}).text("new margins").hard_return();
    // The attribute has to survive the page break and still be in force for the first words of the
    // next page.
    b.on(9).text("bold across a page break").hard_page().text("Plus bold on the next page").off(9).hard_return();
    // 9920 by 14030 in 1/1200 inch is 8.27 by 11.69 in, the size of A4.
    b.format(fk::PaperSize{std::string("A4"), PaperOrientation{}, 9920, 14030}).text("on A4").hard_return();
    b.format(fk::PageNumberPosition{PageNumberPlace::AlternatingTop, 0});
    b.text("The end.");
    return b.build();
}

// Tables with spans and a table inside newspaper columns, and more columns
// than multicols takes.
Document table_fixture() {
    DocBuilder b;
    b.text("Before the table.").hard_return();
    // Four columns, numbered 0 to 3, the third narrow and the last of width 0. The cells below are
    // measured against this count.
    b.format(fk::TableDefinition{{2400, 1800, 120, 0}});
    b.format(fk::TableRow{});
    b.format(fk::TableCell{0, 1, 1}).text("a & b");
    // The cell starts at column 1 and spans 2, covering columns 1 and 2, so the next cell belongs
    // at column 3. That one claims a span of 0, which still has to take up a place.
    b.format(fk::TableCell{1, 2, 1}).text("spans two");
    b.format(fk::TableCell{3, 0, 1}).text("span 0");
    b.format(fk::TableRow{});
    // A span of 5 is one more than the four columns, so it has to stop at the table's edge.
    b.format(fk::TableCell{0, 5, 1}).text("spans all");
    b.format(fk::TableRow{});
    b.format(fk::TableCell{0, 1, 1}).text("note");
    b.note(SubdocumentKind::Footnote, 1, paragraph("in a cell"));
    // Column 7 does not exist in a table whose last column is 3, and the row also skips columns 1
    // to 3 to reach it.
    b.format(fk::TableCell{7, 1, 1}).text("past the end");
    b.format(fk::TableOff{}).text("After the table.").hard_return();
    // Newspaper columns holding a table.
    b.format(fk::ColumnDefinition{false, {{1200, 4000}, {4400, 7200}, {7600, 9000}}});
    // The definition above only describes the columns; this code starts them. Their widths are
    // 2800, 2800 and 1400, whereas multicols sets columns of equal width.
    b.format(fk::Columns{true}).text("Plus text in three columns.").hard_return();
    b.format(fk::TableDefinition{{1200, 1200}});
    // The first cell follows the definition with no row code between them, so the cell itself has
    // to open the row.
    b.format(fk::TableCell{0, 1, 1}).text("in");
    b.format(fk::TableCell{1, 1, 1}).text("columns");
    b.format(fk::TableOff{});
    b.text("after the column table").hard_return();
    b.format(fk::Columns{false}).text("Back to one column.").hard_return();
    // A column code in the middle of a table ends the table first.
    b.format(fk::TableDefinition{{3000}});
    b.format(fk::TableCell{0, 1, 1}).text("cut short");
    b.format(fk::ColumnDefinition{true, {{1200, 2000}, {2400, 3200}}});
    b.format(fk::Columns{true}).text("parallel columns flow").hard_return();
    // 22 columns become 20.
    std::vector<ColumnEdges> many;
    // Each column is 250 wide with a gap of 50, running from 1200-1450 for c = 0 to 7500-7750 for
    // c = 21. The casts are needed because the sums are ints, and braces refuse to narrow them.
    for (std::uint16_t c = 0; c < 22; ++c)
        many.push_back({static_cast<std::uint16_t>(1200 + c * 300), static_cast<std::uint16_t>(1200 + c * 300 + 250)});
    // Columns are still on from the paragraph before, so this definition arrives inside running
    // columns and not between them.
    b.format(fk::ColumnDefinition{false, many});
    b.format(fk::Columns{true}).text("many narrow columns").hard_return();
    // Font and attribute groups open across cells, rows, tables and columns.
    b.format(font_code("Times New Roman", 1000)).on(9).text("bold before");
    b.format(fk::TableDefinition{{1800, 1800}});
    b.format(fk::TableRow{});
    b.format(fk::TableCell{0, 1, 1}).text("bold cell").on(5).text("sup");
    // Attribute 5 was turned on in the cell before and goes off here. In TeX each cell is a group
    // of its own, so formatting that is open at a cell's edge has to be closed there and opened
    // again in the next cell.
    b.format(fk::TableCell{1, 1, 1}).format(font_code("Arial", 900)).text("arial").off(5);
    b.format(fk::TableRow{});
    b.format(fk::TableCell{0, 2, 1}).on(11).text("underlined").soft_return().text("[row]");
    // Table, underlining and bold end in this order, so "after" is still bold and underlined
    // outside the table although the underlining began inside a cell.
    b.format(fk::TableOff{}).text("after").off(11).off(9).hard_return();
    b.on(7).format(fk::Columns{false}).text("italic single column");
    b.format(fk::Columns{true}).text("italic in columns").off(7).hard_return();
    // The body ends inside a cell of a table inside multicols.
    b.format(fk::TableDefinition{{1200, 1200}});
    b.format(fk::TableRow{});
    b.format(fk::TableCell{0, 1, 1}).text("last");
    return b.build();
}

// Headers and footers with occurrence masks, notes, page numbers.
Document notes_fixture() {
    DocBuilder b;
    // By the texts given, mask 2 means odd pages, 4 even pages, 1 every page and 0 none. The two
    // headers share no page, so the head differs between odd and even pages while the foot is the
    // same on both.
    b.header(SubdocumentKind::HeaderA, 2, paragraph("Odd header"));
    b.header(SubdocumentKind::HeaderB, 4, paragraph("Even header"));
    b.header(SubdocumentKind::FooterA, 1, paragraph("Every footer"));
    b.header(SubdocumentKind::FooterB, 0, paragraph("Never shown"));
    b.text("Body with a footnote");
    // The footnote carries an endnote of its own, numbered 9 so that it cannot be confused with
    // the body's endnote 1.
    b.note(SubdocumentKind::Footnote, 1,
           DocBuilder()
               .text("Footnote holding ")
               .on(9)
               .text("bold")
               .off(9)
               .text(" & an endnote")
               .note(SubdocumentKind::Endnote, 9, paragraph("endnote from a footnote"))
               .build());
    b.text(" and an endnote");
    b.note(SubdocumentKind::Endnote, 1, paragraph("Plus endnote text"));
    b.text(".").hard_return();
    // A note whose document has no elements at all, not even an empty paragraph.
    b.note(SubdocumentKind::Footnote, 2, Document{});
    b.text("Empty footnote before this.").hard_page();
    b.text("Second page").hard_return();
    b.format(fk::PageNumberPosition{PageNumberPlace::TopRight, 0});
    b.text("Page numbers at top right print beside the header lines.").hard_page();
    // Only HeaderA is given anew, now with the mask for every page. HeaderB and the footers are
    // not repeated, so they have to stay as they were.
    b.header(SubdocumentKind::HeaderA, 1, paragraph("New header A"));
    b.text("Third page.");
    return b.build();
}

}  // namespace

// Must stay longer than one line: full justification leaves a paragraph's last line unstretched,
// so a shorter text would look the same as one set flush left.
const char* const kJustifiedWords =
    "These words run on long enough to fill more than one line of the page, so that a reader sees them set "
    "flush with both margins, the way full justification sets a paragraph in every word processor.";

Document typesetting_fixture() {
    DocBuilder b;
    // The column definition stands only in the initial codes; the body later just turns columns
    // on, so the layout of the two columns has to come from here.
    b.initial(fk::ColumnDefinition{false, {{1200, 5000}, {5400, 9200}}});
    b.text("Soft returns after codes that start no line.").hard_return();
    b.format(fk::Indent{false, false, 0, 0, 1800, 0}).soft_return().text("after an indent").hard_return();
    b.text("   ").soft_return().text("after spaces").hard_return();
    b.format(fk::TabAlign{0, false, false, false, false, 0, 2400, 0}).soft_return().text("after a tab").hard_return();
    b.format(fk::TabAlign{3, false, false, false, false, 0, 0, 0}).soft_return().text("after a centre code");
    b.hard_return();
    b.text("Accents over accents ").equation("{x HAT y HAT} HAT").text(" and ").equation("{a + x HAT + y VEC} BAR");
    b.hard_return();
    b.text("A table whose rows change the font before their first cell:").hard_return();
    b.format(fk::TableDefinition{{2400, 2400}});
    b.format(fk::TableRow{}).format(font_code("Arial", 600)).on(9);
    b.format(fk::TableCell{0, 1, 1}).text("bold arial");
    b.format(fk::TableCell{1, 1, 1}).text("cell");
    // The font change and the end of bold come before a cell that spans both columns. LaTeX's
    // \multicolumn has to be the first thing in its cell, so nothing may be written ahead of it.
    b.format(fk::TableRow{}).format(font_code("Times New Roman", 0, 0x08)).off(9);
    b.format(fk::TableCell{0, 2, 1}).text("italic row");
    b.format(fk::TableOff{}).soft_return().text("after the table").hard_return();
    // The soft return is the first thing inside the new columns, and the one on the next line the
    // first thing after they end, so both boundaries are tried.
    b.text("columns").format(fk::Columns{true}).soft_return().text("in two columns");
    b.format(fk::Columns{false}).soft_return().text("the end");
    return b.build();
}

namespace {

// Appends to the given builder so that several cases can share one document. Each case ends with a
// hard return, which lets the next one start a fresh paragraph, but its margins, tab stops,
// justification and spacing stay in force.
void add_layout_case(DocBuilder& b, LayoutCase which) {
    switch (which) {
        // Both cases share all their text and differ by a single tab, so any other difference in
        // the output comes from that tab.
        case LayoutCase::Tab:
        case LayoutCase::NoTab:
            b.text("A tall equation alone on its line:").hard_return();
            b.equation("a over {b + {c over {d over e}}}").hard_return();
            // The tab the editor inserts: to the next stop.
            if (which == LayoutCase::Tab) b.format(fk::TabAlign{0, true, false, false, false, 0, 0, 0});
            b.text("Indented words after it.").hard_return();
            break;
        case LayoutCase::Header:
            b.format(fk::TabAlign{3, false, false, false, true, 0, 0, 0}).text("Running title");
            b.format(fk::EndAlign{});
            // 9000 is 7.5 in, the right margin of a page 8.5 in wide with margins of 1 in. The
            // EndAlign before it closes the centred title, so "Page 5" is aligned on its own.
            b.format(fk::TabAlign{1, false, false, false, true, 0, 9000, 0}).text("Page 5");
            b.format(fk::EndAlign{}).hard_return();
            b.text("The body.").hard_return();
            break;
        case LayoutCase::Justify:
            b.format(fk::Justification{JustificationValue::Center}).text("A centred title");
            // The change stands before the hard return, inside the title's own paragraph. TeX sets
            // a whole paragraph with the values in force at its end, so a change written out at
            // this spot would undo the centring.
            b.format(fk::Justification{JustificationValue::Full}).hard_return();
            b.text(kJustifiedWords).hard_return();
            break;
        case LayoutCase::TabRuns: {
            const auto tabs = [&b](int count) {
                for (int k = 0; k < count; ++k) b.format(fk::TabAlign{0, true, false, false, false, 0, 0, 0});
            };
            b.text("x");
            tabs(4);
            b.text("y").hard_return().text("Introduction");
            tabs(9);
            b.text("1").hard_return().text("a");
            tabs(1);
            b.text("b");
            tabs(1);
            b.text("c");
            tabs(2);
            b.text("d").hard_return();
            fk::TabSet stops;
            // The 1200 is a left margin of 1 in, since positions count from the paper's edge: the
            // stops are at 2742 and 4200.
            stops.stops = {TabStop{TabType::from_nibble(0), 1200 + 1542},
                           TabStop{TabType::from_nibble(0), 1200 + 3000}};
            b.format(stops).text("Literature Review");
            tabs(1);
            b.text("3").hard_return().text("Literature Review");
            // The same words as in the line before, but this tab names the position 2742 itself,
            // while tabs(1) leaves the stop to be found from where the text ends.
            b.format(fk::TabAlign{0, false, false, false, false, 0, 1200 + 1542, 0}).text("4").hard_return();
            break;
        }
        case LayoutCase::TabsAtMargin: {
            const std::string tabs9(9, '\t');
            const Document markdown =
                import_markdown("**EXECUTIVE SUMMARY**" + tabs9 + "v\n\n**Acknowledgements**" + tabs9 + "\tii\n");
            // Only the imported elements are taken over, by kind; whatever else the imported
            // document holds is left behind.
            for (const Element& element : markdown.elements) b.element(element.kind);
            b.hard_return().text("Tables");
            // 1200 + 7680 is 8880, a tenth of an inch short of the 9000 that the Header case uses
            // as its right margin.
            b.format(fk::TabAlign{0, false, false, false, false, 0, 1200 + 7680, 0}).text("512").hard_return();
            break;
        }
        case LayoutCase::UnderlinedTabs: {
            const auto tabs = [&b](int count) {
                for (int k = 0; k < count; ++k) b.format(fk::TabAlign{0, true, false, false, false, 0, 0, 0});
            };
            // Underlining starts after the word and ends before " Date:", so the tabs alone are
            // underlined, as for a line to sign on.
            b.text("Signature:").on(11);
            tabs(4);
            b.off(11).text(" Date:").hard_return();
            b.on(11).text("Name");
            tabs(2);
            b.text("Address").off(11).hard_return();
            b.on(10).text("Struck");
            tabs(1);
            b.text("out").off(10).hard_return();
            break;
        }
        case LayoutCase::StopsAfterMargins: {
            const fk::TabAlign tab{0, true, false, false, false, 0, 0, 0};
            fk::TabSet stops;
            stops.stops = {TabStop{TabType::from_nibble(0), 2700}, TabStop{TabType::from_nibble(0), 4500},
                           TabStop{TabType::from_nibble(0), 6600}};
            b.text("Before the margin change.").hard_return();
            // The stops keep their distance from the paper's edge when the left margin moves to
            // 2400, so they now lie 300, 2100 and 4200 into the text.
            b.format(stops).format(fk::LeftRightMargins{2400, 1200});
            b.text("x").format(tab).format(tab).text("y").hard_return();
            b.text("Preface").format(tab).format(tab).text("ix").hard_return();
            b.format(tab).text("lead").format(tab).text("z").hard_return();
            // The indent goes from the margin at 2400 to 2700, and its first number is the
            // difference, 300. The tab after "ind" then has to go on to the stop at 4500.
            b.format(fk::Indent{false, false, 300, 2400, 2700, 0}).text("ind").format(tab).text("w").hard_return();
            break;
        }
        case LayoutCase::CentreAndLeaders: {
            // Centred between the margins, as the editor's centre command
            // writes it.
            b.format(fk::TabAlign{3, true, false, false, true, 0, 5100, 0}).text("Centre code");
            // No EndAlign closes the centred text, so the tab that follows has to end the
            // centring. The centre position 5100 is 4.25 in, the middle of a page 8.5 in wide.
            b.format(fk::TabAlign{0, true, false, false, false, 0, 0, 0}).text("after").hard_return();
            const fk::TabAlign dots{0, true, false, true, false, 0, 0, 0};
            b.text("Chapter One").format(dots).format(dots).text("5").hard_return();
            break;
        }
        case LayoutCase::LongWords:
            // TeX finds few places to break a long address, so without added break points the line
            // would run past the margin.
            b.text(
                 "Parks Canada. 2003. Management plan. Available at "
                 "http://parkscanada.gc.ca/library/management-plans/banff/2003/plan-directeur/index_e.asp "
                 "(accessed 12 May 2004).")
                .hard_return();
            b.text(
                 "Alberta Environment. 2004. Kananaskis Country management framework: "
                 "http://www.gov.ab.ca/env/parks/prov_parks/kananaskis/management/framework2004/appendices.html "
                 "and a mirror at "
                 "ftp://ftp.example.org/pub/mirrors/alberta/environment/parks/kananaskis/"
                 "framework_2004_with_all_of_its_appendices_and_maps.pdf.")
                .hard_return();
            // A word that fits a line but not the end of this one, and text
            // that TeX's ligatures would turn into dashes and quotes.
            b.text(
                 "Node.js can use an OpenSSL configuration file by specifying the environment variable "
                 "OPENSSL_CONF, or using the command line option --openssl-conf, and if none of those are "
                 "specified will default to reading the default OpenSSL configuration file openssl.cnf.")
                .hard_return();
            b.text("| ------------------------------------------------------------ | -- and --- ``typed`` ,,as !`is").hard_return();
            break;
        case LayoutCase::TypewriterFaces:
            // TeX merges a run of spaces into one, so the gap keeps its width only if every space
            // is written in a form that survives. Verdana, which is proportional, serves as the
            // contrast.
            b.format(font_code("Courier 10cpi", 600)).text("Courier columns    lined up").hard_return();
            b.format(font_code("IBM Plex Mono", 600)).text("Plex columns    lined up").hard_return();
            b.format(font_code("Verdana", 600)).text("Verdana words").hard_return();
            break;
        case LayoutCase::ClosingCodes:
            b.format(fk::Justification{JustificationValue::Center}).text("A centred caption");
            b.format(fk::Justification{JustificationValue::Full}).format(fk::LeftRightMargins{1800, 1800});
            b.hard_return().text(kJustifiedWords).hard_return();
            // The spacing changes before the hard return, so this paragraph has to stay single and
            // only the next one becomes double. The std::string is needed because two character
            // pointers cannot be joined with +.
            b.text(std::string("Single ") + kJustifiedWords).format(fk::LineSpacing{512}).hard_return();
            b.text(std::string("Double ") + kJustifiedWords).hard_return();
            break;
    }
}

}  // namespace

// Starts from an empty builder, so a case tested alone carries no settings over from another.
Document layout_case(LayoutCase which) {
    DocBuilder b;
    add_layout_case(b, which);
    return b.build();
}

std::vector<Fixture> golden_fixtures() {
    DocBuilder layout;
    // The order is part of the golden output. ClosingCodes, for one, leaves margins of 1800 and
    // double spacing in force for TabsAtMargin, so inserting or moving a case can change the pages
    // after it. NoTab is not in the list and is reached through layout_case().
    for (const LayoutCase which :
         {LayoutCase::Tab, LayoutCase::Header, LayoutCase::Justify, LayoutCase::TabRuns, LayoutCase::ClosingCodes,
          LayoutCase::TabsAtMargin, LayoutCase::UnderlinedTabs, LayoutCase::StopsAfterMargins,
          LayoutCase::CentreAndLeaders, LayoutCase::LongWords, LayoutCase::TypewriterFaces}) {
        add_layout_case(layout, which);
    }
    // Building the text fixture also registers the test cartridge's fonts, since it asks for their
    // family name.
    return {{"text", text_fixture()},
            {"tables", table_fixture()},
            {"notes", notes_fixture()},
            {"typesetting", typesetting_fixture()},
            {"page_layout", layout.build()}};
}

}  // namespace vt::test
