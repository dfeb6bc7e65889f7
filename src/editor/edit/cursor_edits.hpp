// Operations at the cursor: sentence, paragraph and page boundaries, word
// boundaries, the next tab stop, the tab code, an encoded format code, new
// empty notes, headers and footers, the equation at the cursor and storing
// an edited one, and the fonts offered by the Base Font list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/formatting/format_code.hpp"
#include "document/formatting/format_values.hpp"
#include "document/model/document.hpp"

namespace vt {

struct EditorState;

// The Move menu's units: a sentence ends at a hard return, hard page or
// ". ! ?"; a paragraph at a hard return or hard page; a page at a hard
// page. Soft returns and soft pages are spaces inside a unit; kept codes
// that act as hard returns end sentences and paragraphs.
enum class MoveUnit : std::uint8_t { Sentence = 1, Paragraph = 2, Page = 3 };

// The last boundary among the elements before the index, if any.
std::optional<std::size_t> unit_start_before(const ElementStore& elements, std::size_t index, MoveUnit unit);
// The first boundary at or after the index, if any.
std::optional<std::size_t> unit_end_from(const ElementStore& elements, std::size_t index, MoveUnit unit);

// A word character: a Char that is alphanumeric (ASCII letters and digits,
// Unicode alphabetic or numeric) or "_".
bool is_word_element(const Element& element);

// Forward: past the rest of the word at the cursor, then past everything up
// to the next word character (its index, or the element count). Backward:
// the start of the word at or before the element before the cursor (0 when
// there is none).
std::size_t word_boundary(const ElementStore& elements, std::size_t cursor, bool forward);

// The smallest tab stop beyond the position, if any.
std::optional<std::uint16_t> next_tab_stop(const std::vector<TabStop>& stops, std::uint16_t position);

// Inserts the tab code the Tab key inserts (`tab_code_element`).
void insert_tab_code(Document& document, std::size_t index);

// Encodes the value as a 0xD0 function and inserts it at the cursor,
// advancing it; nothing when it cannot be encoded.
void insert_format_code(EditorState& state, const FormatKind& kind);

// A new empty header, footer or note (kind 0 to 5) with its function's
// leading bytes.
Subdocument empty_function_buffer(SubdocumentKind kind, std::uint8_t occurrence, std::uint16_t note_number);

// The equation at the cursor, else the one just before it: its index and a
// copy of its source.
std::optional<std::pair<std::size_t, std::string>> equation_source_at_cursor(const EditorState& state);

enum class BoxReplaceOutcome : std::uint8_t { NoElement, NotEquation, Stored };

// Stores edited equation source into the equation at the index: an
// unchanged source changes nothing; otherwise the preview is rebuilt, a box
// read from a file is rewritten for it (or loses its bytes when it cannot
// be), the element leaves its run and the document is marked modified.
BoxReplaceOutcome replace_box_element(Document& document, std::size_t index, std::string_view source);

// The prefix's fonts, then every registered family not among them at the
// size in force at the cursor (12 point without a font).
std::vector<FormatCode> base_font_list(EditorState& state);

}  // namespace vt
