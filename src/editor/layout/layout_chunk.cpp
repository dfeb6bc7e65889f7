/*
 * Compares two chunk entry states field by field, the cheap fields first and the format last.
 */
#include "editor/layout/layout_chunk.hpp"

namespace vt {

bool LayoutEntry::same_as(const LayoutEntry& other) const {
    if (column != other.column || indent != other.indent || limit != other.limit || style != other.style ||
        row_justification != other.row_justification || row_limit != other.row_limit ||
        previous_whitespace != other.previous_whitespace || reach_ahead != other.reach_ahead ||
        last_table_code != other.last_table_code) {
        return false;
    }
    // Entries sharing one format, or both without one, match here without a deep comparison.
    if (format == other.format) return true;
    // A null format never equals a set one.
    return format && other.format && *format == *other.format;
}

}  // namespace vt
