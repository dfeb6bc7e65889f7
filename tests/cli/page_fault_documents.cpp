#include "cli/page_fault_documents.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "base/bytes.hpp"
#include "base/utf8.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/formatting/format_decode.hpp"
#include "export/latex/latex_fixtures.hpp"
#include "export/markdown/markdown_import.hpp"

namespace vt::test {

namespace {

namespace fk = format_kind;

constexpr std::uint16_t kInch = 1200;

// Text of some length that wraps over several lines.
const std::string kFiller =
    "The words of this paragraph run on over several lines of the page so that the text fills its measure, "
    "and a reader can tell where each line of it begins and ends on the paper. ";

class Builder {
  public:
    Builder& text(std::string_view utf8) {
        b_.text(utf8);
        return *this;
    }
    Builder& ch(char32_t c) {
        b_.ch(c);
        return *this;
    }
    Builder& hard_return() {
        b_.hard_return();
        return *this;
    }
    Builder& hard_page() {
        b_.hard_page();
        return *this;
    }
    Builder& code(const FormatCode& code) {
        b_.element(format_kind_of(code));
        return *this;
    }
    Builder& function(const FormatKind& kind) {
        auto made = format_function_code(kind);
        EXPECT_TRUE(made.has_value());
        if (made) code(*made);
        return *this;
    }
    Builder& font(std::string_view name, std::uint16_t size = 600) {
        auto made = font_change_code(name, size);
        EXPECT_TRUE(made.has_value()) << name;
        if (made) code(*made);
        return *this;
    }
    // A tab code as WordPerfect writes it: the flags byte (alignment in the
    // top two bits, 0x08 right, 0x10 dot leaders, 0x02 automatic) and the
    // stop's position from the paper's edge.
    Builder& tab(std::uint8_t flags, std::uint16_t position = 0) {
        Bytes bytes(9, 0);
        bytes[0] = 0xC1;
        bytes[1] = flags;
        put_u16le_at(bytes, 4, position);
        bytes[8] = 0xC1;
        const fk::TabAlign value = tab_align_fields(bytes);
        return code(FormatCode{std::move(bytes), value});
    }
    Builder& automatic_tab() { return tab(0x02); }
    Builder& end_align() { return code(FormatCode{{0x83}, fk::EndAlign{false}}); }
    Builder& header(SubdocumentKind kind, std::uint8_t occurrence, const std::vector<std::string>& lines) {
        DocBuilder nested;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (k > 0) nested.hard_return();
            nested.text(lines[k]);
        }
        b_.header(kind, occurrence, nested.build());
        return *this;
    }
    Builder& note(SubdocumentKind kind, std::uint16_t number, std::string_view text) {
        b_.note(kind, number, DocBuilder().text(text).build());
        return *this;
    }
    Builder& append(const Document& other) {
        for (const Element& element : other.elements) b_.element(element.kind);
        return *this;
    }
    Document build() const { return b_.build(); }

  private:
    static void put_u16le_at(Bytes& bytes, std::size_t at, std::uint16_t value) {
        bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    DocBuilder b_;
};

std::vector<std::string> numbered(std::string_view stem, int count) {
    std::vector<std::string> lines;
    for (int k = 1; k <= count; ++k) lines.push_back(fmt::format("{} {}", stem, k));
    return lines;
}

// Six-line headers on odd and even pages and a six-line footer on all, the
// margins 2 in and 0.5 in, notes, a hard page.
Document headers_document() {
    Builder b;
    b.function(fk::LeftRightMargins{static_cast<std::uint16_t>(kHeadersLeftMargin * kInch),
                                    static_cast<std::uint16_t>(kHeadersRightMargin * kInch)});
    b.header(SubdocumentKind::HeaderA, 2, numbered("Odd head", kHeaderLines));
    b.header(SubdocumentKind::HeaderB, 4, numbered("Even head", kHeaderLines));
    b.header(SubdocumentKind::FooterA, 1, numbered("Foot", kHeaderLines));
    for (int n = 1; n <= 16; ++n) {
        b.text(fmt::format("Paragraph {} ", n)).text(kFiller + kFiller);
        if (n == 2) b.note(SubdocumentKind::Footnote, 1, "A footnote at the foot of its page.");
        if (n == 3 || n == 9) b.note(SubdocumentKind::Endnote, n == 3 ? 1 : 2, "An endnote printed with the others.");
        b.hard_return();
        if (n == 5) b.hard_page();
    }
    return b.build();
}

// A header of two lines with the page number, a footer of one, a page number
// at the top right, and endnotes on a page of their own.
Document short_headers_document() {
    Builder b;
    b.function(fk::PageNumberPosition{PageNumberPlace::TopRight, 0});
    b.header(SubdocumentKind::HeaderA, 1, {"Annual report of the society", "Second line of the running head"});
    b.header(SubdocumentKind::FooterA, 1, {"Printed for the members"});
    for (int n = 1; n <= 6; ++n) {
        b.text(fmt::format("Section {} ", n)).text(kFiller);
        b.note(SubdocumentKind::Endnote, static_cast<std::uint16_t>(n), "Sources of the section's figures.");
        b.hard_return();
    }
    return b.build();
}

// Tabs of every kind with and without room, under centred and
// right-justified lines, a table of tab-separated columns with no tab set,
// and contents lines whose page number follows a single tab.
Document tabs_document() {
    Builder b;
    // No tab set: the default stops every half inch.
    for (const auto& row : std::vector<std::vector<std::string>>{{"Date", "Item", "Amount", "Total"},
                                                                 {"3.4.", "Hotel Adler", "120.00", "360.00"},
                                                                 {"4.4.", "Taxi", "12.50", "372.50"},
                                                                 {"5.4.", "Dinner for four", "88.00", "460.50"}}) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (k > 0) b.automatic_tab();
            b.text(row[k]);
        }
        b.hard_return();
    }
    // From Markdown, a bold title, a tab, a title that nearly fills the
    // line, a tab and the page number.
    b.append(import_markdown("**Figure 4:**\tThe distribution of measured values over the whole study area\t17\n\n"
                             "**Figure 12:**\tAnnual rainfall and the yield of the fields, by district\t123\n"));
    b.hard_return();
    // A list of figures: a title, a tab and the page number, the titles
    // longer and longer until they nearly fill the line.
    std::string title = "Measured values";
    for (int n = 1; n <= 11; ++n) {
        b.text(fmt::format("Figure {}:", n)).automatic_tab().text(title).automatic_tab().text(std::to_string(n * 7));
        b.hard_return();
        title += n % 2 == 0 ? " of the fields" : " by district";
    }
    // A tab set: left at 2.5 in, centre at 4 in, right at 5.5 in, decimal
    // at 7 in and a right stop with dot leaders at the margin (7.5 in).
    constexpr std::uint16_t left = 3000, centre = 4800, right = 6600, decimal = 8400, margin = 9000;
    b.function(fk::TabSet{{TabStop{TabType::from_nibble(0), left}, TabStop{TabType::from_nibble(1), centre},
                           TabStop{TabType::from_nibble(2), right}, TabStop{TabType::from_nibble(3), decimal},
                           TabStop{TabType::from_nibble(6), margin}},
                          std::nullopt});
    // With room.
    b.text("Item").tab(0x00, left).text("Desc").tab(0xC0, centre).text("Mid").tab(0x08, right).text("Right");
    b.tab(0x40, decimal).text("12.50").hard_return();
    // Without room: the text before runs past each stop.
    b.text("A long description that runs well past the centre stop of the line").tab(0xC0, centre).text("centred");
    b.hard_return();
    b.text("Words before the right stop that reach past it and further on").tab(0x08, right).text("right");
    b.hard_return();
    b.text("A description running past the decimal stop near the margin of the page").tab(0x40, decimal);
    b.text("3.25").hard_return();
    // A decimal tab at the right margin, as a court opinion cites.
    b.text("Smith v. Jones, 512").tab(0x40, margin).text("S.W.2d").hard_return();
    // Dot leaders to a right stop at the margin.
    b.text("Chapter One").tab(0x18, margin).text("5").hard_return();
    b.text("List of Figures and of the Tables in the Appendix of this Report").tab(0x18, margin).text("11");
    b.hard_return();
    // A centre tab that ends its line.
    b.text("Left").tab(0xC0, centre).text("Centred at the stop").hard_return();
    // Tabs under centred and right-justified lines, and after a centre code.
    b.function(fk::TabSet{{}, std::nullopt});
    b.function(fk::Justification{JustificationValue::Center});
    b.text("Centred first").automatic_tab().text("after the tab").hard_return();
    b.function(fk::Justification{JustificationValue::Right});
    b.text("Right first").automatic_tab().text("after the tab").hard_return();
    b.function(fk::Justification{JustificationValue::Left});
    b.code(tab_align_code(FormatState{}, false)).text("Centre code").end_align().automatic_tab().text("after");
    b.hard_return();
    return b.build();
}

// Tables made as the editor makes them, of 1 to 16 columns.
Document tables_document() {
    Builder b;
    for (const std::uint8_t columns : {1, 2, 3, 4, 8, 12, 16}) {
        b.text(fmt::format("A table of {} columns:", columns)).hard_return();
        auto codes = table_codes(FormatState{}, columns, 2);
        EXPECT_TRUE(codes.has_value());
        if (!codes) continue;
        int row = -1;
        int column = 0;
        for (const FormatCode& code : *codes) {
            b.code(code);
            if (std::holds_alternative<fk::TableRow>(code.kind)) {
                ++row;
                column = 0;
            } else if (std::holds_alternative<fk::TableCell>(code.kind)) {
                // The last column's word is as long as a column is wide.
                const bool last = column + 1 == columns;
                b.text(last ? "Stockholders" : fmt::format("r{}c{}", row + 1, column + 1));
                if (columns <= 4) b.text(" with words that wrap in the cell");
                ++column;
            }
        }
        b.hard_return();
    }
    return b.build();
}

// Every kind of face name, with the characters TeX would change.
Document faces_document() {
    Builder b;
    for (const std::string& name : face_names()) {
        b.font(name, 600);
        b.text(name.substr(0, name.find(' '))).text(": -- --- 'quoted' ``back`` ,,low,, end").hard_return();
        b.text("iiiiii").hard_return().text("MMMMMM").hard_return();
    }
    b.font("Times New Roman", 600);
    b.text("Missing ").ch(kCatFace).text(" and ").ch(kHieroglyph).text(" here").hard_return();
    return b.build();
}

// A letter in Helvetica, which is not installed: the sans family prints it,
// with nothing that calls for a fallback face.
Document sans_letter_document() {
    Builder b;
    b.font("Helvetica", 600);
    b.text("The P.I.'s report -- filed late --- says ``see page 2'' and ,,low,, quotes.").hard_return();
    b.text("Regards").hard_return();
    return b.build();
}

}  // namespace

std::vector<std::string> face_names() {
    return {"Times New Roman", "CG Times",      "Dutch 801",       "Monotype Corsiva", "Arial",
            "Helvetica",       "Helv",          "Univers",         "Swiss 721",        "Courier 10cpi",
            "Letter Gothic",   "Prestige Elite", "Line Printer 16.66cpi", "Pica", "Lucida Console",
            "Consolas",        "OCR-A"};
}

std::vector<NamedDocument> page_fault_documents() {
    return {{"headers", headers_document()},
            {"short_headers", short_headers_document()},
            {"tabs", tabs_document()},
            {"tables", tables_document()},
            {"faces", faces_document()},
            {"sans_letter", sans_letter_document()}};
}

}  // namespace vt::test
