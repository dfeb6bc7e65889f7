// The preamble's commands for tabs after text, whose stops only TeX knows
// (it alone knows where the text before them ends).
#pragma once

#include <string_view>

namespace vt {

// The commands, each with the least gap between the text and the stop:
// - \wptab{n}{gap}: a run of n tabs, to the n-th stop at least `gap` past
//   the end of the line's text (the line may break after it, as after the
//   tab package's own \tab);
// - \wptabto{stop}{gap}: a stop, or the next one beyond the text where the
//   text runs up to it;
// - \wptabstop{n}{gap}: the position of that n-th stop (0pt past the
//   last, which starts a new line as the package's tabs do).
inline constexpr std::string_view kLatexTabMacros =
    "\\makeatletter\n"
    "\\def\\wptab#1#2{\\leavevmode\\hskip2sp\\tabto{\\wptabstop{#1}{#2}}\\nobreak\\hskip\\z@\\@plus30\\p@"
    "\\penalty4000\\hskip\\z@\\@plus-30\\p@\\relax}\n"
    "\\def\\wptabto#1#2{\\ifdim\\dimexpr#1\\relax<\\dimexpr\\CurrentLineWidth+#2\\relax"
    "\\expandafter\\@firstoftwo\\else\\expandafter\\@secondoftwo\\fi{\\wptabstop{1}{#2}}{#1}}\n"
    "\\def\\wptabstop#1#2{\\expandafter\\wp@tabstop\\expandafter{\\TabStopList}{#1}{\\CurrentLineWidth+#2}}\n"
    "\\def\\wp@tabstop#1#2#3{\\wp@stops{#2}{#3}#1,\\maxdimen,>}\n"
    "\\def\\wp@stops#1#2#3,{\\ifdim#3=\\maxdimen\\expandafter\\@firstoftwo\\else\\expandafter\\@secondoftwo\\fi"
    "{\\z@\\strip@prefix}{\\ifdim\\dimexpr#3\\relax<\\dimexpr#2\\relax\\expandafter\\@firstoftwo\\else"
    "\\expandafter\\@secondoftwo\\fi{\\wp@stops{#1}{#2}}{\\ifnum#1>\\@ne\\expandafter\\@firstoftwo\\else"
    "\\expandafter\\@secondoftwo\\fi{\\expandafter\\wp@stops\\expandafter{\\the\\numexpr#1-1}{#3+1sp}}"
    "{\\ifdim#3<0.9999\\linewidth#3\\else\\z@\\fi\\strip@prefix}}}}\n"
    "\\makeatother\n";

}  // namespace vt
