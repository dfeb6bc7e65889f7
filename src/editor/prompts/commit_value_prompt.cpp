/*
 * Turns the text of a finished value prompt into an edit of the open document and picks the mode
 * that follows. Kinds that load something or need a second value leave early from
 * commit_value_prompt; the others pass through apply_value to small functions that parse, check
 * and only then insert. An empty Applied means success, while a message sends the same prompt back
 * with its text intact. The checks against the page use the format in force at state.cursor, which
 * is clamped to the document before use.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/model/edits.hpp"
#include "editor/caches/current_page_layout.hpp"
#include "editor/caches/format_at.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/edit/blocks.hpp"
#include "editor/edit/cursor_edits.hpp"
#include "editor/files/retrieve_file.hpp"
#include "editor/prompts/prompt_values.hpp"
#include "editor/prompts/value_prompt.hpp"
#include "editor/transfers/object_transfer.hpp"
#include "media/fonts/font_registry.hpp"

namespace vt {

namespace fk = format_kind;

namespace {

using Refusal = std::string;

// What a kind's reading and checks give: nothing when the value went in,
// else the message the prompt keeps.
using Applied = std::optional<Refusal>;

// Writes the clamped value back into the state, so that a later ++state.cursor starts from a valid
// position. The size itself is allowed and means the end of the document.
std::size_t clamped_cursor(EditorState& state) {
    state.cursor = std::min(state.cursor, open_document(state).elements.size());
    return state.cursor;
}

// Takes only what precedes the cursor into account, so a value is checked against the page at the
// spot where its code will go, not against the start of the document.
FormatState format_in_force(EditorState& state) { return format_state_before(state, clamped_cursor(state)); }

// One code inserted at the cursor, the cursor after it.
void insert_code(EditorState& state, FormatCode code) {
    edit_insert_element(state, clamped_cursor(state), format_kind_of(std::move(code)));
    ++state.cursor;
}

// A sum of two lengths that stops at 65535.
std::uint32_t saturated_sum(std::uint32_t a, std::uint32_t b) { return std::min<std::uint32_t>(a + b, 0xFFFF); }

constexpr std::string_view kNoWidth = "Margins leave no printable width";
constexpr std::string_view kNoHeight = "Margins leave no printable height";

// Refuses before anything is inserted. Margins that exactly fill the paper are refused too: on
// paper 10200 wide, 1200 and 9000 leave nothing, while 1200 and 8999 pass.
Applied left_right_margins(EditorState& state, std::uint16_t left, std::uint16_t right) {
    if (std::uint32_t{left} + right >= format_in_force(state).paper_width) return Refusal(kNoWidth);
    insert_format_code(state, fk::LeftRightMargins{left, right});
    return std::nullopt;
}

Applied top_bottom_margins(EditorState& state, std::uint16_t top, std::uint16_t bottom) {
    if (std::uint32_t{top} + bottom >= format_in_force(state).paper_height) return Refusal(kNoHeight);
    insert_format_code(state, fk::TopBottomMargins{top, bottom});
    return std::nullopt;
}

// Both margins of a pair typed at once, "left,right" or "top,bottom".
Applied margin_pair(EditorState& state, std::string_view text, bool vertical) {
    // Each half has its own unit, so "1,2.54cm" gives 1200 and 1200. commit_value_prompt sends
    // only text with a comma here, and an empty half already fails in the parser, so the count
    // test below catches three or more values.
    auto values = parse_tab_positions(text);
    if (!values) return values.error();
    if (values->size() != 2) return Refusal("Enter two measurements separated by a comma");
    const std::uint16_t first = (*values)[0];
    const std::uint16_t second = (*values)[1];
    return vertical ? top_bottom_margins(state, first, second) : left_right_margins(state, first, second);
}

Applied line_spacing(EditorState& state, std::string_view text) {
    auto number = parse_number_prompt(text, 0.1, 20);
    if (!number) return number.error();
    // Spacing is stored in steps of 1/256: 1.5 becomes 384. The limits 0.1 and 20 give 26 and
    // 5120, well inside 16 bits.
    const double spacing = std::clamp(std::round(*number * 256), 0.0, 65535.0);
    insert_format_code(state, fk::LineSpacing{static_cast<std::uint16_t>(spacing)});
    return std::nullopt;
}

Applied line_height(EditorState& state, std::string_view text) {
    auto height = parse_measurement(text);
    if (!height) return height.error();
    insert_format_code(state, fk::LineHeight{*height});
    return std::nullopt;
}

Applied tab_positions(EditorState& state, std::string_view text) {
    auto positions = parse_tab_positions(text);
    if (!positions) return positions.error();
    if (positions->size() > 40) return Refusal("At most 40 tab stops");
    // Compared after rounding to 1/1200 inch, so "1,1.0001" is refused: both stops are 1200.
    if (tab_stops_unordered(*positions)) return Refusal("Tab stops must increase");
    fk::TabSet tabs;
    for (std::uint16_t position : *positions) tabs.stops.push_back(TabStop{TabType{}, position});
    insert_format_code(state, tabs);
    return std::nullopt;
}

Applied paper_size(EditorState& state, std::string_view text) {
    constexpr std::string_view kRefusal = "Enter paper width,height larger than the margins";
    auto values = parse_tab_positions(text);
    if (!values) return values.error();
    if (values->size() != 2) return Refusal(kRefusal);
    const FormatState format = format_in_force(state);
    const std::uint16_t width = (*values)[0];
    const std::uint16_t height = (*values)[1];
    // Equality is refused, so margins of 1200 on both sides need a width of at least 2401. Margins
    // whose sum passes 65535 saturate there, and no 16-bit width or height can exceed that.
    if (width <= saturated_sum(format.left_margin, format.right_margin) ||
        height <= saturated_sum(format.top_margin, format.bottom_margin)) {
        return Refusal(kRefusal);
    }
    // Width and height stay in the order typed, with the same name and orientation whatever their
    // proportion: "11,8.5" gives 13200 by 10200.
    fk::PaperSize paper;
    paper.name = "Custom";
    paper.orientation = PaperOrientation::from_byte(1);
    paper.width = width;
    paper.height = height;
    insert_format_code(state, paper);
    return std::nullopt;
}

// The nearest font change before the cursor, if any.
std::optional<FormatCode> font_change_before(EditorState& state) {
    const ElementStore& elements = open_document(state).elements;
    // Reads element i - 1 while walking back, so the unsigned index stops at 0 without wrapping
    // and an element at the cursor itself is not considered. The result is a copy, independent of
    // later edits.
    for (std::size_t i = clamped_cursor(state); i > 0; --i) {
        const auto* format = std::get_if<element_kind::Format>(&elements[i - 1].kind);
        if (format != nullptr && std::holds_alternative<fk::Font>(format->code->kind)) return *format->code;
    }
    return std::nullopt;
}

Applied font_size(EditorState& state, std::string_view text) {
    auto points = parse_number_prompt(text, 1, 500);
    if (!points) return points.error();
    // Sizes count 1/50 point: 10.5 becomes 525, and the limit of 500 becomes 25000, so the cast
    // keeps the value.
    const auto size = static_cast<std::uint16_t>(std::clamp(std::round(*points * 50), 0.0, 65535.0));
    insert_code(state, resized_font_code(font_change_before(state), size));
    return std::nullopt;
}

Applied font_family(EditorState& state, std::string_view text) {
    const std::optional<fk::Font> font = format_in_force(state).font;
    // Only the family changes: the size in force is carried over, or 600, which is 12 points at 50
    // to the point, when no font is set yet.
    auto code = font_change_code(trim_white_space(text), font ? font->size : 600);
    if (!code) return Refusal("Font name must be 1\u201380 printable ASCII characters");
    insert_code(state, std::move(*code));
    return std::nullopt;
}

Applied compose_character(EditorState& state, std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return Refusal("Enter character set,number (e.g. 8,1 for alpha)");
    // Only the first comma divides the text, so "8,1,2" leaves "1,2" as the number and is refused.
    // Each part must fit a byte, which rules out 256.
    const auto set = parse_whole_number<std::uint8_t>(text.substr(0, comma));
    if (!set) return Refusal("Set must be 0\u2013255");
    const auto number = parse_whole_number<std::uint8_t>(text.substr(comma + 1));
    if (!number) return Refusal("Number must be 0\u2013255");
    const std::size_t at = clamped_cursor(state);
    logged_edit(state, {at, 0, 1}, [&](Document& document) { insert_wp_character(document, at, *set, *number); });
    ++state.cursor;
    return std::nullopt;
}

Applied newspaper_columns(EditorState& state, std::string_view text) {
    const auto count = parse_whole_number<std::uint8_t>(text);
    if (!count) return Refusal("Use 2\u201324 columns");
    auto code = column_definition_code(format_in_force(state), *count, false);
    if (!code) return Refusal("Columns do not fit; use 2\u201324 with usable margins");
    insert_code(state, std::move(*code));
    return std::nullopt;
}

Applied table_rows(EditorState& state, std::string_view text, std::uint32_t columns) {
    const auto rows = parse_whole_number<std::uint16_t>(text);
    if (!rows) return Refusal("Use 1\u20131000 rows");
    // A column count that does not fit a byte cannot come from the columns
    // prompt; it is refused like any other table that does not fit.
    std::optional<std::vector<FormatCode>> codes;
    // The range test has to come before the cast, which would turn 257 columns into 1. When it
    // fails, codes stays empty and the refusal below covers both cases.
    if (columns <= 0xFF) codes = table_codes(format_in_force(state), static_cast<std::uint8_t>(columns), *rows);
    if (!codes) return Refusal("Table exceeds supported size (1\u201332 columns, 1\u20131000 rows) or margins");
    Document table;
    for (FormatCode& code : *codes) table.elements.push_back(Element(format_kind_of(std::move(code))));
    const std::size_t first = clamped_cursor(state);
    paste_into_open(state, first, table);
    // Inside the first cell: after the definition, the row and the cell.
    state.cursor = first + 3;
    return std::nullopt;
}

// The kinds whose value goes in as a code; none for the others.
Applied apply_value(EditorState& state, PromptKind kind, std::string_view text, std::uint32_t parameter) {
    switch (kind) {
        // Text with a comma only; a single left or top margin has already led commit_value_prompt
        // to the second prompt.
        case PromptKind::LeftMargin: return margin_pair(state, text, false);
        case PromptKind::TopMargin: return margin_pair(state, text, true);
        case PromptKind::RightMargin:
        case PromptKind::BottomMargin: {
            auto second = parse_measurement(text);
            if (!second) return second.error();
            // The first margin was read into 16 bits by the prompt before.
            const auto first = static_cast<std::uint16_t>(std::min<std::uint32_t>(parameter, 0xFFFF));
            return kind == PromptKind::RightMargin ? left_right_margins(state, first, *second)
                                                   : top_bottom_margins(state, first, *second);
        }
        case PromptKind::LineSpacing: return line_spacing(state, text);
        case PromptKind::LineHeightValue: return line_height(state, text);
        case PromptKind::TabPositions: return tab_positions(state, text);
        case PromptKind::PaperSize: return paper_size(state, text);
        case PromptKind::FontSize: return font_size(state, text);
        case PromptKind::FontFamily: return font_family(state, text);
        case PromptKind::ComposeCharacter: return compose_character(state, text);
        case PromptKind::NewspaperColumns: return newspaper_columns(state, text);
        case PromptKind::TableRows: return table_rows(state, text, parameter);
        default: return std::nullopt;
    }
}

EditorMode retrieve(EditorState& state, const std::u32string& text) {
    // The field is tested untrimmed, so a lone space counts as a file name and not as a request
    // for the block buffer.
    if (text.empty()) {
        const std::size_t at = clamped_cursor(state);
        state.cursor = at + paste_into_open(state, at, state.block_buffer);
    } else {
        retrieve_file(state, std::filesystem::path(scalars_to_utf8(text)));
    }
    return mode::Normal{};
}

EditorMode load_local_font(EditorState& state, mode::ValuePrompt prompt, std::string_view text) {
    auto family = register_local_font(std::filesystem::path(std::string(trim_white_space(text))));
    if (!family) {
        state.status = family.error().message;
        // Handing the prompt back keeps the typed path in the field for correction.
        return prompt;
    }
    state.status = fmt::format("Loaded font cartridge: {}; select it with Ctrl-F8, 4", *family);
    // The new face may change the metrics of a family the pages use.
    empty_page_layout_cache(state);
    return mode::Normal{};
}

// The picture is inserted at the cursor when the loader has read it.
EditorMode insert_image(EditorState& state, const std::u32string& path) {
    begin_image_insertion(state, std::nullopt);
    submit_image_request(state, std::filesystem::path(scalars_to_utf8(path)));
    return mode::Normal{};
}

}  // namespace

EditorMode commit_value_prompt(EditorState& state, mode::ValuePrompt prompt) {
    // The kind is stored as a byte, so it is checked before the cast; an unknown one closes the
    // prompt without touching the document.
    if (!is_prompt_kind(prompt.kind)) return mode::Normal{};
    const auto kind = static_cast<PromptKind>(prompt.kind);
    const std::string text = scalars_to_utf8(prompt.input.text);
    switch (kind) {
        case PromptKind::RetrieveFile: return retrieve(state, prompt.input.text);
        case PromptKind::ImagePath: return insert_image(state, prompt.input.text);
        case PromptKind::LocalFontPath: return load_local_font(state, std::move(prompt), text);
        // Nothing is inserted yet: the count travels as the next prompt's parameter, so "5" opens
        // the rows prompt with 5 and table_rows receives it.
        case PromptKind::TableColumns: {
            const auto columns = parse_whole_number<std::uint8_t>(text);
            if (!columns || *columns < 1 || *columns > 32) {
                state.status = "Use 1\u201332 columns";
                return prompt;
            }
            return open_value_prompt(PromptKind::TableRows, *columns);
        }
        case PromptKind::LeftMargin:
        case PromptKind::TopMargin:
            // Without a comma only the first margin was typed. It is carried to the right or
            // bottom prompt, and the paper check waits until both are known.
            if (text.find(',') == std::string::npos) {
                auto first = parse_measurement(text);
                if (!first) {
                    state.status = first.error();
                    return prompt;
                }
                return open_value_prompt(
                    kind == PromptKind::LeftMargin ? PromptKind::RightMargin : PromptKind::BottomMargin, *first);
            }
            break;
        default: break;
    }
    // A refusal leaves prompt.parameter in place, so a bad right margin can be retyped without
    // entering the left one again.
    if (Applied refused = apply_value(state, kind, text, prompt.parameter)) {
        state.status = std::move(*refused);
        return prompt;
    }
    state.status = kFormatInsertedStatus;
    if (kind == PromptKind::NewspaperColumns) return mode::Menu{14, 0};
    if (kind == PromptKind::TableRows) return mode::Menu{17, 0};
    return mode::Normal{};
}

}  // namespace vt
