// Equation layout: every node kind's size, ascent and items at the root
// style, the geometry of the building blocks, alignment, and the limits at
// their boundaries.
#include "media/equation_raster/layout/layout_equation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/equation/equation_dump.hpp"
#include "media/equation_raster/font/math_glyph.hpp"
#include "media/equation_raster/layout/box_blocks.hpp"
#include "media/equation_raster/layout/delimiter_box.hpp"

namespace vt {
namespace {

using N = EquationNode;

constexpr LayoutStyle kRoot = kRootLayoutStyle;

// Every call starts with a full glyph budget at depth 0, so the glyphs of one layout never count
// against the next one in the same test.
LayoutResult lay_out(const EquationNode& node) {
    std::uint32_t budget = kEquationGlyphBudget;
    return layout_equation(node, kRoot, budget, 0);
}

// On a failed layout this records the failure with the dumped node and returns a default box. The
// caller's later comparisons can then run without reading a missing value, but a test that indexes
// into items must first assert their count.
LayoutBox lay_out_ok(const EquationNode& node) {
    auto box = lay_out(node);
    EXPECT_TRUE(box.has_value()) << dump_equation_node(node);
    return box ? *box : LayoutBox{};
}

N empty() { return N::Empty{}; }
N text(std::string t) { return equation_text(std::move(t)); }

// The ends are the first and last positions covered, so a rule across a box 96 wide runs from 0 to
// 95. The default thickness 4 is the one for size 128; expectations at another size have to pass
// their own.
RuleItem rule(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t t = 4) {
    return {x0, y0, x1, y1, t};
}

// Lets glyphs, stretched glyphs and rules stand in one braced list, each converting to LayoutItem.
// The call's parentheses also keep the commas of the list from splitting the arguments of
// EXPECT_EQ.
std::vector<LayoutItem> items(std::initializer_list<LayoutItem> list) { return list; }

TEST(LayoutStyles, ReducedAndEnlarged) {
    // Both reduced sides agree with seven tenths rounded down: 64 gives 44 (from 44.8) and 128
    // gives 89 (from 89.6).
    EXPECT_EQ(reduced_style(kRoot), (LayoutStyle{44, 89, false, false}));
    // A style this small is returned unchanged, so deeply nested scripts stop shrinking here, and
    // its bold and italic flags survive the call.
    EXPECT_EQ(reduced_style(LayoutStyle{4, 7, true, true}), (LayoutStyle{4, 7, true, true}));
    // Enlarging takes one and a half times both sides: 64 to 96 and 128 to 192.
    EXPECT_EQ(enlarged_style(kRoot), (LayoutStyle{96, 192, false, false}));
}

// Every kind at the root (en 64, size 128: gap 16, rule 4), with Empty
// children (64 by 128, ascent 109; reduced 44 by 89, ascent 76).
TEST(LayoutEquation, EveryKindAtTheRoot) {
    // One node with its expected box. The fields are filled by position, so width, height and
    // ascent must keep this order in the table below.
    struct Case {
        N node;
        std::int32_t width, height, ascent;
        std::vector<LayoutItem> items;
    };
    // The numbers add up from the children. The full fraction is 64 + 32 = 96 wide and 128 + 48 +
    // 128 = 304 high, its bar is at 128 + 16 = 144 and its ascent is 144 + 32 = 176. The small one
    // uses reduced children: 44 + 32 = 76 wide, 89 + 48 + 89 = 226 high, bar at 105. The matrix
    // pads its short row to three columns: 3 * 64 plus two gaps of 64 is 320.
    const std::vector<Case> cases = {
        {empty(), 64, 128, 109, {}},
        {N::Space{true}, 16, 128, 109, {}},
        {N::Space{false}, 32, 128, 109, {}},
        {text(""), 0, 0, 0, {}},
        {N::Row{}, 0, 0, 0, {}},
        {N::Row{{empty(), N::Space{false}}}, 96, 128, 109, {}},
        {N::Fraction{empty(), empty(), false}, 96, 304, 176, items({rule(0, 144, 95, 144)})},
        {N::Fraction{empty(), empty(), true}, 76, 226, 137, items({rule(0, 105, 75, 105)})},
        {N::Binomial{empty(), empty(), false}, 224, 304, 176,
         items({StretchedGlyphItem{U'(', 0, 0, 32, 304}, StretchedGlyphItem{U')', 160, 0, 32, 304}})},
        {N::LongDivision{empty()}, 128, 170, 151,
         items({StretchedGlyphItem{U')', 0, 42, 32, 128}, rule(0, 26, 127, 26)})},
        {N::Root{empty(), std::nullopt}, 160, 176, 141,
         items({rule(0, 80, 22, 64), rule(22, 64, 43, 160), rule(43, 160, 64, 16), rule(64, 16, 159, 16)})},
        {N::Root{empty(), EquationBox(empty())}, 182, 204, 169,
         items({rule(22, 108, 44, 92), rule(44, 92, 65, 188), rule(65, 188, 86, 16), rule(86, 16, 181, 16)})},
        {N::Scripts{empty(), EquationBox(empty()), EquationBox(empty()), false}, 124, 216, 152, {}},
        {N::Scripts{empty(), EquationBox(empty()), std::nullopt, false}, 124, 173, 109, {}},
        {N::Scripts{empty(), EquationBox(empty()), EquationBox(empty()), true}, 64, 338, 214, {}},
        {N::Styled{empty(), EquationStyle::Bold}, 64, 128, 109, {}},
        {N::Styled{empty(), EquationStyle::Underline}, 64, 160, 109, items({rule(0, 144, 63, 144)})},
        {N::Styled{empty(), EquationStyle::Overline}, 64, 170, 151, items({rule(0, 26, 63, 26)})},
        {N::Aligned{empty(), EquationAlignment::Right}, 64, 128, 109, {}},
        {N::Accent{empty(), EquationAccent::Hat}, 64, 170, 151, items({rule(0, 26, 32, 0), rule(32, 0, 63, 26)})},
        {N::Delimited{"[", "]", empty()}, 192, 128, 109,
         items({StretchedGlyphItem{U'[', 7, 0, 18, 128}, StretchedGlyphItem{U']', 135, 0, 18, 128}})},
        {N::Stack{{empty(), empty()}}, 64, 272, 168, {}},
        {N::Matrix{{{empty()}, {empty(), empty(), empty()}}}, 320, 272, 168, {}},
    };
    for (const Case& c : cases) {
        const LayoutBox box = lay_out_ok(c.node);
        // The dump labels a failing row, since the table entries have no names of their own.
        const std::string name = dump_equation_node(c.node);
        EXPECT_EQ(box.width, c.width) << name;
        EXPECT_EQ(box.height, c.height) << name;
        EXPECT_EQ(box.ascent, c.ascent) << name;
        // Vectors are compared in order, so this pins the drawing order of the items as well as
        // their positions.
        EXPECT_EQ(box.items, c.items) << name;
    }
}

TEST(LayoutEquation, TextDrawsOneGlyphBoxPerCharacterOrOneKeyword) {
    // The expected sizes come from the font's own glyph boxes, so the checks hold the layout rule
    // rather than fixed pixel numbers.
    const GlyphBox x = math_glyph_box(U'x', kRoot);
    const GlyphBox y = math_glyph_box(U'y', kRoot);
    const LayoutBox xy = lay_out_ok(text("xy"));
    EXPECT_EQ(xy.width, x.width + y.width);
    EXPECT_EQ(xy.ascent, std::max(x.ascent, y.ascent));
    // The height is the largest ascent plus the largest part below the baseline, and these may
    // come from different characters. With x and y that can exceed the height of either glyph
    // alone.
    EXPECT_EQ(xy.height, xy.ascent + std::max(x.height - x.ascent, y.height - y.ascent));
    // Glyphs share one baseline: each is moved down by the line's ascent minus its own, so the
    // tallest one starts at y 0.
    EXPECT_EQ(xy.items, items({GlyphItem{U'x', kRoot, 0, xy.ascent - x.ascent},
                               GlyphItem{U'y', kRoot, x.width, xy.ascent - y.ascent}}));

    EXPECT_EQ(lay_out_ok(text("alpha")).items, items({GlyphItem{U'\u03B1', kRoot, 0, 0}}));
    // "sin" is no keyword: three glyphs.
    EXPECT_EQ(lay_out_ok(text("sin")).items.size(), 3u);

    // The big operators at the enlarged style, keyword or character.
    constexpr LayoutStyle kBig{96, 192, false, false};
    // The keyword and the character must give the same single glyph, with a box that is exactly
    // the enlarged glyph's box and has no padding around it.
    for (const char* sum : {"SUM", "\u2211"}) {
        const LayoutBox box = lay_out_ok(text(sum));
        const GlyphBox g = math_glyph_box(U'\u2211', kBig);
        EXPECT_EQ(box.items, items({GlyphItem{U'\u2211', kBig, 0, 0}})) << sum;
        EXPECT_EQ(box.width, g.width);
        EXPECT_EQ(box.height, g.height);
    }
}

TEST(LayoutEquation, StylesReachTheGlyphs) {
    // Five letters give five items in reading order, so index 0 is a, 1 is b, 2 is c, 3 is d and 4
    // is the subscript e.
    const LayoutBox box =
        lay_out_ok(N::Row{{N::Styled{text("a"), EquationStyle::Bold},
                           N::Styled{N(N::Styled{text("b"), EquationStyle::Italic}), EquationStyle::Bold},
                           N::Styled{N(N::Styled{text("c"), EquationStyle::Italic}), EquationStyle::Function},
                           N::Scripts{text("d"), EquationBox(text("e")), std::nullopt, false}}});
    ASSERT_EQ(box.items.size(), 5u);
    EXPECT_EQ(std::get<GlyphItem>(box.items[0]).style, (LayoutStyle{64, 128, true, false}));
    // Bold and italic are separate flags, so nesting one style in the other keeps both.
    EXPECT_EQ(std::get<GlyphItem>(box.items[1]).style, (LayoutStyle{64, 128, true, true}));
    // FUNC around ITAL: the outer style clears italic, the inner sets it again.
    EXPECT_EQ(std::get<GlyphItem>(box.items[2]).style, (LayoutStyle{64, 128, false, true}));
    // The subscript is laid out at the reduced style, 44 by 89, without gaining a flag from the
    // styled neighbours in the row.
    EXPECT_EQ(std::get<GlyphItem>(box.items[4]).style, (LayoutStyle{44, 89, false, false}));
    // PHANTOM keeps the size and draws nothing.
    const LayoutBox x = lay_out_ok(text("x"));
    // The box is compared with a plain x because a phantom must reserve the same space as the text
    // it hides.
    const LayoutBox phantom = lay_out_ok(N::Styled{text("x"), EquationStyle::Phantom});
    EXPECT_TRUE(phantom.items.empty());
    EXPECT_EQ(phantom.width, x.width);
    EXPECT_EQ(phantom.height, x.height);
}

TEST(LayoutEquation, FractionCentresBothPartsOverAFullWidthBar) {
    const LayoutBox n = lay_out_ok(text("x"));
    const LayoutBox d = lay_out_ok(text("mm"));
    const LayoutBox f = lay_out_ok(N::Fraction{text("x"), text("mm"), false});
    // The wider part decides the width, and one gap of 16 is added on both sides, hence the 32.
    const std::int32_t m = std::max(n.width, d.width);
    EXPECT_EQ(f.width, m + 32);
    // The items are the x of the numerator, the two m of the denominator, then the bar, which is
    // drawn last.
    ASSERT_EQ(f.items.size(), 4u);
    // The narrower part is centred within the wider one by integer division, so an odd difference
    // leaves the extra unit on the right.
    EXPECT_EQ(std::get<GlyphItem>(f.items[0]).x, 16 + (m - n.width) / 2);
    EXPECT_EQ(std::get<GlyphItem>(f.items[0]).y, 0);
    EXPECT_EQ(std::get<GlyphItem>(f.items[1]).x, 16 + (m - d.width) / 2);
    // The denominator starts three gaps below the numerator: one down to the bar and two more
    // after it. The last two terms move from the top of its box to the top of this glyph.
    EXPECT_EQ(std::get<GlyphItem>(f.items[1]).y, n.height + 48 + d.ascent - math_glyph_box(U'm', kRoot).ascent);
    EXPECT_EQ(f.items[3], LayoutItem(rule(0, n.height + 16, f.width - 1, n.height + 16)));
    // The ascent lies 32 below the bar, so the bar runs above the baseline of the surrounding row
    // instead of on it.
    EXPECT_EQ(f.ascent, n.height + 16 + 32);
}

TEST(LayoutEquation, RadicalPutsTheBodyAfterTheSign) {
    const LayoutBox x = lay_out_ok(text("x"));
    const LayoutBox r = lay_out_ok(N::Root{text("x"), std::nullopt});
    // Four rules make the sign and its top bar, so the body is item 4.
    ASSERT_EQ(r.items.size(), 5u);
    EXPECT_EQ(std::get<RuleItem>(r.items[0]).x0, 0);
    EXPECT_EQ(r.items[3], LayoutItem(rule(64, 16, r.width - 1, 16)));
    // The body keeps one gap from the sign, which is 64 wide, and one gap from the bar at y 16.
    // The width check below counts the same gap once more on the right.
    EXPECT_EQ(r.items[4], LayoutItem(GlyphItem{U'x', kRoot, 64 + 16, 16 + 16}));
    EXPECT_EQ(r.width, 64 + 32 + x.width);

    // A degree sits in the crook at (0, 0), drawn after the body.
    const LayoutBox d = lay_out_ok(N::Root{text("x"), EquationBox(text("3"))});
    // The degree adds one item after the body. Only its place is checked here; the table at the
    // root style covers how it widens the box.
    ASSERT_EQ(d.items.size(), 6u);
    EXPECT_EQ(d.items[5], LayoutItem(GlyphItem{U'3', reduced_style(kRoot), 0, 0}));
}

TEST(LayoutEquation, ScriptsBesideAndAboveTheBase) {
    const LayoutBox base = lay_out_ok(text("x"));
    // Both scripts are measured at this style, because the layout reduces them before it places
    // them.
    const LayoutStyle small = reduced_style(kRoot);
    const GlyphBox two = math_glyph_box(U'2', small);
    const GlyphBox i = math_glyph_box(U'i', small);

    const LayoutBox beside = lay_out_ok(N::Scripts{text("x"), EquationBox(text("i")), EquationBox(text("2")), false});
    ASSERT_EQ(beside.items.size(), 3u);
    // The top of the superscript relative to the top of the base. It is negative when the script
    // sticks out above. For Empty parts it is 109 - 76 - 76 = -43, as 3 * 128 / 5 is 76 in integer
    // division.
    const std::int32_t ps = base.ascent - 3 * 128 / 5 - two.ascent;
    // A script sticking out above moves the whole box down by the same amount, so no item gets a
    // negative y. With -43 the base moves down 43 and the ascent grows from 109 to 152, the value
    // in the table above.
    const std::int32_t shift = std::max(-ps, 0);
    EXPECT_EQ(beside.items[0], LayoutItem(GlyphItem{U'x', kRoot, 0, shift}));
    EXPECT_EQ(beside.items[1], LayoutItem(GlyphItem{U'2', small, base.width + 16, shift + ps}));
    // The subscript's top is 25 above the baseline of the base. Note the item order: the
    // superscript comes before the subscript, although the node takes the subscript first.
    EXPECT_EQ(beside.items[2], LayoutItem(GlyphItem{U'i', small, base.width + 16, shift + base.ascent - 25}));
    EXPECT_EQ(beside.width, base.width + 16 + std::max(two.width, i.width));
    EXPECT_EQ(beside.ascent, base.ascent + shift);

    // With limits the scripts go above and below. The base has three letters so that it is wider
    // than both scripts and sets the width.
    const LayoutBox limits = lay_out_ok(N::Scripts{text("mmm"), EquationBox(text("i")), EquationBox(text("2")), true});
    const LayoutBox wide = lay_out_ok(text("mmm"));
    ASSERT_EQ(limits.items.size(), 5u);
    EXPECT_EQ(limits.width, wide.width);
    // The superscript is centred at the very top. The base follows one gap below it and the
    // subscript one gap below the base, so for Empty parts the height is 89 + 16 + 128 + 16 + 89 =
    // 338.
    EXPECT_EQ(limits.items[3], LayoutItem(GlyphItem{U'2', small, (wide.width - two.width) / 2, 0}));
    EXPECT_EQ(limits.items[4],
              LayoutItem(GlyphItem{U'i', small, (wide.width - i.width) / 2, two.height + 16 + wide.height + 16}));
    EXPECT_EQ(std::get<GlyphItem>(limits.items[0]).y,
              two.height + 16 + wide.ascent - math_glyph_box(U'm', kRoot).ascent);
}

TEST(LayoutEquation, TheTwelveAccents) {
    // Over an Empty body: width 64, so D 32 and G 63; A 42, E 26, h 21, v 16.
    const std::vector<std::pair<EquationAccent, std::vector<LayoutItem>>> cases = {
        {EquationAccent::Acute, items({rule(11, 26, 53, 0)})},
        {EquationAccent::Bar, items({rule(0, 26, 63, 26)})},
        {EquationAccent::Breve, items({rule(0, 0, 32, 26), rule(32, 26, 63, 0)})},
        {EquationAccent::Check, items({rule(0, 0, 32, 26), rule(32, 26, 63, 0)})},
        {EquationAccent::Circle,
         items({rule(32, 0, 53, 21), rule(53, 21, 32, 26), rule(32, 26, 11, 21), rule(11, 21, 32, 0)})},
        {EquationAccent::Dot, items({rule(32, 26, 32, 26)})},
        {EquationAccent::DoubleDot, items({rule(16, 26, 16, 26), rule(48, 26, 48, 26)})},
        {EquationAccent::TripleDot, items({rule(0, 26, 0, 26), rule(32, 26, 32, 26), rule(64, 26, 64, 26)})},
        {EquationAccent::Grave, items({rule(11, 0, 53, 26)})},
        {EquationAccent::Hat, items({rule(0, 26, 32, 0), rule(32, 0, 63, 26)})},
        {EquationAccent::Tilde, items({rule(0, 26, 16, 0), rule(16, 0, 47, 26), rule(47, 26, 63, 0)})},
        {EquationAccent::Vector, items({rule(0, 26, 63, 26), rule(21, 0, 63, 26)})},
    };
    // Rules with equal ends, as in the dots, are meant as points: the scene tests above show such
    // a rule drawn as a square with the side of its thickness.
    for (const auto& [accent, expected] : cases) {
        const LayoutBox box = lay_out_ok(N::Accent{empty(), accent});
        // The enum is printed as a number because the table has no names, so match a failure by
        // its value.
        EXPECT_EQ(box.items, expected) << static_cast<int>(accent);
        // The accent takes 26 for itself and a gap of 16, which makes 42 + 128 = 170, and the
        // ascent moves along to 42 + 109 = 151.
        EXPECT_EQ(box.height, 170);
        EXPECT_EQ(box.ascent, 151);
    }
    // The body comes first, moved down by the accent's height.
    const LayoutBox x = lay_out_ok(N::Accent{text("x"), EquationAccent::Dot});
    // Text rather than Empty is needed here, since an Empty body has no item whose position could
    // show the shift.
    EXPECT_EQ(x.items.front(), LayoutItem(GlyphItem{U'x', kRoot, 0, 42}));
}

TEST(LayoutEquation, Delimiters) {
    // Height 128 and ascent 109 at en 64; rules 4 thick. Parentheses,
    // braces and the slash fill the left half of the box; bars, brackets and
    // angles keep their glyph's width at the size (a bar 5, a bracket 18, an
    // angle 82, which widens its box to 82 + 32), centred in that half when
    // narrower.
    struct Case {
        // Width has a default so that only the angles, which widen their box, need to state it.
        std::string name;
        std::vector<LayoutItem> items;
        std::int32_t width = 64;
    };
    // Centring is done in the left half, 32 wide: a bar of 5 starts at (32 - 5) / 2 = 13 and a
    // bracket of 18 at 7. An angle of 82 is wider than the half, so it starts at 0. The double bar
    // uses two plain rules at one and two thirds of the width, 64 / 3 = 21 and 128 / 3 = 42.
    const std::vector<Case> cases = {
        {"(", items({StretchedGlyphItem{U'(', 0, 0, 32, 128}})},
        {"}", items({StretchedGlyphItem{U'}', 0, 0, 32, 128}})},
        {"/", items({StretchedGlyphItem{U'/', 0, 0, 32, 128}})},
        {"LBRACE", items({StretchedGlyphItem{U'{', 0, 0, 32, 128}})},
        {"rbrace", items({StretchedGlyphItem{U'}', 0, 0, 32, 128}})},
        {"|", items({StretchedGlyphItem{U'|', 13, 0, 5, 128}})},
        {"line", items({StretchedGlyphItem{U'|', 13, 0, 5, 128}})},
        {"[", items({StretchedGlyphItem{U'[', 7, 0, 18, 128}})},
        {"]", items({StretchedGlyphItem{U']', 7, 0, 18, 128}})},
        {"LANGLE", items({StretchedGlyphItem{U'<', 0, 0, 82, 128}}), 114},
        {"rangle", items({StretchedGlyphItem{U'>', 0, 0, 82, 128}}), 114},
        {"||", items({rule(21, 0, 21, 127), rule(42, 0, 42, 127)})},
        {"\u2016", items({rule(21, 0, 21, 127), rule(42, 0, 42, 127)})},
        {"DLine", items({rule(21, 0, 21, 127), rule(42, 0, 42, 127)})},
        {"lceil", items({rule(0, 0, 0, 127), rule(0, 0, 63, 0)})},
        {"RCEIL", items({rule(63, 0, 63, 127), rule(0, 0, 63, 0)})},
        {"LFLOOR", items({rule(0, 0, 0, 127), rule(0, 127, 63, 127)})},
        {"rfloor", items({rule(63, 0, 63, 127), rule(0, 127, 63, 127)})},
    };
    for (const Case& c : cases) {
        const LayoutBox box = delimiter_box(c.name, 128, 109, 64, 128);
        EXPECT_EQ(box.items, c.items) << c.name;
        EXPECT_EQ(box.width, c.width) << c.name;
        EXPECT_EQ(box.height, 128) << c.name;
        EXPECT_EQ(box.ascent, 109) << c.name;
    }
    // At half the size a bar keeps the glyph's width at that size.
    EXPECT_EQ(delimiter_box("|", 128, 109, 32, 64).items, items({StretchedGlyphItem{U'|', 6, 0, 3, 128}}));
    // These names draw nothing and take no width, yet keep the height asked for. Angles are
    // reached by their keyword, not by the bare characters, and a keyword followed by another
    // character does not match.
    for (const char* name : {".", "<", ">", "langle(", "", "?", "\u27E8"}) {
        const LayoutBox box = delimiter_box(name, 128, 109, 64, 128);
        EXPECT_TRUE(box.items.empty()) << name;
        EXPECT_EQ(box.width, 0) << name;
        EXPECT_EQ(box.height, 128) << name;
    }
}

TEST(LayoutEquation, GridLeavesMissingCellsEmpty) {
    const LayoutBox a = lay_out_ok(text("a"));
    const LayoutBox wide = lay_out_ok(text("mmm"));
    // The first row has one cell and the second three, so the last two columns get their widths
    // from the second row alone.
    const LayoutBox m = lay_out_ok(N::Matrix{{{text("a")}, {text("b"), text("mmm"), text("c")}}});
    const LayoutBox b = lay_out_ok(text("b"));
    const LayoutBox c = lay_out_ok(text("c"));
    // A column is as wide as its widest cell, so a and b compete for the first one.
    const std::int32_t col0 = std::max(a.width, b.width);
    EXPECT_EQ(m.width, col0 + 64 + wide.width + 64 + c.width);
    // The six items are a, b, three m and c. The two missing cells add none, which is why c is
    // item 5 below.
    EXPECT_EQ(m.items.size(), 6u);
    // The second row starts one gap below the first; cells share its baseline.
    const std::int32_t row1 = a.height + 16;
    const std::int32_t row1_ascent = std::max({b.ascent, wide.ascent, c.ascent});
    // The cell is centred in its column, and its y is the top of the row plus the distance from
    // the row's ascent to its own.
    EXPECT_EQ(m.items[1], LayoutItem(GlyphItem{U'b', kRoot, (col0 - b.width) / 2, row1 + row1_ascent - b.ascent}));
    EXPECT_EQ(std::get<GlyphItem>(m.items[2]).x, col0 + 64);
    EXPECT_EQ(std::get<GlyphItem>(m.items[5]).x, col0 + 64 + wide.width + 64);
    // The same rule gives 272 / 2 + 32 = 168 for the two Empty rows in the table at the root
    // style.
    EXPECT_EQ(m.ascent, m.height / 2 + 32);
}

TEST(LayoutEquation, AlignmentPropagation) {
    const N left = N::Aligned{text("x"), EquationAlignment::Left};
    const N right = N::Aligned{text("x"), EquationAlignment::Right};
    struct Case {
        N node;
        BoxAlign align;
    };
    // A row takes the alignment of its first child, so the same node counts in front of y and not
    // behind it. Bold, underline and phantom pass the alignment on, while an overline, accent,
    // fraction or script gives a centred box. Delimiters centre too, even when both are "." and
    // draw nothing.
    const std::vector<Case> cases = {
        {left, BoxAlign::Left},
        {N::Row{{left, text("y")}}, BoxAlign::Left},
        {N::Row{{text("y"), left}}, BoxAlign::Center},
        {N::Styled{right, EquationStyle::Bold}, BoxAlign::Right},
        {N::Styled{right, EquationStyle::Underline}, BoxAlign::Right},
        {N::Styled{right, EquationStyle::Phantom}, BoxAlign::Right},
        {N::Styled{right, EquationStyle::Overline}, BoxAlign::Center},
        {N::Accent{right, EquationAccent::Hat}, BoxAlign::Center},
        {N::Delimited{"(", ")", right}, BoxAlign::Center},
        {N::Delimited{".", ".", right}, BoxAlign::Center},
        {N::Scripts{right, EquationBox(text("2")), std::nullopt, false}, BoxAlign::Center},
        {N::Fraction{left, right, false}, BoxAlign::Center},
    };
    for (const Case& c : cases) EXPECT_EQ(lay_out_ok(c.node).align, c.align) << dump_equation_node(c.node);

    // Aligned boxes sit left and right in a wider slot.
    const LayoutBox x = lay_out_ok(text("x"));
    const LayoutBox wide = lay_out_ok(text("mmmm"));
    // The four m set the width of the stack. Item 0 is the left x, items 1 to 4 are the m, and
    // item 5 is the right x, which must end at the right edge.
    const LayoutBox stack = lay_out_ok(N::Stack{{left, text("mmmm"), right}});
    EXPECT_EQ(std::get<GlyphItem>(stack.items[0]).x, 0);
    EXPECT_EQ(std::get<GlyphItem>(stack.items[5]).x, wide.width - x.width);
}

TEST(LayoutEquation, UnderlineAddsTwoGapsBelow) {
    const LayoutBox x = lay_out_ok(text("x"));
    const LayoutBox u = lay_out_ok(N::Styled{text("x"), EquationStyle::Underline});
    // One gap leads to the rule and one follows it. Both lie under the body, so the ascent stays
    // as it was and a row keeps its baseline.
    EXPECT_EQ(u.height, x.height + 32);
    EXPECT_EQ(u.ascent, x.ascent);
    EXPECT_EQ(u.items.back(), LayoutItem(rule(0, x.height + 16, x.width - 1, x.height + 16)));
}

// Wraps one letter in the given number of Styled nodes. Each wrapper adds one level, so the letter
// ends up at a depth equal to levels.
N nested(int levels) {
    N node = text("x");
    for (int i = 0; i < levels; ++i) node = N::Styled{std::move(node), EquationStyle::Bold};
    return node;
}

TEST(LayoutLimits, GlyphBudgetAndDepthAtTheirBoundaries) {
    // Counts as a failure only if the error is the size limit; a layout that fails for another
    // reason makes the EXPECT_TRUE checks fail.
    const auto fails = [](const N& node) {
        const auto box = lay_out(node);
        return !box.has_value() && box.error() == EquationImageError::image_too_large();
    };
    EXPECT_FALSE(fails(text(std::string(2048, 'x'))));
    EXPECT_TRUE(fails(text(std::string(2049, 'x'))));
    // A keyword is one glyph.
    EXPECT_FALSE(fails(N::Row{{text(std::string(2047, 'x')), text("alpha")}}));
    // The keyword comes after exactly 2048 letters, so it needs glyph 2049. One letter fewer, as
    // in the check before, just leaves room for it.
    EXPECT_TRUE(fails(N::Row{{text(std::string(2048, 'x')), text("alpha")}}));
    // The budget is shared across the whole tree.
    EXPECT_TRUE(fails(N::Fraction{text(std::string(1025, 'x')), text(std::string(1024, 'y')), false}));
    // The text at depth 64 is laid out; at 65 it is not.
    EXPECT_FALSE(fails(nested(64)));
    // The 65 wrappers draw a single glyph, so the depth and not the budget is what fails here.
    EXPECT_TRUE(fails(nested(65)));
    // Passing the depth directly checks the limit without building a tree. Two single letters
    // cannot use up the shared budget, so the second call can fail on depth alone.
    std::uint32_t budget = kEquationGlyphBudget;
    EXPECT_TRUE(layout_equation(text("x"), kRoot, budget, 64).has_value());
    EXPECT_FALSE(layout_equation(text("x"), kRoot, budget, 65).has_value());
}

// Makes a box with chosen sides and a number of filler rules, so the limits can be tested without
// laying out real text. The ascent equals the height: nothing lies below the baseline, and joining
// such boxes adds no height.
LayoutBox sized(std::int64_t width, std::int64_t height, std::size_t items = 0) {
    LayoutBox b;
    b.width = static_cast<std::int32_t>(width);
    b.height = static_cast<std::int32_t>(height);
    b.ascent = b.height;
    b.items.assign(items, RuleItem{});
    return b;
}

TEST(LayoutLimits, BoxSidesAndItemsAtTheirBoundaries) {
    // The largest side allowed, itself included: kMax - 1 plus 1 passes and kMax - 1 plus 2 fails.
    // Items have a limit of their own, 16,384, also included.
    constexpr std::int64_t kMax = 16'777'216;
    auto joined = [](std::vector<LayoutBox> boxes) { return join_boxes(std::move(boxes)).has_value(); };
    EXPECT_TRUE(joined({sized(kMax - 1, 10), sized(1, 10)}));
    EXPECT_FALSE(joined({sized(kMax - 1, 10), sized(2, 10)}));
    EXPECT_TRUE(joined({sized(1, kMax)}));
    EXPECT_FALSE(joined({sized(1, kMax + 1)}));
    EXPECT_TRUE(joined({sized(1, 1, 16'000), sized(1, 1, 384)}));
    EXPECT_FALSE(joined({sized(1, 1, 16'000), sized(1, 1, 385)}));
    // Sums beyond 32 bits fail rather than wrap.
    EXPECT_FALSE(joined(std::vector<LayoutBox>(300, sized(kMax, 1))));

    // Each block at its own checks: width M + 2g, heights with gaps, accents
    // A + height, grids with gaps between columns and rows.
    EXPECT_TRUE(stack_fraction(sized(kMax - 32, 1), sized(1, 1), 128, true).has_value());
    // One unit more than the passing case: kMax - 31 plus the two gaps of 16 is kMax + 1.
    EXPECT_FALSE(stack_fraction(sized(kMax - 31, 1), sized(1, 1), 128, true).has_value());
    // The height adds 48 for the gaps and 1 for the denominator, so kMax - 49 lands exactly on the
    // limit.
    EXPECT_TRUE(stack_fraction(sized(1, kMax - 49), sized(1, 1), 128, true).has_value());
    EXPECT_FALSE(stack_fraction(sized(1, kMax - 48), sized(1, 1), 128, true).has_value());
    EXPECT_TRUE(place_accent(1, sized(kMax, kMax - 42), 128).has_value());
    // The accent adds 42 at size 128, which brings this box to kMax + 1.
    EXPECT_FALSE(place_accent(1, sized(kMax, kMax - 41), 128).has_value());
    EXPECT_FALSE(place_accent(1, sized(1, 1, 16'384), 128).has_value());  // the accent's rule is one item more
    // Beside the base, the width is the base plus a gap of 16 plus a script of 1, which is exactly
    // kMax.
    EXPECT_TRUE(attach_scripts(sized(kMax - 17, 1), sized(1, 1), std::nullopt, false, 128).has_value());
    EXPECT_FALSE(attach_scripts(sized(kMax - 16, 1), sized(1, 1), std::nullopt, false, 128).has_value());
    // As a limit below the base, the same gap and script count towards the height instead of the
    // width.
    EXPECT_TRUE(attach_scripts(sized(1, kMax - 17), sized(1, 1), std::nullopt, true, 128).has_value());
    EXPECT_FALSE(attach_scripts(sized(1, kMax - 16), sized(1, 1), std::nullopt, true, 128).has_value());
    std::vector<std::vector<LayoutBox>> grid;
    // Two columns of kMax / 2 - 32 and the gap of 64 between them add up to exactly kMax.
    grid.push_back({sized(kMax / 2 - 32, 1), sized(kMax / 2 - 32, 1)});
    EXPECT_TRUE(layout_grid(std::move(grid), 64, 128).has_value());
    // The vector was moved from, so its content is unspecified; clearing it makes sure that the
    // next grid has one row.
    grid.clear();
    grid.push_back({sized(kMax / 2 - 32, 1), sized(kMax / 2 - 31, 1)});
    EXPECT_FALSE(layout_grid(std::move(grid), 64, 128).has_value());
}

}  // namespace
}  // namespace vt
