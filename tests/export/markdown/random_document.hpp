// Documents made from bytes, for the Markdown round-trip property and its
// fuzz target: each byte adds a piece (a character from a set holding every
// ASCII punctuation mark, a break, a tab, an attribute switched, an
// equation, a web address, a list or quote mark with its tab, text that
// looks like a block start, a table code, a hard space or other element).
//
// Header-only: the fuzz target uses it too.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "document/formatting/format_code.hpp"
#include "document/model/document.hpp"
#include "document/model/edits.hpp"
#include "media/equation/equation_preview.hpp"
#include "media/equation/latexhex.hpp"

namespace vt::test {

namespace random_detail {

// Every ASCII punctuation mark, letters and digits, white space of several
// kinds, characters beyond ASCII and some controls.
inline constexpr std::u32string_view kCharacters =
    U"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ aZy09 \u00e9\u00a0\u3000\U0001F408\x01\x0b\x7f\r";

// The order matters: entries before index kFirstLatex go into the document as written, the rest
// pass through encode_latexhex first. A new entry must go on its own side of that index, and one
// added in front moves the index. The twelve entries match the twelve byte values that
// document_from_bytes gives to equations, so a thirteenth would leave one never drawn.
inline constexpr std::array<std::string_view, 12> kEquations = {
    "x", "x SUP 2", "alpha over beta", "x SUP 2 ~", "1", "{a} over {b}",
    "\\unknown{a}", "a $ b", "x % c\n\ny", "", "{}", "a\\\\ b",
};
// Which of them are LaTeX kept as it is.
inline constexpr std::size_t kFirstLatex = 6;

// Eight entries for the eight bytes 152 to 159, so each is drawn by exactly one byte; a longer
// table needs a wider range there.
inline constexpr std::array<std::string_view, 8> kWords = {
    "http://x.com/a_b", "www.example.org", "a@b.org", "https://y.org/(p)",
    "ftp://f.org/x.",  "www.a.com/*b",   "HTTP://Q.ORG", "http://z.org/a.b,",
};

// Stored without the tab: document_from_bytes adds a tab code after the mark, which sets these
// apart from kLookalikes, whose entries are plain characters only.
inline constexpr std::array<std::string_view, 6> kMarks = {"-", "1.", ">", "  -", "*", "2)"};

// Sixteen entries for the sixteen bytes 172 to 187, one byte each.
inline constexpr std::array<std::string_view, 16> kLookalikes = {
    "- ", "1. ", "> ", "+ ", "# ", "```", "~~~", "---", "===", "|", "| a | b |", "|---|", "    ", "  ", "\\", "&amp;",
};

inline Element format_element(FormatKind kind) { return Element(format_kind_of(FormatCode{{}, std::move(kind)})); }

inline void add_text(Document& document, std::u32string_view text) {
    for (const char32_t c : text) document.elements.push_back(Element(char_kind(c)));
}
// Takes one char as one character, without decoding UTF-8, so text beyond ASCII must use the
// overload above. The cast keeps a char of 0x80 or more from turning negative and widening to a
// huge code point. A tab becomes a tab code here, not a character.
inline void add_text(Document& document, std::string_view text) {
    for (const char c : text) {
        document.elements.push_back(c == '\t' ? tab_code_element() : Element(char_kind(static_cast<unsigned char>(c))));
    }
}

inline void add_equation(Document& document, std::size_t which) {
    const std::string_view source = kEquations[which % kEquations.size()];
    const std::string text = which % kEquations.size() >= kFirstLatex ? encode_latexhex(source) : std::string(source);
    // Inserting at the current size appends, so equations keep the order of the bytes like the
    // other pieces.
    insert_equation_element(document, document.elements.size(), text);
}

inline void add_other(Document& document, std::uint8_t which) {
    switch (which % 8) {
        case 0: document.elements.push_back(Element(element_kind::HardSpace{})); break;
        case 1: document.elements.push_back(Element(element_kind::HardHyphen{})); break;
        case 2: document.elements.push_back(Element(element_kind::SoftHyphen{})); break;
        case 3: document.elements.push_back(Element(element_kind::UnmappedChar{12, 72})); break;
        case 4: document.elements.push_back(Element(element_kind::Break{BreakKind::HardPage})); break;
        case 5: document.elements.push_back(Element(element_kind::Break{BreakKind::SoftPage})); break;
        case 6: document.elements.push_back(Element(code_kind("Code", Bytes{0xC0}))); break;
        // A tab as a plain character, distinct from the tab code that add_text and
        // document_from_bytes put in.
        default: document.elements.push_back(Element(char_kind(U'\t'))); break;
    }
}

// Codes are drawn independently, so a row or cell may come with no table definition before it, and
// a table may never be ended.
inline void add_table_code(Document& document, std::uint8_t which) {
    switch (which % 6) {
        case 0: document.elements.push_back(format_element(format_kind::TableDefinition{{1200, 1200, 1200}})); break;
        // Shares its result with the next case, so a row is drawn twice as often as a definition.
        case 1:
        case 2: document.elements.push_back(format_element(format_kind::TableRow{})); break;
        case 3: document.elements.push_back(format_element(format_kind::TableCell{static_cast<std::uint8_t>(which % 3)})); break;
        case 4: document.elements.push_back(format_element(format_kind::TableCell{static_cast<std::uint8_t>(which % 4), 2})); break;
        default: document.elements.push_back(format_element(format_kind::TableOff{})); break;
    }
}

}  // namespace random_detail

// The same bytes give the same document, and no state passes from one byte to the next: an
// attribute may stay switched at the end. The tests go upwards, so each range starts where the one
// before stops, and its width sets how often that kind is drawn. Empty input adds no elements.
inline Document document_from_bytes(std::span<const std::uint8_t> bytes) {
    using namespace random_detail;
    Document document;
    for (const std::uint8_t b : bytes) {
        if (b < 96) {
            // The 96 values go round the 47 characters twice, with the first two drawn a third
            // time.
            document.elements.push_back(Element(char_kind(kCharacters[b % kCharacters.size()])));
        } else if (b < 112) {
            document.elements.push_back(Element(element_kind::Break{BreakKind::HardReturn}));
        } else if (b < 120) {
            document.elements.push_back(Element(element_kind::Break{BreakKind::SoftReturn}));
        } else if (b < 128) {
            document.elements.push_back(tab_code_element());
        } else if (b < 140) {
            constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 4> kAttributes = {{{9, 12}, {7, 8}, {11, 14}, {8, 11}}};
            const auto [attribute, wp] = kAttributes[b % 4];
            // The remainder picks the pair and the quotient the flag, so they vary separately: 128
            // gives the first pair with true (128 / 4 = 32, even), 132 the same pair with false
            // (33).
            document.elements.push_back(Element(element_kind::Attribute{(b / 4) % 2 == 0, attribute, wp}));
        } else if (b < 152) {
            add_equation(document, b);
        } else if (b < 160) {
            add_text(document, kWords[b % kWords.size()]);
        } else if (b < 172) {
            add_text(document, kMarks[b % kMarks.size()]);
            document.elements.push_back(tab_code_element());
        } else if (b < 188) {
            add_text(document, kLookalikes[b % kLookalikes.size()]);
        } else if (b < 200) {
            add_table_code(document, b);
        } else if (b < 216) {
            add_other(document, b);
        } else {
            constexpr std::array<std::u32string_view, 5> kWords2 = {U"abc", U"Velloc", U"caf\u00e9", U"42", U"x y"};
            add_text(document, kWords2[b % kWords2.size()]);
        }
    }
    // Cleared last, after the insertions, so the finished document counts as unmodified whatever
    // they did to the flag.
    document.modified = false;
    return document;
}

}  // namespace vt::test
