/*
 * Sorts element and format kinds by what they do to the lines around them, from the value alone
 * and with no state kept. The overloads that take a whole variant unpack it and hand over to the
 * narrower one, so each rule stands in one place.
 */
#include "document/model/line_breaks.hpp"

#include "document/model/document.hpp"

namespace vt {

namespace {

constexpr std::uint8_t kHardReturnSoftPage = 0x8C;
constexpr std::uint8_t kDormantHardReturn = 0x99;
constexpr format_kind::TabAlign kCellTab{0, true, false, false, false, 0, 0, 0};

}  // namespace

bool is_soft_break(BreakKind kind) { return kind == BreakKind::SoftReturn || kind == BreakKind::SoftPage; }

bool is_soft_break(const ElementKind& kind) {
    const auto* brk = std::get_if<element_kind::Break>(&kind);
    return brk && is_soft_break(brk->kind);
}

bool acts_as_hard_return(const ElementKind& kind) {
    if (const auto* brk = std::get_if<element_kind::Break>(&kind)) return brk->kind == BreakKind::HardReturn;
    const auto* code = std::get_if<element_kind::Code>(&kind);
    if (!code) return false;
    const Bytes& bytes = code->code->bytes;
    // The size is tested first, so empty bytes are not indexed and a longer code that merely
    // starts with 0x8C does not count.
    return bytes.size() == 1 && (bytes[0] == kHardReturnSoftPage || bytes[0] == kDormantHardReturn);
}

bool ends_table_row(const FormatKind& kind) {
    return std::holds_alternative<format_kind::TableRow>(kind) || std::holds_alternative<format_kind::TableOff>(kind);
}

const format_kind::TabAlign* cell_tab(const FormatKind& kind) {
    const auto* cell = std::get_if<format_kind::TableCell>(&kind);
    return cell != nullptr ? cell_tab(*cell) : nullptr;
}

const format_kind::TabAlign* cell_tab(const format_kind::TableCell& cell) {
    // Columns count from 0: column 0 gives null, column 1 the shared constant, which callers must
    // not free.
    return cell.column > 0 ? &kCellTab : nullptr;
}

}  // namespace vt
