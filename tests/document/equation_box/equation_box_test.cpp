#include <gtest/gtest.h>

#include <string>

#include "document/equation_box/equation_box.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"

namespace vt {
namespace {

Bytes box_for(std::string_view source, std::uint16_t number = 1) {
    auto box = build_equation_function(source, number);
    EXPECT_TRUE(box.has_value());
    return box.value_or(Bytes{});
}

TEST(EquationBox, BuildsTheBoxForXByteForByte) {
    Bytes expected(142, 0);
    const std::uint8_t head[] = {0xDA, 0x04, 0x8A, 0x00, 0x03, 0x00, 0x02};
    std::copy(std::begin(head), std::end(head), expected.begin());
    expected[52] = 0x08;
    const std::uint8_t nested[] = {0xDF, 0x00, 0x0D, 0x00, 0x00, 0x00, 0xB0, 0x04, 0x00, 0x00, 0x01,
                                   0x00, 0x78, 0x0D, 0x00, 0x00, 0xDF, 0x8A, 0x00, 0x04, 0xDA};
    std::copy(std::begin(nested), std::end(nested), expected.begin() + 121);
    EXPECT_EQ(box_for("x", 3), expected);
}

TEST(EquationBox, EmptySourceAndLengthLimits) {
    const Bytes empty = box_for("");
    ASSERT_EQ(empty.size(), 141u);
    EXPECT_EQ(empty[121 + 10], 0);  // s = 0
    EXPECT_EQ(get_u16le(&empty[121 + 2]), 12);

    const std::string longest(65'398, 'a');
    const Bytes big = box_for(longest);
    ASSERT_EQ(big.size(), 65'539u);
    EXPECT_EQ(get_u16le(&big[2]), 65'535);
    EXPECT_EQ(get_u16le(&big[big.size() - 4]), 65'535);
    EXPECT_EQ(equation_box_source(big), longest);

    EXPECT_EQ(build_equation_function(std::string(65'399, 'a'), 1), std::unexpected(EquationBoxErrorKind::SourceTooLong));
}

TEST(EquationBox, RefusesSourcesThatNeedAWpu8Record) {
    EXPECT_EQ(build_equation_function("x = \xC3\xA9", 1), std::unexpected(EquationBoxErrorKind::NonAsciiSource));
    EXPECT_EQ(build_equation_function("LATEXHEX 5c66726163", 1), std::unexpected(EquationBoxErrorKind::ExtendedSource));
    // The prefix alone, without its space, is ordinary source.
    EXPECT_TRUE(build_equation_function("LATEXHEX", 1).has_value());
    EXPECT_EQ(EquationBoxError(EquationBoxErrorKind::ExtendedSource).message(),
              "extended equation syntax requires a WPU8 save");
}

TEST(EquationBox, ReadsTheSourceBackAndRefusesDamage) {
    Bytes box = box_for("x over y", 7);
    EXPECT_EQ(equation_box_source(box), "x over y");

    Bytes not_equation = box;
    not_equation[52] = 0;
    EXPECT_EQ(equation_box_source(not_equation), std::unexpected(EquationBoxErrorKind::NotEquationBox));

    Bytes bad_close = box;
    bad_close[box.size() - 5] = 0x00;  // the nested function's closing DF
    EXPECT_EQ(equation_box_source(bad_close), std::unexpected(EquationBoxErrorKind::InvalidNestedFunction));

    Bytes no_nested = box;
    no_nested[121] = 0x41;
    EXPECT_EQ(equation_box_source(no_nested), std::unexpected(EquationBoxErrorKind::MissingNestedFunction));

    Bytes bad_outer_close = box;
    bad_outer_close.back() = 0xDB;
    EXPECT_EQ(equation_box_source(bad_outer_close), std::unexpected(EquationBoxErrorKind::NotEquationBox));
}

TEST(ParseEquationFunction, ChecksEveryLengthAndGate) {
    const Bytes box = box_for("ab");
    const Bytes function(box.begin() + 121, box.end() - 4);  // 18 bytes
    EXPECT_EQ(parse_equation_function(function), "ab");
    // Bytes after the function are allowed; fewer than it needs are not.
    Bytes longer = function;
    longer.push_back(0x55);
    EXPECT_EQ(parse_equation_function(longer), "ab");
    EXPECT_FALSE(parse_equation_function(ByteView(function).first(17)));

    struct Case {
        std::size_t at;
        std::uint8_t value;
    };
    const Case damage[] = {{0, 0xDE}, {1, 0x01}, {2, 11}, {10, 11}, {14, 13}, {16, 0x01}};
    for (const auto& c : damage) {
        Bytes bad = function;
        bad[c.at] = c.value;
        EXPECT_EQ(parse_equation_function(bad), std::unexpected(EquationBoxErrorKind::InvalidNestedFunction))
            << "byte " << c.at;
    }
    // Words at 4, 6 and 8 are not checked; the source may be shorter than L.
    Bytes words = function;
    words[4] = 0x12;
    words[8] = 0x34;
    words[10] = 1;
    EXPECT_EQ(parse_equation_function(words), "a");
    // The source must be UTF-8.
    Bytes latin = function;
    latin[12] = 0xE9;
    EXPECT_FALSE(parse_equation_function(latin));
}

// A box laid out by hand: the nested function at `at`, `tail` bytes after it.
Bytes custom_box(const Bytes& nested, std::size_t at, const Bytes& tail) {
    Bytes box(at, 0);
    box[0] = 0xDA;
    box[1] = 0x04;
    box[4] = 0x09;
    box[6] = 2;
    box[52] = 8;
    box[60] = 0x77;
    box.insert(box.end(), nested.begin(), nested.end());
    box.insert(box.end(), tail.begin(), tail.end());
    const auto length = static_cast<std::uint16_t>(box.size());
    set_u16le(box.data() + 2, length);
    put_u16le(box, length);
    box.push_back(0x04);
    box.push_back(0xDA);
    return box;
}

Bytes nested_for(std::string_view source) {
    const Bytes box = box_for(source);
    return Bytes(box.begin() + 121, box.end() - 4);
}

TEST(EquationBox, ScanStopsAtTheFirstPairAndEndsInclusively) {
    // A stray DF 00 before the real function is what the scan takes.
    Bytes stray = nested_for("x");
    stray.insert(stray.begin(), {0xDF, 0x00, 0x01});
    const Bytes box = custom_box(stray, 121, {});
    EXPECT_EQ(equation_box_source(box), std::unexpected(EquationBoxErrorKind::InvalidNestedFunction));
    EXPECT_EQ(rewrite_equation_box("y", box), std::unexpected(EquationBoxErrorKind::InvalidNestedFunction));

    // The last position examined leaves 16 bytes to the end of the box
    // (closing four included); a DF 00 there is read and fails, since only
    // 12 bytes are available to the nested function.
    Bytes filler(20, 0x20);
    filler[8] = 0xDF;
    filler[9] = 0x00;
    const Bytes at_end = custom_box(filler, 121, {});
    ASSERT_EQ(at_end.size(), 145u);
    EXPECT_EQ(equation_box_source(at_end), std::unexpected(EquationBoxErrorKind::InvalidNestedFunction));
    // One position later it is not reached.
    Bytes shifted(20, 0x20);
    shifted[9] = 0xDF;
    shifted[10] = 0x00;
    EXPECT_EQ(equation_box_source(custom_box(shifted, 121, {})),
              std::unexpected(EquationBoxErrorKind::MissingNestedFunction));
}

TEST(EquationBox, RewriteKeepsTheRestOfTheBox) {
    Bytes old_nested = nested_for("x");
    old_nested[4] = 0x05;  // the words at 4 and 6 come back in the new function
    old_nested[6] = 0x34;
    old_nested[7] = 0x12;
    const Bytes tail = {0xAA, 0xBB, 0xCC};
    const Bytes old_box = custom_box(old_nested, 130, tail);

    auto rewritten = rewrite_equation_box("a+b", old_box);
    ASSERT_TRUE(rewritten.has_value());
    const Bytes& out = *rewritten;
    ASSERT_EQ(out.size(), old_box.size() + 2);
    // Everything before the nested function, box number included.
    EXPECT_TRUE(std::equal(old_box.begin() + 4, old_box.begin() + 130, out.begin() + 4));
    EXPECT_EQ(get_u16le(&out[2]), out.size() - 4);
    EXPECT_EQ(get_u16le(&out[out.size() - 4]), out.size() - 4);
    EXPECT_EQ(out[out.size() - 2], 0x04);
    EXPECT_EQ(out.back(), 0xDA);
    // The new function with the old words.
    const Bytes expected_nested = [&] {
        Bytes n = nested_for("a+b");
        n[4] = 0x05;
        n[6] = 0x34;
        n[7] = 0x12;
        return n;
    }();
    EXPECT_TRUE(std::equal(expected_nested.begin(), expected_nested.end(), out.begin() + 130));
    // What followed the old function.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), out.begin() + static_cast<std::ptrdiff_t>(130 + expected_nested.size())));
    EXPECT_EQ(equation_box_source(out), "a+b");
}

TEST(EquationBox, RewriteRefusals) {
    const Bytes box = box_for("x");
    EXPECT_EQ(rewrite_equation_box("\xC3\xA9", box), std::unexpected(EquationBoxErrorKind::NonAsciiSource));
    EXPECT_EQ(rewrite_equation_box("y", Bytes{}), std::unexpected(EquationBoxErrorKind::NotEquationBox));
    Bytes other = box;
    other[52] = 1;
    EXPECT_EQ(rewrite_equation_box("y", other), std::unexpected(EquationBoxErrorKind::NotEquationBox));
    // More than one code given: refused rather than cut.
    Bytes trailing = box;
    trailing.push_back(0x41);
    EXPECT_EQ(rewrite_equation_box("y", trailing), std::unexpected(EquationBoxErrorKind::NotEquationBox));
    // A rewrite whose box would pass 65,535 bytes.
    const Bytes padded = custom_box(nested_for("x"), 121, Bytes(65'000, 0x20));
    EXPECT_EQ(rewrite_equation_box(std::string(1000, 'a'), padded), std::unexpected(EquationBoxErrorKind::SourceTooLong));
    EXPECT_EQ(rewrite_equation_box("y", box).value(), box_for("y"));
}

TEST(EquationBox, TokenGivesItsSource) {
    const Bytes box = box_for("x", 3);
    const auto tokens = tokenize_codes(box);
    ASSERT_EQ(tokens.size(), 1u);
    const auto source = equation_source_of_box(tokens[0]);
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(*source, "x");
    // Parse problems of the equation itself are no failures.
    const auto odd = equation_source_of_box(tokenize_codes(box_for("{ x", 1))[0]);
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(*odd, "{ x");

    Bytes damaged = box;
    damaged.back() = 0xDB;  // closing gate differs: a malformed token
    EXPECT_EQ(equation_source_of_box(tokenize_codes(damaged)[0]),
              std::unexpected(EquationBoxErrorKind::NotEquationBox));
}

}  // namespace
}  // namespace vt
