/*
 * Builds WordPerfect 5.1 format codes from values, each as a pair: the raw bytes to be stored and
 * the decoded value the program works with. The two must agree, so a change to a byte here needs
 * the same change in the value. Longer codes start from variable_function, which sets the head,
 * trailer and both length words, and the builder then fills fields at fixed offsets. Those that
 * depend on the page take margins and paper width from the FormatState in force. Builders that
 * return an optional give none when the request does not fit the code.
 */
#include "document/formatting/format_builders.hpp"

#include <algorithm>

#include "document/formatting/format_decode.hpp"

namespace vt {
namespace fk = format_kind;

namespace {

// Unsigned 16-bit arithmetic that stops at 0 and at 65,535.
std::uint16_t sat_sub(std::uint16_t a, std::uint16_t b) { return a > b ? static_cast<std::uint16_t>(a - b) : 0; }
std::uint16_t sat_add(std::uint16_t a, std::uint16_t b) {
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(std::uint32_t{a} + b, 0xFFFF));
}

// Each subtraction stops at 0, so margins wider than the paper give a width of 0 instead of
// wrapping to a huge one.
std::uint16_t text_width(const FormatState& state) {
    return sat_sub(sat_sub(state.paper_width, state.left_margin), state.right_margin);
}

void put16(Bytes& code, std::size_t offset, std::uint16_t value) { set_u16le(&code[offset], value); }

// A zero-filled variable-length function of `length` bytes in all, with its
// head and trailer (code, subcode, length word of everything after the head).
Bytes variable_function(std::uint8_t function, std::uint8_t subcode, std::size_t length) {
    // The length must be at least 8, or the two length words would overlap. A code of 39 bytes
    // declares 35, since the four head bytes are not counted.
    Bytes code(length, 0);
    const auto declared = static_cast<std::uint16_t>(length - 4);
    code[0] = function;
    code[1] = subcode;
    put16(code, 2, declared);
    put16(code, length - 4, declared);
    code[length - 2] = subcode;
    code[length - 1] = function;
    return code;
}

std::uint16_t rotate_left(std::uint16_t v) { return static_cast<std::uint16_t>((v << 1) | (v >> 15)); }

std::optional<Bytes> tab_set_bytes(const fk::TabSet& tabs) {
    // The position field has 80 bytes, two for each stop, so a 41st stop would run into the tab
    // types.
    if (tabs.stops.size() > 40) return std::nullopt;
    Bytes code = variable_function(0xD0, 4, 212);
    std::fill(code.begin() + 4, code.begin() + 84, 0xFF);     // old positions
    std::fill(code.begin() + 104, code.begin() + 184, 0xFF);  // new positions
    for (std::size_t i = 0; i < tabs.stops.size(); ++i) {
        const TabStop& stop = tabs.stops[i];
        put16(code, 104 + 2 * i, stop.position);
        const std::uint8_t nibble = stop.tab_type.nibble() & 0x0F;
        // Two stops share a type byte, the even one in the low half. Stop 3 has its position at
        // 110 and its type in the high half of byte 185.
        code[184 + i / 2] |= (i % 2 == 0) ? nibble : static_cast<std::uint8_t>(nibble << 4);
    }
    put16(code, 204, 0xFFFF);
    put16(code, 206, tabs.base.value_or(0xFFFF));
    return code;
}

std::optional<Bytes> paper_size_bytes(const fk::PaperSize& paper) {
    if (paper.width == 0 || paper.height == 0) return std::nullopt;
    const std::string name = paper.name.value_or("Custom");
    // Each copy of the name has 41 bytes before the next field (105 to 145 and 152 to 192), so 40
    // characters leave at least one zero byte behind them.
    if (name.size() >= 41) return std::nullopt;
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return std::nullopt;
    Bytes code = variable_function(0xD0, 11, 251);
    const bool portrait = paper.orientation.byte() == 1;
    // For orientations other than 1 the two sides are stored swapped: a width of 13,200 and a
    // height of 10,200 put 10,200 first. The returned value keeps them as given.
    const std::uint16_t first = portrait ? paper.width : paper.height;
    const std::uint16_t second = portrait ? paper.height : paper.width;
    put16(code, 146, first);
    put16(code, 99, first);
    put16(code, 148, second);
    put16(code, 101, second);
    code[104] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), code.begin() + 105);
    code[151] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), code.begin() + 152);
    // 1 for the orientation that keeps width and height in place, 0 for the
    // swapped one; a stored byte of another value is written back as it was.
    code[193] = paper.orientation.byte();
    return code;
}

}  // namespace

FormatCode widow_orphan_code(bool on) {
    return FormatCode{Bytes{on ? std::uint8_t{0x8A} : std::uint8_t{0x8B}}, fk::WidowOrphan{on}};
}

FormatCode columns_code(bool on) {
    return FormatCode{Bytes{on ? std::uint8_t{0x87} : std::uint8_t{0x88}}, fk::Columns{on}};
}

// Splits the text width into equal columns with gaps of 300. Paper of 10,200 with margins of 1,200
// leaves 7,800, so two columns are (7,800 - 300) / 2 = 3,750 wide and stand at 1,200 to 4,950 and
// 5,250 to 9,000. A remainder of the division stays unused at the right.
std::optional<FormatCode> column_definition_code(const FormatState& state, std::uint8_t columns, bool parallel) {
    const unsigned n = columns;
    if (n < 2 || n > 24) return std::nullopt;
    const unsigned width = text_width(state);
    const unsigned gutters = (n - 1) * 300;
    // Must come before the subtraction below, which is unsigned and would wrap.
    if (width < gutters) return std::nullopt;
    const unsigned column = (width - gutters) / n;
    if (column < 120) return std::nullopt;
    Bytes code = variable_function(0xD2, 1, 202);
    // The count is at most 24, so it stays clear of bit 0x40, which marks parallel columns: two of
    // them give 0x42. The 24th column's edges end right before the trailer.
    code[101] = static_cast<std::uint8_t>(parallel ? (n | 0x40) : n);
    fk::ColumnDefinition value{parallel, {}};
    for (unsigned i = 0; i < n; ++i) {
        // The columns fit inside the text width, so the edges stay below the
        // paper width.
        const auto left = static_cast<std::uint16_t>(state.left_margin + i * (column + 300));
        const auto right = static_cast<std::uint16_t>(left + column);
        put16(code, 102 + 4 * i, left);
        put16(code, 104 + 4 * i, right);
        value.columns.push_back({left, right});
    }
    return FormatCode{std::move(code), std::move(value)};
}

FormatCode table_row_code(std::uint8_t columns) {
    // Clamped rather than refused, as this builder has no way to fail. At 32 columns, 2 * n is 64,
    // which still leaves the 0x80 bit below free.
    const unsigned n = std::clamp<unsigned>(columns, 1, 32);
    Bytes row = variable_function(0xDC, 1, 2 * n + 18);
    row[8] = 3;
    row[11] = static_cast<std::uint8_t>((2 * n) | 0x80);
    for (unsigned j = 0; j < n; ++j) put16(row, 12 + 2 * j, 0x0909);
    return {std::move(row), fk::TableRow{}};
}

FormatCode table_cell_code(std::uint8_t column) {
    Bytes cell = variable_function(0xDC, 0, 19);
    cell[4] = 0x10;
    cell[5] = column;
    cell[6] = 1;
    cell[7] = 1;
    return {std::move(cell), fk::TableCell{column, 1, 1}};
}

FormatCode table_off_code(std::uint16_t rows, std::uint8_t columns) {
    Bytes off = variable_function(0xDC, 2, 21);
    // Stores the row count less one; 0 rows are treated as 1, so the subtraction cannot wrap.
    put16(off, 8, static_cast<std::uint16_t>(std::max<std::uint16_t>(rows, 1) - 1));
    off[14] = columns;
    return {std::move(off), fk::TableOff{}};
}

// Gives the codes of a whole empty table in stream order: the definition, then for each row its
// row code and one cell code per column, then the table's end. All columns are equally wide, so
// 7,800 over 7 columns gives 1,114 each and 2 left over.
std::optional<std::vector<FormatCode>> table_codes(const FormatState& state, std::uint8_t columns, std::uint16_t rows) {
    const unsigned n = columns;
    if (n < 1 || n > 32 || rows < 1 || rows > 1000) return std::nullopt;
    // The column check above has to come first, as it rules out a division by zero.
    const auto width = static_cast<std::uint16_t>(text_width(state) / n);
    if (width < 120) return std::nullopt;

    std::vector<FormatCode> codes;
    // Definition and end make two, and each row adds its own code and n cells: 3 columns by 2 rows
    // give 10 codes.
    codes.reserve(2 + std::size_t{rows} * (n + 1));

    Bytes definition = variable_function(0xD2, 0x0B, 5 * n + 58);
    definition[28] = 3;
    put16(definition, 30, static_cast<std::uint16_t>(n));
    put16(definition, 36, 60);
    put16(definition, 38, 60);
    for (unsigned i = 0; i < n; ++i) put16(definition, 52 + 2 * i, width);
    codes.push_back({std::move(definition), fk::TableDefinition{std::vector<std::uint16_t>(n, width)}});

    const FormatCode row = table_row_code(columns);
    for (unsigned r = 0; r < rows; ++r) {
        codes.push_back(row);
        for (unsigned j = 0; j < n; ++j) codes.push_back(table_cell_code(static_cast<std::uint8_t>(j)));
    }
    codes.push_back(table_off_code(rows, columns));
    return codes;
}

std::uint16_t font_name_hash(std::string_view name) {
    std::uint16_t hash = 0;
    // Rotating before each character makes the result depend on their order. For "AB" the hash
    // goes from 0x41 to 0x82 by rotation, then to 0xC0 with 0x42. The cast to unsigned keeps bytes
    // of 0x80 and above from being sign-extended.
    for (char c : name) hash = static_cast<std::uint16_t>(rotate_left(hash) ^ static_cast<unsigned char>(c));
    return hash;
}

std::uint8_t font_prefix_hash(std::string_view name) {
    // Only the part before " (" counts, or the whole name where there is none. "AB (x)" hashes as
    // "AB": 0xC0 rotates to 0x180, and folding its two bytes together gives 0x81.
    const std::string_view prefix = name.substr(0, name.find(" ("));
    if (prefix.empty()) return 0;
    const std::uint16_t t = rotate_left(font_name_hash(prefix));
    return static_cast<std::uint8_t>((t ^ (t >> 8)) & 0xFF);
}

std::optional<FormatCode> font_change_code(std::string_view name, std::uint16_t size) {
    if (name.empty() || name.size() > 80) return std::nullopt;
    // Printable ASCII only, so the name's bytes can be stored and hashed without any conversion.
    if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })) return std::nullopt;
    const std::uint8_t prefix_hash = font_prefix_hash(name);
    Bytes code = variable_function(0xD1, 1, 39);
    put16(code, 5, size);
    // Byte 21 is within the stretch register_code_font copies, so a record added for this code
    // holds the hash too. The font number and match word stay 0 until that call fills them in.
    code[21] = prefix_hash;
    put16(code, 23, font_name_hash(name));
    put16(code, 32, size);
    code[34] = 0x40;
    fk::Font value{
        .name = std::string(name),
        .size = size,
        .match_word = 0,
        .flags = 0x40,
        .byte4 = 0,
        .font_number = 0,
        .name_hash = prefix_hash,
    };
    return FormatCode{std::move(code), std::move(value)};
}

// Changes the size of an existing font code while keeping its other bytes, or makes a bare one
// when there is nothing to patch.
FormatCode resized_font_code(const std::optional<FormatCode>& existing, std::uint16_t size) {
    const fk::Font* old = existing ? std::get_if<fk::Font>(&existing->kind) : nullptr;
    // A font code always has 39 bytes or more; a shorter one cannot be
    // patched in place and is replaced like a missing one.
    if (old && existing->raw.size() >= 39) {
        Bytes code = existing->raw;
        const std::uint16_t old_size = get_u16le(&code[5]);
        // A stored size of 0 gives no ratio to scale by, so the word at 7 is then kept. Otherwise
        // it follows the size: 600 at size 500 becomes 1,200 at size 1,000. The product of two
        // 16-bit numbers fits 32 bits, and the result is capped before it is narrowed.
        if (old_size != 0) {
            const std::uint32_t scaled = std::uint32_t{get_u16le(&code[7])} * size / old_size;
            put16(code, 7, static_cast<std::uint16_t>(std::min<std::uint32_t>(scaled, 0xFFFF)));
        }
        put16(code, 5, size);
        put16(code, 32, size);
        code[34] = old->flags;
        fk::Font value = *old;
        value.size = size;
        return FormatCode{std::move(code), std::move(value)};
    }
    Bytes code = variable_function(0xD1, 1, 39);
    put16(code, 5, size);
    put16(code, 32, size);
    code[34] = 0x40;
    // No name is set in this case, and register_code_font passes over a font without one.
    fk::Font value;
    value.size = size;
    value.flags = 0x40;
    return FormatCode{std::move(code), std::move(value)};
}

// Writes the kinds listed here as D0 functions, with the fields not set left at zero. Other kinds
// give none, as do a tab set or paper size that its helper refuses, so the result must be checked.
// The value returned is a plain copy of the given one.
std::optional<FormatCode> format_function_code(const FormatKind& kind) {
    std::optional<Bytes> code;
    if (auto* height_code = std::get_if<fk::LineHeight>(&kind)) {
        code = variable_function(0xD0, 0, 12);
        put16(*code, 6, height_code->height);
    } else if (auto* margins = std::get_if<fk::LeftRightMargins>(&kind)) {
        code = variable_function(0xD0, 1, 16);
        put16(*code, 8, margins->left);
        put16(*code, 10, margins->right);
    } else if (auto* spacing = std::get_if<fk::LineSpacing>(&kind)) {
        code = variable_function(0xD0, 2, 12);
        put16(*code, 6, spacing->spacing);
    } else if (auto* tabs = std::get_if<fk::TabSet>(&kind)) {
        code = tab_set_bytes(*tabs);
    } else if (auto* vertical = std::get_if<fk::TopBottomMargins>(&kind)) {
        code = variable_function(0xD0, 5, 16);
        put16(*code, 8, vertical->top);
        put16(*code, 10, vertical->bottom);
    } else if (auto* justify = std::get_if<fk::Justification>(&kind)) {
        code = variable_function(0xD0, 6, 10);
        (*code)[5] = justify->justification.byte();
    } else if (auto* page_number = std::get_if<fk::PageNumberPosition>(&kind)) {
        code = variable_function(0xD0, 8, 14);
        (*code)[7] = page_number->position.byte();
        put16(*code, 8, page_number->height);
    } else if (auto* paper = std::get_if<fk::PaperSize>(&kind)) {
        code = paper_size_bytes(*paper);
    }
    if (!code) return std::nullopt;
    return FormatCode{std::move(*code), kind};
}

FormatCode tab_align_code(const FormatState& state, bool flush_right) {
    std::uint8_t flags;
    std::uint16_t position;
    if (flush_right) {
        flags = 0x6A;  // align, right, between the margins, automatic
        // Paper of 10,200 with a right margin of 1,200 puts the flush right position at 9,000.
        position = sat_sub(state.paper_width, state.right_margin);
    } else {
        flags = 0xE2;  // centre, between the margins, automatic
        const std::uint16_t inner = sat_sub(state.paper_width, sat_add(state.left_margin, state.right_margin));
        // The middle of the text, not of the paper: margins of 1,200 and 1,200 on 10,200 leave
        // 7,800, so the centre is 1,200 + 3,900 = 5,100. Where the margins take up the whole
        // paper, it falls on the left margin.
        position = static_cast<std::uint16_t>(state.left_margin + inner / 2);
    }
    // A fixed-length code: the function byte stands at both ends and there is no length word, so
    // variable_function is not used.
    Bytes code(9, 0);
    code[0] = 0xC1;
    code[1] = flags;
    put16(code, 4, position);
    code[8] = 0xC1;
    // Read back from the finished bytes, so that value and bytes cannot differ.
    fk::TabAlign value = tab_align_fields(code);
    return FormatCode{std::move(code), value};
}

FormatCode indent_code(const FormatState& state, std::uint16_t position, std::uint8_t flags) {
    // The distance from the left margin, 600 for position 1,800 and margin 1,200. A position left
    // of the margin gives 0, and the cap keeps the top bit clear; the position itself is stored
    // unchanged below.
    const std::uint16_t amount = std::min<std::uint16_t>(sat_sub(position, state.left_margin), 0x7FFF);
    Bytes code(11, 0);
    code[0] = 0xC2;
    code[1] = flags;
    put16(code, 2, amount);
    put16(code, 4, state.left_margin);
    put16(code, 6, position);
    code[10] = 0xC2;
    // The value is what the bytes decode to: bit 0 of the flags is the
    // both-sides indent, bit 4 the dot leader.
    auto decoded = decode_format_bytes({}, code);
    // Should the bytes not decode, a default indent stands in, so the caller still gets an indent
    // code.
    FormatKind value = decoded ? decoded->kind : FormatKind{fk::Indent{}};
    return FormatCode{std::move(code), std::move(value)};
}

}  // namespace vt
