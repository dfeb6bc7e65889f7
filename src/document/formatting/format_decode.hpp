// Decoding WP 5.1 formatting codes into `FormatCode` values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "document/formatting/catalog_font.hpp"
#include "document/formatting/format_code.hpp"
#include "document/wp5/stream/code_token.hpp"

namespace vt {

// Decodes one token of a code stream: single-byte, fixed-length and
// variable-length functions may be formatting codes; characters, controls
// and malformed stretches never are. The code keeps a copy of the token's
// bytes.
std::optional<FormatCode> decode_format_code(std::span<const CatalogFont> fonts, const CodeToken& token);

// Decodes the bytes of one whole code-stream function (single-byte,
// fixed-length or variable-length, told apart by the first byte). None when
// it is not a formatting code. Fonts are named from the catalogue list.
std::optional<FormatCode> decode_format_bytes(std::span<const CatalogFont> fonts, ByteView code);

// The catalogue name of a font-change code: by a name hash that exactly one
// font has, else the first font with the match word, else the font number as
// an index; none when nothing matches.
std::optional<std::string> resolve_code_font(std::span<const CatalogFont> fonts, std::uint8_t name_hash,
                                             std::uint16_t match_word, std::uint8_t font_number);

// Tab slot `slot` (0..39) of a tab-set code; none for an empty slot or one
// outside the code.
std::optional<TabStop> read_tab_stop(ByteView code, std::size_t slot);
// The stops of the non-empty slots, in slot order.
std::vector<TabStop> collect_tab_stops(ByteView code);

// A paper name field: the length byte at `offset` and the text after it (at
// most 41 bytes, up to the first zero byte, lossily decoded, trimmed); none
// when that leaves nothing.
std::optional<std::string> read_paper_name(ByteView code, std::size_t offset);

// The 0xD2, 0xDC and 0xDD codes: column and table definitions, rows, cells
// and table off.
std::optional<FormatKind> decode_definition_code(ByteView code);
// The column widths of a table definition, none when its counts do not fit.
std::optional<std::vector<std::uint16_t>> read_table_column_widths(ByteView code);
// The column edges of a column definition, none when its count is not 2..24.
std::optional<std::vector<ColumnEdges>> column_margins(ByteView code);

// The fields of a 9-byte 0xC1 code (the caller checks the length).
format_kind::TabAlign tab_align_fields(ByteView code);

}  // namespace vt
