/*
 * Plays each case in its own editor run and compares the end state with the expectations the case
 * sets; an empty optional is not checked, but the output check is made for every case.
 */
#include "editor/harness/mode_table.hpp"

#include <gtest/gtest.h>

#include "editor/harness/output_checker.hpp"

namespace vt::test {

void run_mode_table(const std::vector<ModeCase>& cases, const RunSettings& settings) {
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run(c.fixture, settings);
        run.keys(c.keys);
        (void)run.run();
        if (c.document) {
            EXPECT_EQ(run.document(), *c.document);
        }
        if (c.status) {
            EXPECT_EQ(run.state().status, *c.status);
        }
        if (c.mode) {
            EXPECT_EQ(run.state().mode, *c.mode) << editor_mode_name(run.state().mode);
        }
        if (c.subdocument_open) {
            EXPECT_EQ(run.state().subdocument_edit.has_value(), *c.subdocument_open);
        }
        // Comparing with an empty list makes a failure print the problems.
        EXPECT_EQ(output_problems(run.terminal().output()), std::vector<std::string>{});
    }
}

}  // namespace vt::test
