// The caveat shown when the command line has read or written Markdown:
// after the command's work is done, never before a refusal.
#pragma once

namespace vt {

inline constexpr const char* MARKDOWN_LOSS_NOTE =
    "Markdown is lossy: page/font settings, tables, native codes and exact Markdown syntax are not preserved; "
    "unknown math is retained as LATEXHEX";

// The note and a line feed on standard error.
void print_markdown_loss_note();

}  // namespace vt
