// The probes of formatting codes: P003 (margins and spacing), P008 (a
// table), P009 (newspaper columns) and P010 (font changes).
#include <fmt/format.h>

#include "cli/probes/probe_builders.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/model/format_state_at.hpp"

namespace vt::probes {

namespace {

// The code is taken by value and moved on, so a caller that passes its own with std::move must
// read what it needs from it first.
void append_code(Document& document, FormatCode code) { append_element(document, format_kind_of(std::move(code))); }

// The format in force in an empty document: the defaults.
FormatState default_format_state() { return format_state_at(Document{}, 0); }

}  // namespace

Document formatting_probe() {
    Document document;
    append_code(document, built(format_function_code(format_kind::LeftRightMargins{1500, 900}), "margins"));
    append_code(document, built(format_function_code(format_kind::TopBottomMargins{900, 1200}), "margins"));
    // 384 is 1.5 times 256, the one-and-a-half spacing that the text below names.
    append_code(document, built(format_function_code(format_kind::LineSpacing{384}), "line spacing"));
    append_text(document, "Margins and one-and-a-half line spacing.\n");
    return document;
}

Document table_probe() {
    Document document;
    // Raised before it is printed, so the first cell reads "Cell 1".
    unsigned cell = 0;
    for (FormatCode& code : built(table_codes(default_format_state(), 2, 3), "table")) {
        // Read before the next line moves the code away; the text must then follow its own cell
        // code, ahead of the next code.
        const bool is_cell = std::holds_alternative<format_kind::TableCell>(code.kind);
        append_code(document, std::move(code));
        if (is_cell) append_text(document, fmt::format("Cell {}", ++cell));
    }
    return document;
}

Document column_probe() {
    Document document;
    // The definition goes in before the code that turns the columns on; the text stands between
    // that code and the one that turns them off.
    append_code(document, built(column_definition_code(default_format_state(), 2, false), "column definition"));
    append_code(document, columns_code(true));
    // 60 copies of 44 characters make 2640 characters without a line break.
    for (int copy = 0; copy < 60; ++copy) append_text(document, "Text flowing through two newspaper columns. ");
    append_code(document, columns_code(false));
    return document;
}

Document font_probe() {
    Document document;
    for (std::string_view family : {"Courier", "Times", "Helvetica"}) {
        // 700 goes with the 14 points in the text, so the size counts 50 to the point.
        append_code(document, built(font_change_code(family, 700), "font change"));
        append_text(document, fmt::format("{} at 14 points.\n", family));
    }
    return document;
}

}  // namespace vt::probes
