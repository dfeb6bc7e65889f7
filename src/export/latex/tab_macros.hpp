// The preamble's commands for tabs after text, whose stops only TeX knows
// (it alone knows where the text before them ends).
#pragma once

#include <string_view>

namespace vt {

// The commands:
// - \wpstops{list}: the stops of the tab package's list for the lines that
//   follow, lengths from the line's start (its indent), kept across groups;
// - \wptabs{gap}{stops}{shrink}: a run of tabs after text. `stops` holds
//   one entry per tab, "*" for the next stop of the list or a length for a
//   stop of its own (taken when it lies beyond where the run stands, else
//   the next stop of the list beyond). The first tab goes at least `gap`
//   past the text, each later one past the stop before it. \wpgap is then
//   the glue from the text to where the run ends; a run that reaches the
//   right margin (its stop at or past it, or no stop left) makes the text
//   after it flush right there. With `shrink` 1 (the text after it is a
//   single word) the glue may shrink to `gap`, so that a word that does not
//   fit between its stop and the margin ends at the margin instead of
//   dropping to the next line. The text before stays where it is: the tab
//   package ends its line there and goes on from its end.
// - \wpkeep{word}: before such a run, keeps room for the word (and a word
//   space) on the line of the text before, so that where they do not fit
//   together that text's last word goes to the next line with it, never
//   the word alone; \wptabs then goes on from the text's end.
// - \wpbreak: after the glue, where the line may break as after the tab
//   package's own \tab;
// - \wpdots: before the glue, dot leaders over it.
// The glue is written as "\hskip\wpgap", inside underline and strike-out
// commands to draw their lines under the gap. Inside a box (a superscript)
// the tab package does nothing, and a tab is a word space.
// - \wpalign{stop}{kind}{leaders}{gap}: the text of a right, decimal or
//   centre tab, set first in \wpalignbox (for a decimal tab the text before
//   its point; what follows the point in \wprestbox, else that box is
//   empty), placed as the screen places it: kind 0 ends \wpalignbox at the
//   stop, kind 1 centres it there; never past the right margin (the whole
//   text then ends there), never over the text before it on the line (the
//   text then goes on `gap` after it); where it then passes the margin, the
//   line breaks before it and it stands where it would on the next line.
//   With leaders 1 dot leaders fill the gap before it.
// - \wplinebox, \wplinetab{gap}{stop}: a centred or right-justified line
//   that holds tabs is set in \wplinebox, its tabs measured from the box's
//   start as on a line of its own (`stop` "*" for the next stop of the
//   list, or a length, taken when it lies beyond the text), so that the
//   line is centred or set flush right as a whole.
inline constexpr std::string_view kLatexTabMacros =
    "\\makeatletter\n"
    "\\newdimen\\wp@at\\newdimen\\wp@stop\\newdimen\\wp@room\\newskip\\wpgap\n"
    "\\def\\wp@auto{*}\\def\\wp@endmark{\\relax}\n"
    "\\def\\wpstops#1{\\gdef\\TabStopList{\\z@,#1}}\n"
    "\\def\\wp@next#1{\\wp@stop\\maxdimen\\dimen@\\dimexpr#1\\relax\\@for\\wp@s:=\\TabStopList\\do{"
    "\\ifdim\\wp@s<\\wp@stop\\ifdim\\wp@s<\\dimen@\\else\\wp@stop\\wp@s\\fi\\fi}}\n"
    "\\def\\wp@one#1#2{\\ifdim\\wp@at<\\maxdimen\\def\\wp@arg{#1}\\ifx\\wp@arg\\wp@auto\\wp@next{\\wp@at+#2}\\else"
    "\\ifdim\\dimexpr#1\\relax<\\dimexpr\\wp@at+#2\\relax\\wp@next{\\wp@at+#2}\\else\\wp@stop\\dimexpr#1\\relax\\fi\\fi"
    "\\ifdim\\wp@stop<\\wp@room\\wp@at\\wp@stop\\else\\wp@at\\maxdimen\\fi\\fi}\n"
    "\\def\\wp@first#1#2,{\\wp@one{#2}{#1}\\wp@rest}\n"
    "\\def\\wp@rest#1,{\\def\\wp@arg{#1}\\ifx\\wp@arg\\wp@endmark\\else\\wp@one{#1}{1sp}\\expandafter\\wp@rest\\fi}\n"
    "\\newdimen\\wp@keep\\newdimen\\wp@base\\newbox\\wp@keepbox\n"
    "\\def\\wpkeep#1{\\ifinner\\else\\setbox\\wp@keepbox\\hbox{#1}\\global\\wp@keep\\dimexpr\\wd\\wp@keepbox"
    "+\\fontdimen2\\font\\relax\\nobreak\\hskip\\fontdimen2\\font\\hbox to\\wd\\wp@keepbox{}\\fi}\n"
    "\\def\\wptabs#1#2#3{\\ifinner\\global\\wpgap\\fontdimen2\\font\\relax\\else\\leavevmode\\hskip2sp\\tabto{"
    "\\CurrentLineWidth}\\wp@base\\dimexpr\\TabPrevPos-\\wp@keep\\relax\\ifdim\\wp@keep>\\z@\\hskip-\\wp@keep\\fi"
    "\\global\\wp@keep\\z@"
    "\\wp@room\\dimexpr\\linewidth-\\leftskip-\\rightskip\\relax\\wp@at\\wp@base\\wp@first{#1}#2,\\relax,"
    "\\ifdim\\wp@at=\\maxdimen\\global\\wpgap\\z@\\@plus1filll\\relax\\else\\ifnum#3=\\@ne"
    "\\global\\wpgap\\dimexpr\\wp@at-\\wp@base\\relax\\@minus\\dimexpr\\wp@at-\\wp@base-#1\\relax\\relax\\else"
    "\\global\\wpgap\\dimexpr\\wp@at-\\wp@base\\relax\\relax\\fi\\fi\\nobreak\\fi}\n"
    "\\def\\wpbreak{\\nobreak\\hskip\\z@\\@plus30\\p@\\penalty4000\\hskip\\z@\\@plus-30\\p@\\relax}\n"
    "\\def\\wpdots{\\leaders\\hbox to .44em{\\hss.\\hss}}\n"
    "\\newbox\\wpalignbox\\newbox\\wprestbox\\newdimen\\wp@astart\\newdimen\\wp@awidth\n"
    "\\def\\wpalign#1#2#3#4{\\ifinner\\unhbox\\wpalignbox\\unhbox\\wprestbox\\else\\leavevmode\\hskip2sp"
    "\\tabto{\\CurrentLineWidth}\\wp@room\\dimexpr\\linewidth-\\leftskip-\\rightskip\\relax"
    "\\wp@awidth\\dimexpr\\wd\\wpalignbox+\\wd\\wprestbox\\relax"
    "\\ifnum#2=\\@ne\\wp@astart\\dimexpr#1-\\wd\\wpalignbox/2\\relax\\else\\wp@astart\\dimexpr#1-\\wd\\wpalignbox"
    "\\relax\\fi\\ifdim\\dimexpr\\wp@astart+\\wp@awidth\\relax>\\wp@room\\wp@astart\\dimexpr\\wp@room-\\wp@awidth"
    "\\relax\\fi\\ifdim\\wp@astart<\\z@\\wp@astart\\z@\\fi"
    "\\dimen@\\TabPrevPos\\ifdim\\TabPrevPos>\\z@\\advance\\dimen@#4\\relax\\fi"
    "\\ifdim\\wp@astart<\\dimen@\\ifdim\\dimexpr\\dimen@+\\wp@awidth\\relax>\\wp@room\\newline"
    "\\hspace*{\\wp@astart}\\else\\wp@astart\\dimen@\\wp@agoto{#3}\\fi\\else\\wp@agoto{#3}\\fi"
    "\\box\\wpalignbox\\box\\wprestbox\\fi}\n"
    "\\newbox\\wplinebox\n"
    "\\def\\wplinetab#1#2{\\dimen@\\dimexpr\\wd\\wplinebox+#1\\relax\\def\\wp@arg{#2}\\ifx\\wp@arg\\wp@auto"
    "\\wp@next{\\dimen@}\\else\\wp@stop\\dimexpr#2\\relax\\ifdim\\wp@stop<\\dimen@\\wp@next{\\dimen@}\\fi\\fi"
    "\\ifdim\\wp@stop=\\maxdimen\\wp@stop\\dimen@\\fi"
    "\\setbox\\wplinebox=\\hbox{\\unhbox\\wplinebox\\hskip\\dimexpr\\wp@stop-\\wd\\wplinebox\\relax}}\n"
    "\\def\\wp@agoto#1{\\ifnum#1=\\@ne\\leaders\\hbox to .44em{\\hss.\\hss}\\fi"
    "\\hskip\\dimexpr\\wp@astart-\\TabPrevPos\\relax}\n"
    "\\makeatother\n";

}  // namespace vt
