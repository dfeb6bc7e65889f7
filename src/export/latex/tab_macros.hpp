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
// - \wpbreak: after the glue, where the line may break as after the tab
//   package's own \tab;
// - \wpdots: before the glue, dot leaders over it.
// The glue is written as "\hskip\wpgap", inside underline and strike-out
// commands to draw their lines under the gap. Inside a box (a superscript)
// the tab package does nothing, and a tab is a word space.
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
    "\\def\\wptabs#1#2#3{\\ifinner\\global\\wpgap\\fontdimen2\\font\\relax\\else\\leavevmode\\hskip2sp\\tabto{"
    "\\CurrentLineWidth}"
    "\\wp@room\\dimexpr\\linewidth-\\leftskip-\\rightskip\\relax\\wp@at\\TabPrevPos\\wp@first{#1}#2,\\relax,"
    "\\ifdim\\wp@at=\\maxdimen\\global\\wpgap\\z@\\@plus1filll\\relax\\else\\ifnum#3=\\@ne"
    "\\global\\wpgap\\dimexpr\\wp@at-\\TabPrevPos\\relax\\@minus\\dimexpr\\wp@at-\\TabPrevPos-#1\\relax\\relax\\else"
    "\\global\\wpgap\\dimexpr\\wp@at-\\TabPrevPos\\relax\\relax\\fi\\fi\\nobreak\\fi}\n"
    "\\def\\wpbreak{\\nobreak\\hskip\\z@\\@plus30\\p@\\penalty4000\\hskip\\z@\\@plus-30\\p@\\relax}\n"
    "\\def\\wpdots{\\leaders\\hbox to .44em{\\hss.\\hss}}\n"
    "\\makeatother\n";

}  // namespace vt
