// The preamble's commands for headers and footers, which stand inside the
// page as the document puts them: a header from the top margin down with
// the text below it, a footer up from the bottom margin with the text above
// it, a sixth of an inch (WordPerfect's 0.16 in) between them and the text.
#pragma once

#include <string_view>

namespace vt {

// The commands:
// - \wpheadfoot{odd head}{even head}{odd foot}{even foot}: the texts the
//   head and foot print (page numbers among them); where the tallest of
//   them needs more room than the pages give, the text area shrinks to
//   make it: at once on a page with nothing on it yet, else from the next
//   page. The room never shrinks again, so no later text runs under a
//   taller header of an earlier page.
// - \wpheadbox{text}, \wpfootbox{text}: a header's or footer's text as the
//   head or foot prints it, in a box of that room: a header's lines from
//   its top, a footer's ending at its bottom.
// - \wpheadfootreset: forgets the room, for a new page geometry (which
//   gives the text the whole height between the margins again).
// The boxes' texts are measured as the head prints them: in the normal
// font and size, with a strut at each end. fancyhdr ends each part of the
// head with a strut of its own, whose depth stands below the box.
inline constexpr std::string_view kLatexHeadFootMacros =
    "\\makeatletter\n"
    "\\newdimen\\wphf@headtext\\newdimen\\wphf@foottext\\newdimen\\wphf@h\\newdimen\\wphf@f\\newdimen\\wphf@gap\\wphf@gap=0.16in\n"
    "\\long\\def\\wphf@natural#1#2{\\if\\relax\\detokenize{#1}\\relax\\else\\setbox\\z@\\vbox{\\normalfont\\normalsize"
    "\\hsize\\headwidth\\@parboxrestore\\strut#1\\strut}\\ifdim\\dimexpr\\ht\\z@+\\dp\\z@\\relax>#2\\relax"
    "#2\\dimexpr\\ht\\z@+\\dp\\z@\\relax\\fi\\fi}\n"
    "\\def\\wphf@room#1{\\ifdim#1>\\z@\\dimexpr#1+\\wphf@gap\\relax\\else\\z@\\fi}\n"
    "\\def\\wphf@setsizes#1#2{{\\normalfont\\normalsize\\global\\dimen@i\\dp\\strutbox}"
    "\\dimen@\\dimexpr\\wphf@room{#1}-\\wphf@room\\wphf@headtext\\relax"
    "\\dimen\\tw@\\dimexpr\\wphf@room{#2}-\\wphf@room\\wphf@foottext\\relax"
    "\\global\\advance\\textheight-\\dimexpr\\dimen@+\\dimen\\tw@\\relax"
    "\\ifdim#1>\\z@\\global\\advance\\topmargin\\dimexpr\\dimen@-(#1+\\dimen@i+1pt-\\headheight)"
    "-(\\wphf@gap-\\dimen@i-\\headsep)\\relax\\global\\headheight\\dimexpr#1+\\dimen@i+1pt\\relax"
    "\\global\\headsep\\dimexpr\\wphf@gap-\\dimen@i\\relax\\fi"
    "\\ifdim#2>\\z@\\global\\footskip\\dimexpr#2+\\wphf@gap\\relax\\fi"
    "\\global\\wphf@headtext#1\\relax\\global\\wphf@foottext#2\\relax"
    "\\global\\csname @colht\\endcsname\\textheight\\global\\csname @colroom\\endcsname\\textheight"
    "\\global\\vsize\\textheight}\n"
    "\\long\\def\\wpheadfoot#1#2#3#4{\\wphf@h\\wphf@headtext\\wphf@natural{#1}\\wphf@h\\wphf@natural{#2}\\wphf@h"
    "\\wphf@f\\wphf@foottext\\wphf@natural{#3}\\wphf@f\\wphf@natural{#4}\\wphf@f"
    "\\ifdim\\wphf@h>\\wphf@headtext\\wphf@grow\\else\\ifdim\\wphf@f>\\wphf@foottext\\wphf@grow\\fi\\fi}\n"
    "\\def\\wphf@grow{\\edef\\wphf@size{\\noexpand\\wphf@setsizes{\\the\\wphf@h}{\\the\\wphf@f}}"
    "\\ifdim\\pagegoal=\\maxdimen\\wphf@size\\else\\expandafter\\wphf@later\\expandafter{\\wphf@size}\\fi}\n"
    "\\def\\wphf@later#1{\\AddToHookNext{shipout/after}{#1}}\n"
    "\\def\\wpheadfootreset{\\global\\wphf@headtext\\z@\\global\\wphf@foottext\\z@}\n"
    "\\long\\def\\wpheadbox#1{\\if\\relax\\detokenize{#1}\\relax\\else\\vbox to\\wphf@headtext{\\hsize\\headwidth\\@parboxrestore"
    "\\parindent\\z@\\strut#1\\strut\\par\\vss}\\fi}\n"
    "\\long\\def\\wpfootbox#1{\\if\\relax\\detokenize{#1}\\relax\\else\\vbox to\\wphf@foottext{\\vss\\hsize\\headwidth\\@parboxrestore"
    "\\parindent\\z@\\strut#1\\strut\\par\\kern\\z@}\\fi}\n"
    // The endnotes' heading prints in the text only: no "NOTES" in the
    // head of its pages.
    "\\renewcommand{\\enoteheading}{\\section*{\\notesname}\\mbox{}\\par\\vskip-\\baselineskip}\n"
    "\\makeatother\n";

}  // namespace vt
