// Search and replace through the real event loop: the fields, the two
// directions, the questions, case adaptation and one undo step per replace.
#include <gtest/gtest.h>

#include "editor/harness/editor_run.hpp"

namespace vt::test {
namespace {

TEST(SearchDialog, Searching) {
    run_behaviour_table({
        {"forward lands after the match", "[|]one two one", "<F2>one<F2>", "one[|] two one", "Found", {}},
        {"forward never finds one before the cursor", "one t[|]wo", "<F2>one<F2>", "one t[|]wo", "Not found", {}},
        {"backward lands at the start", "one one[|] x", "<Shift-F2>one<F2>", "one [|]one x", "Found", {}},
        {"backward never finds one past the cursor", "x on[|]e", "<Shift-F2>one<Esc>", "x on[|]e", "Not found", {}},
        {"a lower-case pattern finds capitals", "[|]x WORD", "<F2>word<F2>", "x WORD[|]", "Found", {}},
        {"a capital finds only itself", "[|]x word", "<F2>Word<F2>", "[|]x word", "Not found", {}},
        {"codes inside a match are stepped over", "[|]a[Bold On]b", "<F2>ab<F2>", "a[Bold On]b[|]", "Found", {}},
        {"enter types a hard return", "[|]a[HRt]b", "<F2>a<Enter>b<F2>", "a[HRt]b[|]", "Found", {}},
        {"bold key types a bold code", "[|]x[Bold On]y", "<F2><F6>y<F2>", "x[Bold On]y[|]", "Found", {}},
        {"field editing", "[|]abc", "<F2>xc<Home><Delete>b<Left><Backspace><Right><F2>", "abc[|]", "Found", {}},
        {"empty pattern with nothing before", "[|]abc", "<F2><F2>", "[|]abc", "Search string is empty", {}},
        {"empty pattern reuses the last", "[|]ab ab", "<F2>ab<F2><F2><F2>", "ab ab[|]", "Found", {}},
        {"up turns a search backward", "ab x[|]", "<F2><Up>ab<F2>", "[|]ab x", "Found", {}},
        {"down turns it forward again", "[|]ab", "<Shift-F2><Down>ab<F2>", "ab[|]", "Found", {}},
        {"a marked block bounds the search", "ab [<]xab[|] ab", "<F2><Up>ab<F2>", "ab [<]x[|]ab ab", "Found", {}},
        {"F1 cancels", "[|]ab", "<F2>ab<F1>", "[|]ab", {}, {}},
    });
}

TEST(SearchDialog, Replacing) {
    run_behaviour_table({
        {"replace all with case adaptation",
         "[|]teh Teh TEH tEh",
         "<Alt-F2>nteh<F2>the<F2>",
         "the The THE the[|]",
         "4 replacements",
         {}},
        {"a capital in the replacement is kept", "[|]TEH", "<Alt-F2>nteh<F2>The<F2>", "The[|]", "1 replacements", {}},
        {"replacing never re-examines the replacement",
         "[|]a a",
         "<Alt-F2>na<F2>aa<F2>",
         "aa aa[|]",
         "2 replacements",
         {}},
        {"only from the cursor on", "a [|]a", "<Alt-F2>na<F2>b<F2>", "a b[|]", "1 replacements", {}},
        {"empty pattern", "[|]a", "<Alt-F2>n<F2>", "[|]a", "Search string is empty", {}},
        {"the questions ignore other keys", "[|]a", "<Alt-F2><Esc>xna<F2>b<F2>", "b[|]", "1 replacements", {}},
        {"confirm yes and no", "[|]a a a", "<Alt-F2>ya<F2>b<F2>yn<Esc>y", "b a b[|]", "2 replacements", {}},
        {"confirm all", "[|]a a a", "<Alt-F2>ya<F2>b<F2>nA", "a b b[|]", "2 replacements", {}},
        {"F1 leaves the question", "[|]a a", "<Alt-F2>ya<F2>b<F2>y<F1>", "b [|]a", {}, {}},
        {"codes in the occurrence stay after it",
         "[|]xa[Bold On]by",
         "<Alt-F2>nab<F2>Q<F2>",
         "xQ[Bold On][|]y",
         "1 replacements",
         {}},
        {"inside a block", "a [<]a a[|] a", "<Alt-F2>na<F2>b<F2>", "a b b[|] a", "2 replacements", {}},
        {"a shrinking range keeps its end on the same text",
         "[<]aaaa aaaa[|] aaaa",
         "<Alt-F2>naaaa<F2>b<F2>",
         "b b[|] aaaa",
         "2 replacements",
         {}},
        {"backward up to the cursor", "a a[|] a", "<Alt-F2>n<Up>a<F2>b<F2>", "b[|] b a", "2 replacements", {}},
    });
}

TEST(SearchDialog, OneUndoStepPerReplace) {
    run_behaviour_table({
        {"replace all undone at once", "[|]a a a", "<Alt-F2>na<F2>bc<F2><Ctrl-z>", "[|]a a a", {}, {}},
        {"each confirmed replacement is a step", "[|]a a", "<Alt-F2>ya<F2>b<F2>yy<Ctrl-z>", "b [|]a", {}, {}},
    });
}

}  // namespace
}  // namespace vt::test
