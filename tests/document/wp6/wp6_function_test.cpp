// The WP 6.0 item scanner and function encoder: every size class, every
// gate, and every error in the order the checks run.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "document/model/text_attribute.hpp"
#include "document/wp6/wp6_function.hpp"

namespace vt {
namespace {

// A row with a fault is checked for its error alone and its other expectations are unused. A row
// without one has its fields compared, except the data of a one-byte item.
struct ScanCase {
    const char* name;
    Bytes input;
    // The item's size, code, subgroup, PIDs and data; or the fault.
    std::size_t size;
    std::uint8_t code;
    std::uint8_t subgroup;
    std::vector<std::uint16_t> pids;
    Bytes data;
    std::optional<Wp6Fault> fault;
};

// The size covers the first item alone, so the input may be longer: {0x41, 0x42} is expected to
// give size 1.
ScanCase item_case(const char* name, Bytes input, std::size_t size, std::uint8_t code, std::uint8_t subgroup,
                   std::vector<std::uint16_t> pids, Bytes data) {
    return {name, std::move(input), size, code, subgroup, std::move(pids), std::move(data), std::nullopt};
}

ScanCase fault_case(const char* name, Bytes input, Wp6Fault fault) {
    return {name, std::move(input), 0, 0, 0, {}, {}, fault};
}

// Some fault rows break more than one rule and so fix the order of the checks. Size 9 with
// matching gates is below the 10-byte minimum and is a gate fault, although its bytes are all
// there. Nine bytes that claim size 10 also end in the wrong byte, yet they are reported as
// truncated.
TEST(ScanWp6Functions, CutsOneItemAndChecksItsGates) {
    // The variable rows can be followed by offset. With flag bit 7 set, byte 5 counts the PIDs and
    // the words start at 6. In the PID list row two words fill bytes 6 to 9, the data size is at
    // 10, and 5 + 1 + 4 + 2 + 3 gives size 15. Without the flag the data size is at 5, so in the
    // last row the one data byte would start at 7, where the closing size word already begins.
    const std::vector<ScanCase> cases = {
        item_case("one-byte item, the rest ignored", {0x41, 0x42}, 1, 0x41, 0, {}, {0x41}),
        item_case("highest one-byte item", {0xCF}, 1, 0xCF, 0, {}, {0xCF}),
        item_case("extended character", {0xF0, 0x41, 0x01, 0xF0, 0x99}, 4, 0xF0, 0, {}, {0x41, 0x01}),
        item_case("attribute", {0xF2, 0x0C, 0xF2}, 3, 0xF2, 0, {}, {0x0C}),
        item_case("longest fixed function", {0xFE, 1, 2, 3, 4, 5, 6, 0xFE}, 8, 0xFE, 0, {}, {1, 2, 3, 4, 5, 6}),
        item_case("smallest variable function", {0xD0, 0x07, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0xD0}, 10, 0xD0,
                  0x07, {}, {}),
        item_case("variable function with data and deletable bytes",
                  {0xD3, 0x05, 0x0D, 0x00, 0x00, 0x01, 0x00, 0x02, 0xAA, 0xBB, 0x0D, 0x00, 0xD3}, 13, 0xD3, 0x05, {},
                  {0x02}),
        item_case("PID list",
                  {0xD4, 0x1A, 0x0F, 0x00, 0x80, 0x02, 0x04, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0F, 0x00, 0xD4}, 15, 0xD4,
                  0x1A, {4, 256}, {}),
        item_case("flag bit 7 with no PIDs puts the data size at offset 6",
                  {0xD1, 0x00, 0x0D, 0x00, 0x80, 0x00, 0x02, 0x00, 0xB0, 0x04, 0x0D, 0x00, 0xD1}, 13, 0xD1, 0x00, {},
                  {0xB0, 0x04}),
        item_case("other flag bits are not looked at", {0xD0, 0x00, 0x0A, 0x00, 0x03, 0x00, 0x00, 0x0A, 0x00, 0xD0}, 10,
                  0xD0, 0x00, {}, {}),
        fault_case("empty input", {}, Wp6Fault::MissingCode),
        fault_case("FF", {0xFF, 0x00}, Wp6Fault::FfNotAFunction),
        fault_case("truncated fixed function", {0xF0, 0x41, 0x01}, Wp6Fault::TruncatedFixedFunction),
        fault_case("fixed gate", {0xF0, 0x41, 0x01, 0xF1}, Wp6Fault::FixedFunctionGate),
        fault_case("lone D4", {0xD4}, Wp6Fault::TruncatedWord),
        fault_case("size word cut", {0xD4, 0x00, 0x0A}, Wp6Fault::TruncatedWord),
        fault_case("fewer bytes than the size", {0xD4, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00},
                   Wp6Fault::TruncatedFunction),
        fault_case("size 9 with matching gates", {0xD0, 0x00, 0x09, 0x00, 0x00, 0x00, 0x09, 0x00, 0xD0},
                   Wp6Fault::FunctionGates),
        fault_case("last byte not the code", {0xD0, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0xD1},
                   Wp6Fault::FunctionGates),
        fault_case("size gate differs", {0xD0, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0B, 0x00, 0xD0},
                   Wp6Fault::FunctionGates),
        fault_case("PID count beyond the function", {0xD0, 0x00, 0x0A, 0x00, 0x80, 0x03, 0x00, 0x0A, 0x00, 0xD0},
                   Wp6Fault::TruncatedWord),
        fault_case("PID list leaves no room for the data size",
                   {0xD0, 0x00, 0x0B, 0x00, 0x80, 0x02, 0x01, 0x00, 0x0B, 0x00, 0xD0}, Wp6Fault::TruncatedWord),
        fault_case("data running into the gates", {0xD0, 0x00, 0x0A, 0x00, 0x00, 0x01, 0x00, 0x0A, 0x00, 0xD0},
                   Wp6Fault::NonDeletableAreaExceedsFunction),
    };
    for (const auto& c : cases) {
        auto item = scan_wp6_functions(c.input);
        if (c.fault) {
            ASSERT_FALSE(item) << c.name;
            EXPECT_EQ(item.error(), *c.fault) << c.name;
            continue;
        }
        ASSERT_TRUE(item) << c.name << ": " << wp6_fault_text(item.error());
        EXPECT_EQ(item->size(), c.size) << c.name;
        // The item must be a view of the input and not a copy, so the scanned bytes have to
        // outlive it. Here the table owns them for the whole loop.
        EXPECT_EQ(item->bytes.data(), c.input.data()) << c.name;
        EXPECT_EQ(item->code, c.code) << c.name;
        EXPECT_EQ(item->subgroup, c.subgroup) << c.name;
        EXPECT_EQ(item->pids, c.pids) << c.name;
        // One-byte items are left out: their rows list the code byte as data, but it is not
        // compared.
        if (c.size > 1) {
            EXPECT_EQ(Bytes(item->data.begin(), item->data.end()), c.data) << c.name;
        }
    }
}

TEST(Wp6Faults, TextsInTheirOrder) {
    const std::vector<std::pair<Wp6Fault, const char*>> expected = {
        {Wp6Fault::MissingCode, "missing WP 6.0 code"},
        {Wp6Fault::FfNotAFunction, "FF is not a valid WP 6.0 document function"},
        {Wp6Fault::TruncatedFixedFunction, "truncated WP 6.0 fixed function"},
        {Wp6Fault::FixedFunctionGate, "invalid WP 6.0 fixed-function gate"},
        {Wp6Fault::TruncatedWord, "truncated WP 6.0 word"},
        {Wp6Fault::TruncatedFunction, "truncated WP 6.0 function"},
        {Wp6Fault::FunctionGates, "invalid WP 6.0 function gates"},
        {Wp6Fault::NonDeletableAreaExceedsFunction, "WP 6.0 non-deletable area exceeds function"},
        {Wp6Fault::FunctionTooLong, "WP 6.0 function exceeds 65535 bytes"},
        {Wp6Fault::TooManyFunctionPids, "too many WP 6.0 function PIDs"},
        {Wp6Fault::InvalidPrefixIndex, "invalid WP 6.0 prefix index"},
        {Wp6Fault::PrefixIndexExceedsBounds, "WP 6.0 prefix index exceeds bounds"},
        {Wp6Fault::TotalPacketBudget, "WP 6.0 total packet resource budget exceeded"},
        {Wp6Fault::PacketOverflow, "WP 6.0 packet overflow"},
        {Wp6Fault::PacketOverlapsHeader, "WP 6.0 packet overlaps the header or exceeds bounds"},
        {Wp6Fault::ResourceBudget, "WP 6.0 prefix resource budget exceeded"},
        {Wp6Fault::CannotRelocateResources, "cannot safely relocate unknown WP 6.0 prefix resources"},
        {Wp6Fault::PidOutOfBounds, "WP 6.0 PID is out of bounds"},
        {Wp6Fault::PidUseCountExceeded, "WP 6.0 PID use count exceeds 65535"},
        {Wp6Fault::InvalidGeneratedHeader, "invalid generated WP 6.0 header"},
        {Wp6Fault::NotWp6Document, "not a WP 6.0 document"},
        {Wp6Fault::UndoHistory, "WP 6.0 documents with embedded undo history are not editable yet"},
        {Wp6Fault::UnknownMetadataForWp5, "unknown WP 6.0 prefix metadata cannot be safely converted to WP 5.1"},
        {Wp6Fault::FontDescriptorName, "WP 6.0 font descriptor requires an ASCII name of at most 28 characters"},
        {Wp6Fault::UnsupportedJustification, "unsupported WP 6.0 justification conversion"},
        {Wp6Fault::NoFormatConversion, "this formatting code does not yet have a WP 6.0 conversion"},
        {Wp6Fault::ImageConversion, "cannot convert image to 24-bit WPG2"},
        {Wp6Fault::ImageDataTooLarge, "WP 6.0 image data exceeds 16 MiB"},
    };
    // Without this check a fault text added with no row here would go unnoticed.
    ASSERT_EQ(expected.size(), kWp6FaultTexts.size());
    for (const auto& [fault, text] : expected) {
        EXPECT_EQ(wp6_fault_text(fault), text);
        // The conversion to a file error has to keep the text, and gives the unsupported kind for
        // each fault listed.
        EXPECT_EQ(wp6_error(fault), WpFileError::unsupported(text));
    }
}

TEST(EncodeWp6Function, BuildsGatedFunctionsTheScannerReadsBack) {
    // With no PIDs the flags byte stays 0 and no PID count is written. The data size is written
    // even when it is 0, which gives the 10-byte minimum.
    const Bytes smallest = encode_wp6_function(0xD0, 0x07, {}, {}).value();
    EXPECT_EQ(smallest, (Bytes{0xD0, 0x07, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0xD0}));

    const std::uint16_t pids[] = {3, 0x1234};
    const Bytes data = {0x00, 0x00, 0x21};
    const Bytes with_pids = encode_wp6_function(0xDD, 0x0A, pids, data).value();
    // Both size words are 0x12: 5 bytes up to the flags, 1 for the PID count, 4 for two PIDs, 2
    // for the data size, 3 of data and 3 to close, 18 in all. Words are low byte first, so PID
    // 0x1234 is written 34 12.
    EXPECT_EQ(with_pids, (Bytes{0xDD, 0x0A, 0x12, 0x00, 0x80, 0x02, 0x03, 0x00, 0x34, 0x12, 0x03, 0x00, 0x00, 0x00,
                                0x21, 0x12, 0x00, 0xDD}));
    auto item = scan_wp6_functions(with_pids).value();
    EXPECT_EQ(item.size(), with_pids.size());
    EXPECT_EQ(item.flags, 0x80);
    EXPECT_EQ(item.pids, (std::vector<std::uint16_t>{3, 0x1234}));
    EXPECT_TRUE(std::ranges::equal(item.data, data));
}

TEST(EncodeWp6Function, SizeIsCheckedBeforeThePidCount) {
    // A function without PIDs has 10 bytes around its data, so 65525 bytes of data reach exactly
    // 65535, the highest value of the 16-bit size word.
    const Bytes largest_data(65535 - 10, 0x20);
    const Bytes largest = encode_wp6_function(0xD0, 0, {}, largest_data).value();
    EXPECT_EQ(largest.size(), 65535u);
    EXPECT_TRUE(scan_wp6_functions(largest).has_value());

    // One byte more makes 65536, which would wrap to 0 in the size word.
    const Bytes one_more(65535 - 9, 0x20);
    EXPECT_EQ(encode_wp6_function(0xD0, 0, {}, one_more).error(), Wp6Fault::FunctionTooLong);
    // 256 PIDs and too much data: the size is reported.
    const std::vector<std::uint16_t> many(256, 1);
    EXPECT_EQ(encode_wp6_function(0xD0, 0, many, one_more).error(), Wp6Fault::FunctionTooLong);
    // Without data, 256 PIDs need 10 + 1 + 512 = 523 bytes, so the size passes and the count alone
    // fails: it is stored in one byte, which holds at most 255.
    EXPECT_EQ(encode_wp6_function(0xD0, 0, many, {}).error(), Wp6Fault::TooManyFunctionPids);
    const std::vector<std::uint16_t> most(255, 1);
    EXPECT_TRUE(encode_wp6_function(0xD0, 0, most, {}).has_value());
}

TEST(AppendU16Words, LittleEndianWords) {
    Bytes out = {0x01};
    const std::uint16_t words[] = {600, 0, 0xABCD};
    // The words go after what the buffer already holds, so the leading 0x01 stays. 600 is 0x0258
    // and becomes 58 02, and a zero word still takes two bytes.
    append_u16_words(out, words);
    EXPECT_EQ(out, (Bytes{0x01, 0x58, 0x02, 0x00, 0x00, 0xCD, 0xAB}));
}

TEST(WpAttributes, TheWriterInvertsTheReadersTable) {
    // WP numbers 0..15 map through the table and back; 16..63 map to the
    // unknown attribute 16, which writes its stored number.
    const std::uint8_t expected_wp[16] = {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13, 14, 7, 9, 10, 15};
    // Both directions are checked against one list, so a change to one side of the mapping alone
    // fails. The numbers part from 7 on: attribute 7 is WP number 8, while WP number 7 is
    // attribute 12.
    for (std::uint8_t a = 0; a < 16; ++a) {
        EXPECT_EQ(wp_attribute_of(a, 0), expected_wp[a]) << int(a);
        EXPECT_EQ(text_attribute_of_wp(expected_wp[a]), a) << int(a);
    }
    // Reading turns 32 into 16 and loses the number, so it has to be kept beside the attribute and
    // handed to the writer as the second argument.
    EXPECT_EQ(text_attribute_of_wp(32), 16);
    EXPECT_EQ(wp_attribute_of(16, 32), 32);
}

}  // namespace
}  // namespace vt
