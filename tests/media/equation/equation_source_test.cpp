/*
 * Checks the stages that turn equation source into a preview: character classes, tokenizer,
 * LATEXHEX codec, and the choice between parsing the source and showing it as literal text. The
 * preview tests hold to one rule: the source comes back unchanged, while retained LaTeX or input
 * over the token budget becomes a single Text node with one diagnostic. Further tests cover node
 * copies and the quoting in the dump, on which the tree comparisons rely.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "media/equation/equation_dump.hpp"
#include "media/equation/equation_preview.hpp"
#include "media/equation/equation_token.hpp"
#include "media/equation/latexhex.hpp"

namespace vt {
namespace {

using K = EquationTokenKind;

// Accompanies a recognised payload, even an empty one.
const std::string kLatexhex = "Unsupported LaTeX retained as LATEXHEX; shown literally, never executed";
const std::string kBudget = "Equation exceeds the 512-token preview budget; source retained";

// A word keeps its spelling, so "Over" and "OVER" are different tokens here; the parser is what
// matches keywords in either case.
EquationToken W(const char* text) { return EquationToken::word(text); }
EquationToken S(char32_t c) { return EquationToken::symbol(c); }
EquationToken T(K kind) { return EquationToken::of(kind); }

// Prints kind, text and code point as visible characters: a zero-width space U+200B shows up as
// 8203, where the character itself would be invisible in a failure message.
std::string describe(const std::vector<EquationToken>& tokens) {
    std::string out;
    for (const EquationToken& t : tokens) {
        out += '<' + std::to_string(static_cast<int>(t.kind)) + ':' + t.text + ':' +
               std::to_string(static_cast<std::uint32_t>(t.character)) + '>';
    }
    return out;
}

struct TokenCase {
    const char* source;
    std::vector<EquationToken> tokens;
};

void PrintTo(const TokenCase& c, std::ostream* os) { *os << '"' << c.source << '"'; }

class EquationTokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(EquationTokenTable, SplitsSource) {
    const TokenCase& c = GetParam();
    const auto tokens = tokenize_equation(c.source);
    EXPECT_EQ(tokens, c.tokens) << describe(tokens);
}

// A backslash joins with the next character just when that is a brace. In "\\\\{", two backslashes
// and a brace, the first stands alone and the second escapes the brace, giving two symbols. The
// last source is split into two literals because a hex escape takes in the hex digits that follow,
// and "b" is one.
INSTANTIATE_TEST_SUITE_P(
    Tokens, EquationTokenTable,
    ::testing::Values(
        TokenCase{"", {}}, TokenCase{" \t\n\v\f\r", {}}, TokenCase{"x2y z", {W("x2y"), W("z")}},
        TokenCase{"3.14", {W("3"), S(U'.'), W("14")}}, TokenCase{"2x Over", {W("2x"), W("Over")}},
        TokenCase{"^_`{}~#&",
                  {T(K::Superscript), T(K::Subscript), T(K::ThinSpace), T(K::OpenBrace), T(K::CloseBrace), T(K::Space),
                   T(K::RowSeparator), T(K::ColumnSeparator)}},
        TokenCase{"a^b_c", {W("a"), T(K::Superscript), W("b"), T(K::Subscript), W("c")}},
        TokenCase{"|(+=<", {S(U'|'), S(U'('), S(U'+'), S(U'='), S(U'<')}},
        // The three backslash rules.
        TokenCase{"\\{x\\}", {S(U'{'), W("x"), S(U'}')}}, TokenCase{"\\x", {S(U'\\'), W("x")}},
        TokenCase{"a\\", {W("a"), S(U'\\')}}, TokenCase{"\\", {S(U'\\')}}, TokenCase{"\\\\{", {S(U'\\'), S(U'{')}},
        TokenCase{"\\ {", {S(U'\\'), T(K::OpenBrace)}}, TokenCase{"\\#", {S(U'\\'), T(K::RowSeparator)}},
        // Letters and digits of any script, and the Nd, Nl and No numbers.
        TokenCase{"x\u00B2", {W("x\u00B2")}},
        TokenCase{"\u03B1\u03B2 \u00E9t\u00E9", {W("\u03B1\u03B2"), W("\u00E9t\u00E9")}},
        TokenCase{"\u4E2D\u6587", {W("\u4E2D\u6587")}}, TokenCase{"\u0663\u216B\u00BDx", {W("\u0663\u216B\u00BDx")}},
        TokenCase{"a\u0345", {W("a\u0345")}}, TokenCase{"e\u0301", {W("e"), S(U'\u0301')}},
        TokenCase{"a\u2212b\u2211", {W("a"), S(U'\u2212'), W("b"), S(U'\u2211')}},
        // The White_Space set separates words; look-alikes outside it do not.
        TokenCase{"a\u0085b\u00A0c\u1680d\u2000e\u200Af\u2028g\u2029h\u202Fi\u205Fj\u3000k",
                  {W("a"), W("b"), W("c"), W("d"), W("e"), W("f"), W("g"), W("h"), W("i"), W("j"), W("k")}},
        TokenCase{"a\u200Bb", {W("a"), S(U'\u200B'), W("b")}},
        TokenCase{"a\u180Eb\uFEFFc", {W("a"), S(U'\u180E'), W("b"), S(U'\uFEFF'), W("c")}},
        TokenCase{"a\u001Fb", {W("a"), S(U'\u001F'), W("b")}},
        // Bytes that are not UTF-8 read as U+FFFD.
        TokenCase{"a\xFF"
                  "b",
                  {W("a"), S(U'\uFFFD'), W("b")}}));

// Two checks together prove that the sets are equal: an accepted code point has to be in the list,
// and the count has to match its 25 distinct entries.
TEST(EquationCharacters, WhitespaceIsExactlyTheListedSet) {
    const std::vector<char32_t> listed{0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                                       0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                       0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    std::size_t count = 0;
    // Covers the full range up to U+10FFFF, surrogate values included, so the function has to
    // accept those as arguments too.
    for (char32_t c = 0; c < 0x110000; ++c) {
        if (is_equation_whitespace(c)) {
            ++count;
            EXPECT_NE(std::find(listed.begin(), listed.end(), c), listed.end())
                << std::hex << static_cast<std::uint32_t>(c);
        }
    }
    EXPECT_EQ(count, listed.size());
}

TEST(EquationCharacters, AlphanumericFollowsUnicodeProperties) {
    // The samples include a superscript, a fraction, a Roman numeral and a letter beyond 16 bits,
    // so a check for ASCII or decimal digits alone would fail.
    for (const char32_t c : {U'a', U'Z', U'0', U'9', U'\u00AA', U'\u00B2', U'\u00BD', U'\u0660', U'\u16EE', U'\u2160',
                             U'\u3007', U'\u05D0', U'\U0001D400'}) {
        EXPECT_TRUE(is_equation_alphanumeric(c)) << std::hex << static_cast<std::uint32_t>(c);
    }
    // U+FFFD has to be refused because it replaces an undecodable byte, which must split words and
    // not join them.
    for (const char32_t c :
         {U'_', U'-', U'.', U' ', U'\u00A0', U'\u00D7', U'\u0301', U'\u2211', U'\u221E', U'\U0001F600', U'\uFFFD'}) {
        EXPECT_FALSE(is_equation_alphanumeric(c)) << std::hex << static_cast<std::uint32_t>(c);
    }
}

// Reaching the limit is no error: the tokens read so far are returned.
TEST(EquationTokens, LimitStopsEarly) {
    EXPECT_EQ(tokenize_equation("a b c d", 2), (std::vector<EquationToken>{W("a"), W("b")}));
}

struct LatexhexCase {
    const char* source;
    // An empty optional means not recognised, while an empty string is a recognised payload of
    // zero bytes. "LATEXHEX" and "LATEXHEX " differ in exactly this.
    std::optional<std::string> latex;
};

void PrintTo(const LatexhexCase& c, std::ostream* os) { *os << '"' << c.source << '"'; }

class LatexhexTable : public ::testing::TestWithParam<LatexhexCase> {};

TEST_P(LatexhexTable, RecognisesStrictly) {
    const LatexhexCase& c = GetParam();
    EXPECT_EQ(decode_latexhex(c.source), c.latex);
}

// Recognition needs the upper-case word, one space, and an even number of hex digits that decode
// to valid UTF-8. "5c6" fails by its odd count, "ff" because that byte never occurs in UTF-8, and
// "c3" because a lead byte lacks its continuation. The zero byte is built by count, since a plain
// literal would end at it.
INSTANTIATE_TEST_SUITE_P(
    Latexhex, LatexhexTable,
    ::testing::Values(LatexhexCase{"LATEXHEX 5c66726163", "\\frac"}, LatexhexCase{"LATEXHEX 5C66726163", "\\frac"},
                      LatexhexCase{"LATEXHEX 5c66726163", "\\frac"}, LatexhexCase{"LATEXHEX ", ""},
                      LatexhexCase{"LATEXHEX ceb1", "\u03B1"}, LatexhexCase{"LATEXHEX 00", std::string(1, '\0')},
                      LatexhexCase{"LATEXHEX 5c6", std::nullopt}, LatexhexCase{"LATEXHEX 5g", std::nullopt},
                      LatexhexCase{"LATEXHEX ff", std::nullopt}, LatexhexCase{"LATEXHEX ceb", std::nullopt},
                      LatexhexCase{"LATEXHEX c3", std::nullopt}, LatexhexCase{"latexhex 5c", std::nullopt},
                      LatexhexCase{"LATEXHEX  5c", std::nullopt}, LatexhexCase{"LATEXHEX 5c ", std::nullopt},
                      LatexhexCase{"LATEXHEX 0x", std::nullopt}, LatexhexCase{"LATEXHEX+5c", std::nullopt},
                      LatexhexCase{"LATEXHEX", std::nullopt}, LatexhexCase{" LATEXHEX 5c", std::nullopt},
                      LatexhexCase{"", std::nullopt}));

// Encoding works on bytes: the alpha becomes ceb1 and the newline 0a. Empty input keeps the
// trailing space, without which the decoder would not recognise it.
TEST(Latexhex, EncodesWithLowerCaseDigitsAndRoundTrips) {
    const std::string latex = "\\frac{\u03B1}{2}\n";
    const std::string encoded = encode_latexhex(latex);
    EXPECT_EQ(encoded, "LATEXHEX 5c667261637bceb17d7b327d0a");
    EXPECT_EQ(decode_latexhex(encoded), latex);
    EXPECT_EQ(encode_latexhex(""), "LATEXHEX ");
}

TEST(EquationPreview, LatexhexIsShownLiterallyAndNeverParsed) {
    const EquationPreview preview = equation_from_source("LATEXHEX 5c66726163");
    EXPECT_EQ(preview.source, "LATEXHEX 5c66726163");
    EXPECT_EQ(preview.root, equation_text("\\frac"));
    EXPECT_EQ(preview.diagnostics, std::vector<std::string>{kLatexhex});

    const EquationPreview empty = equation_from_source("LATEXHEX ");
    EXPECT_EQ(empty.root, equation_text(""));
    EXPECT_EQ(empty.diagnostics, std::vector<std::string>{kLatexhex});

    // LaTeX that reads like equation keywords stays one Text node, whatever
    // its length: the budget does not apply to retained LaTeX.
    std::string long_latex;
    // Each repetition would be three tokens, 1800 in all against a budget of 512.
    for (int i = 0; i < 600; ++i) long_latex += "a OVER { ";
    const EquationPreview kept = equation_from_source(encode_latexhex(long_latex));
    EXPECT_EQ(kept.root, equation_text(long_latex));
    EXPECT_EQ(kept.diagnostics, std::vector<std::string>{kLatexhex});
}

// A failed decode is silent: the word and its digits go through the ordinary parser and no
// diagnostic mentions the attempt.
TEST(EquationPreview, UnrecognisedLatexhexIsOrdinarySource) {
    struct Case {
        const char* source;
        const char* tree;
    };
    for (const Case& c : {Case{"LATEXHEX 5c6", "['LATEXHEX' '5c6']"}, Case{"LATEXHEX 5g", "['LATEXHEX' '5g']"},
                          Case{"LATEXHEX ff", "['LATEXHEX' 'ff']"}, Case{"latexhex 5c66", "['latexhex' '5c66']"},
                          Case{"LATEXHEX", "'LATEXHEX'"}}) {
        const EquationPreview preview = equation_from_source(c.source);
        EXPECT_EQ(dump_equation_node(preview.root), c.tree) << c.source;
        EXPECT_TRUE(preview.diagnostics.empty()) << c.source;
    }
}

// Makes exactly n tokens, each followed by a space. Neither x nor + combines with its neighbour,
// so a parsed row has n items as well.
std::string words(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i % 2 == 0) ? "x " : "+ ";
    return out;
}

TEST(EquationPreview, TokenBudgetIsFiveHundredTwelve) {
    const EquationPreview at_budget = equation_from_source(words(512));
    EXPECT_TRUE(at_budget.diagnostics.empty());
    // Stops the test on another node kind, since the next line accesses the root as a Row.
    ASSERT_TRUE(at_budget.root.is<EquationNode::Row>());
    EXPECT_EQ(at_budget.root.as<EquationNode::Row>().items.size(), 512u);

    const std::string over = words(513);
    const EquationPreview over_budget = equation_from_source(over);
    EXPECT_EQ(over_budget.source, over);
    // One token too many and nothing is parsed: the root is the complete source, not its first 512
    // tokens.
    EXPECT_EQ(over_budget.root, equation_text(over));
    EXPECT_EQ(over_budget.diagnostics, std::vector<std::string>{kBudget});

    // Tokens are counted, not characters: 512 braces and words in a
    // 3000-byte source still parse.
    std::string padded;
    // Three tokens per 16-byte unit: 4096 bytes give 256 * 3 = 768 tokens, over the budget.
    for (int i = 0; i < 256; ++i) padded += "{      abcdefgh}";
    ASSERT_EQ(tokenize_equation(padded).size(), 768u);
    EXPECT_EQ(equation_from_source(padded).diagnostics, std::vector<std::string>{kBudget});
    std::string fits;
    // One word per 16 bytes plus the 256 tildes makes 512 tokens in 4352 bytes, so this source is
    // longer than the one above and still parses.
    for (int i = 0; i < 256; ++i) fits += "       abcdefgh\t";
    fits += std::string(256, '~');
    ASSERT_EQ(tokenize_equation(fits).size(), 512u);
    EXPECT_TRUE(equation_from_source(fits).diagnostics.empty());
}

TEST(EquationPreview, BudgetHoldsForHugeSourcesAndKeepsInvalidBytes) {
    std::string huge(1 << 20, 'x');
    huge[500] = ' ';
    // From byte 1000 on, plus signs alternate with single letters, so each byte is a token of its
    // own, about a million in all.
    for (std::size_t i = 1000; i < huge.size(); i += 2) huge[i] = '+';
    const EquationPreview preview = equation_from_source(huge);
    EXPECT_EQ(preview.diagnostics, std::vector<std::string>{kBudget});
    EXPECT_EQ(preview.root, equation_text(huge));

    // Bytes that are not UTF-8 stay in the source; Text nodes hold U+FFFD.
    const std::string broken = "a\xFF b";
    const EquationPreview kept = equation_from_source(broken);
    EXPECT_EQ(kept.source, broken);
    EXPECT_EQ(kept.root, (EquationNode::Row{{equation_text("a"), equation_text("\uFFFD"), equation_text("b")}}));
    // Ends in a lead byte without its continuation and exceeds the budget, so the literal-text
    // path has to replace bad bytes too.
    const std::string broken_long = words(600) + "\xC3";
    const EquationPreview kept_long = equation_from_source(broken_long);
    EXPECT_EQ(kept_long.source, broken_long);
    EXPECT_EQ(kept_long.root, equation_text(words(600) + "\uFFFD"));
}

TEST(EquationPreview, BothEntryPointsAgree) {
    for (const char* source : {"", "x^2 OVER y", "LATEXHEX 5c", "{a", "MATRIX {a & b # c}"}) {
        // Made for the second call, which may move from it; it is not read afterwards.
        std::string owned(source);
        const EquationPreview borrowed = equation_from_source(std::string_view(source));
        const EquationPreview moved = equation_from_source(std::move(owned));
        EXPECT_EQ(borrowed, moved) << source;
    }
}

// Copying has to be deep. The edit is made inside the fraction below the LEFT node, so a copy that
// shared either subtree would change the original as well.
TEST(EquationNode, CopiesOwnTheirSubtrees) {
    const EquationPreview preview = equation_from_source("LEFT ( SQRT {x^2 + y_i} OVER MATRIX {a & b} RIGHT )");
    EquationNode copy = preview.root;
    EXPECT_EQ(copy, preview.root);
    // Both references are needed so that the assignment reaches into copy and not into a
    // duplicate.
    auto& body = copy.as<EquationNode::Delimited>().body;
    auto& fraction = body->as<EquationNode::Fraction>();
    fraction.numerator = equation_text("changed");
    EXPECT_NE(copy, preview.root);
    EXPECT_EQ(dump_equation_node(preview.root),
              "(left '(' ')' (over (sqrt [(scripts 'x' ^'2') '+' (scripts 'y' _'i')]) (matrix {'a' 'b'})))");
    EXPECT_EQ(dump_equation_node(copy), "(left '(' ')' (over 'changed' (matrix {'a' 'b'})))");
    EXPECT_EQ(copy.kind(), EquationNodeKind::Delimited);
    EXPECT_EQ(equation_node_kind_name(copy.kind()), "Delimited");
}

// Quotes and backslashes are escaped and a newline becomes its hex code point, so dumped text
// cannot be mistaken for tree syntax.
TEST(EquationDump, QuotesTextUnambiguously) {
    EXPECT_EQ(dump_equation_node(equation_text("it's \\ \n")), "'it\\'s \\\\ \\u{a}'");
    // Root takes the radicand first and the degree second, the reverse of the order in the dump.
    EXPECT_EQ(dump_equation_node(EquationNode::Root{equation_text("x"), EquationBox(equation_text("3"))}),
              "(nroot '3' 'x')");
}

}  // namespace
}  // namespace vt
