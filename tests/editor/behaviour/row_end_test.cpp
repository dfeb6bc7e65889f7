// End and Ctrl-End on each kind of row (one ending in a soft break, one
// ending in a hard return, the text's last row) in the main text, a header
// and a note: End stops before a line break, and on the last row goes after
// the last character; Ctrl-End deletes up to the same place.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <deque>
#include <string>
#include <vector>

#include "editor/harness/editor_run.hpp"

namespace vt::test {
namespace {

// A text typed into an empty place whose first row is of the kind, and what
// End then "X", and Ctrl-End from after the first character, make of it (the
// cursor marked).
struct RowKind {
    const char* name;
    const char* typed;
    const char* after_end;
    const char* after_delete;
};

// Where the text is edited: the keys that open it empty (a header or a note
// is then the open document).
struct Place {
    const char* name;
    const char* open;
};

TEST(RowEnd, EndAndCtrlEndOnEachKindOfRow) {
    const std::vector<RowKind> kinds = {
        {"a row ending in a soft break", "alpha beta gamma delta epsilon zeta eta theta iota kappa",
         "alpha beta gamma delta epsilon zeta etaX[|] theta iota kappa", "a[|] theta iota kappa"},
        {"a row ending in a hard return", "abc<Enter>def", "abcX[|][HRt]def", "a[|][HRt]def"},
        {"the text's last row", "abc", "abcX[|]", "a[|]"},
    };
    const std::vector<Place> places = {
        {"the main text", ""},
        {"a header", "<Shift-F8>2312"},
        {"a note", "<Ctrl-F7>11"},
    };
    // The cases' texts, kept in place while the table runs.
    std::deque<std::string> texts;
    const auto keep = [&](std::string text) { return texts.emplace_back(std::move(text)).c_str(); };
    std::vector<BehaviourCase> cases;
    for (const Place& place : places) {
        for (const RowKind& kind : kinds) {
            const std::string typed = std::string(place.open) + kind.typed + "<Ctrl-Home>";
            cases.push_back({keep(fmt::format("End on {} in {}", kind.name, place.name)), "", keep(typed + "<End>X"),
                             kind.after_end, {}, {}});
            cases.push_back({keep(fmt::format("Ctrl-End on {} in {}", kind.name, place.name)), "",
                             keep(typed + "<Right><Ctrl-End>"), kind.after_delete, {}, {}});
        }
    }
    run_behaviour_table(cases, sized(40, 12));
}

}  // namespace
}  // namespace vt::test
