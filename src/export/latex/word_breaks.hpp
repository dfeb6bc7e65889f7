// Words too long for their lines (web addresses, paths) may break, so that
// no line of a paragraph runs past the right margin.
#pragma once

#include <string_view>

namespace vt {

// A preamble line that has LuaTeX look at every paragraph before it breaks
// it into lines (after the fonts have shaped it). In a word (a run between
// two spaces) wider than a quarter of the line, the line may end after a
// "/" (not between two), "." or "-"; in a word wider than the whole line,
// after any character as well, at a higher cost (yet one whose square,
// which TeX adds up over a paragraph's lines, stays far below the limit past
// which it sets every line overfull). Such an ending leaves
// the rest of its line empty (the glue that fills it is taken away with the
// break when the line does not end there), and the word goes on at the
// start of the next line, with no hyphen added; never so that less than a
// sixteenth of the line's width of it is left for the next line (a lone
// "pdf"). The width of a line is the paragraph's, less its skips and
// hanging indent.
inline constexpr std::string_view kLatexLongWordBreaks =
    "\\directlua{"
    "local GLYPH, GLUE, PENALTY = node.id('glyph'), node.id('glue'), node.id('penalty') "
    "local function mark(head, after, width, cost) "
    "local hold = node.new(PENALTY) hold.penalty = 10000 "
    "local fill = node.new(GLUE) fill.stretch = width "
    "local go = node.new(PENALTY) go.penalty = cost "
    "local back = node.new(GLUE) back.stretch = -width "
    "head = node.insert_after(head, after, hold) head = node.insert_after(head, hold, fill) "
    "head = node.insert_after(head, fill, go) return node.insert_after(head, go, back) end "
    "local function breaks(head) "
    "local line = tex.hsize - tex.leftskip.width - tex.rightskip.width - math.abs(tex.hangindent) "
    "local n = head "
    "while n do "
    "if n.id == GLUE then n = n.next else "
    "local after = n.next "
    "while after and after.id \\string~= GLUE do after = after.next end "
    "local width = node.dimensions(n, after) "
    "if width > line / 4 then "
    "local c = n "
    "while c \\string~= after do "
    "local next = c.next "
    "if c.id == GLYPH and next and next \\string~= after and node.dimensions(next, after) > line / 16 then "
    "local ch = c.char "
    "if ch == 47 or ch == 46 or ch == 45 then "
    "if not (next.id == GLYPH and next.char == 47) then head = mark(head, c, line, 50) end "
    "elseif width > line then head = mark(head, c, line, 500) end "
    "end "
    "c = next "
    "end "
    "end "
    "n = after "
    "end "
    "end "
    "return head end "
    "luatexbase.add_to_callback('pre_linebreak_filter', function(head) return breaks(head) end, "
    "'velloc.longwords')"
    "}\n";

}  // namespace vt
