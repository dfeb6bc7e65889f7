// The modified flag through saves, undo and redo, as a user meets it: keys
// into the running editor, the flag read after them. The flag is clear
// exactly when the document is back in the state last written (or loaded),
// whichever way the save ended; and neither the next save nor quitting waits
// for the read-back check of the previous save.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "editor/files/recovery_snapshot.hpp"
#include "editor/files/saved_file_check.hpp"
#include "editor/harness/editor_run.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

RunSettings named(const std::string& path, bool load = false) {
    RunSettings settings;
    settings.path = path;
    settings.load_file = load;
    return settings;
}

struct Step {
    std::string keys;
    bool modified;
    std::string status_start;  // empty: not checked
};

// Feeds the steps one after the other into one editor, checking the flag
// (and the status, where given) after each.
void walk(EditorRun& run, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        SCOPED_TRACE("after " + step.keys);
        run.keys(step.keys);
        (void)run.run();
        // A snapshot a failed save started reports on its own time: taken
        // here, it never replaces the next step's status.
        wait_for_recovery_snapshot(run.state());
        EXPECT_EQ(run.state().document.document.modified, step.modified);
        if (!step.status_start.empty()) {
            EXPECT_TRUE(run.state().status.starts_with(step.status_start)) << run.state().status;
        }
    }
    wait_for_saved_file_check(run.state());
}

TEST(ModifiedAfterSave, UndoAndRedoAcrossSaves) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases{
        {"undo to the loaded state", {{"x", true, ""}, {"<Ctrl-z>", false, "Undone"}, {"<Ctrl-y>", true, "Redone"}}},
        {"across a save",
         {{"xy<Ctrl-s>", false, "Saved "},
          {"<Ctrl-z>", true, ""},
          {"<Ctrl-z>", true, ""},
          {"<Ctrl-y>", true, ""},
          {"<Ctrl-y>", false, "Redone"}}},
        {"a save after undo",
         {{"xy<Ctrl-s>", false, "Saved "},
          {"<Ctrl-z>", true, ""},
          {"<Ctrl-s>", false, "Saved "},
          {"<Ctrl-y>", true, ""},
          {"<Ctrl-z>", false, ""},
          {"<Ctrl-z>", true, ""}}},
        {"an edit after undo leaves the saved state behind",
         {{"xy<Ctrl-s>", false, "Saved "}, {"<Ctrl-z>z", true, ""}, {"<Ctrl-z>", true, ""}, {"<Ctrl-y>", true, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        EditorRun run("abc[|]", named(dir.file("doc.wp")));
        walk(run, c.steps);
    }
}

TEST(ModifiedAfterSave, AFailedOrRefusedSaveLeavesTheSavedStateAsItWas) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused: the file changed on disk" : "failed: no such folder");
        TempDir dir;
        const std::string path = refused ? dir.file("doc.wp") : dir.file("missing/doc.wp");
        std::optional<EditorRun> holder;
        if (refused) {
            // Written, loaded, then changed by someone else.
            EditorRun first("abc[|]", named(path));
            first.keys("<Ctrl-s>");
            (void)first.run();
            wait_for_saved_file_check(first.state());
            holder.emplace("", named(path, true));
            Bytes theirs = read_file(path);
            theirs.back() ^= 1;
            write_file(path, theirs);
        } else {
            holder.emplace("abc[|]", named(path));
        }
        EditorRun& run = *holder;
        const std::string copy = dir.file("copy.wp");
        walk(run, {{"x<Ctrl-s>", true, "Save failed: "},
                   {"<Ctrl-z>", false, "Undone"},
                   {"<Ctrl-y>", true, "Redone"},
                   {"<Ctrl-s>", true, "Save failed: "},
                   // Under a new name it saves, and that state is the saved one.
                   {"<F10>" + copy + "<Enter>", false, "Saved " + copy},
                   {"<Ctrl-z>", true, ""},
                   {"<Ctrl-y>", false, ""}});
    }
}

TEST(ModifiedAfterSave, SaveAsWp51AndWp60) {
    {
        SCOPED_TRACE("WP 5.1: the document is kept, its state is the saved one");
        TempDir dir;
        const std::string path = dir.file("new.wp");
        EditorRun run("abc[|]");
        walk(run, {{"x<F10>" + path + "<Enter>", false, "Saved " + path + " (WP 5.1)"},
                   {"<Ctrl-z>", true, ""},
                   {"<Ctrl-y>", false, ""},
                   {"y<Ctrl-z>", false, ""}});
    }
    {
        // The document becomes the decoded WP 6.0 file: edits on it undo to
        // the saved state; undoing into the WP 5.1 form from before never
        // finds it saved.
        SCOPED_TRACE("WP 6.0");
        TempDir dir;
        const std::string path = dir.file("new.wpd");
        EditorRun run("abc[|]");
        walk(run, {{"x<F10><F3>" + path + "<Enter>", false, "Saved " + path + " (WP 6.0)"},
                   {"y", true, ""},
                   {"<Ctrl-z>", false, "Undone"},
                   {"<Ctrl-y>", true, "Redone"},
                   {"<Ctrl-z><Ctrl-z>", true, ""},
                   {"<Ctrl-y>", true, ""}});
    }
}

// Runs `f` on a thread of its own; whether it ended within a generous
// bound. When it did not, the checks are let go so that it can end.
bool ends_without_the_check(const std::function<void()>& f) {
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(60)) == std::future_status::ready) return true;
    hold_saved_file_checks(false);
    done.wait();
    return false;
}

// Lets the held checks go and waits (boundedly) for the dropped ones to
// wind down.
void release_checks() {
    hold_saved_file_checks(false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (saved_file_checks_winding_down() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(ModifiedAfterSave, NeitherASecondSaveNorQuittingWaitsForTheCheck) {
    TempDir dir;
    const std::string path = dir.file("doc.wp");
    {
        SCOPED_TRACE("a second save");
        EditorRun run("abc[|]", named(path));
        hold_saved_file_checks(true);
        run.keys("x<Ctrl-s>y<Ctrl-s>");
        EXPECT_TRUE(ends_without_the_check([&] { (void)run.run(); }));
        EXPECT_TRUE(run.state().status.starts_with("Saved ")) << run.state().status;
        EXPECT_FALSE(run.state().document.document.modified);
        // The first save's check is dropped; the second's still runs.
        EXPECT_EQ(saved_file_checks_winding_down(), 1u);
        release_checks();
        wait_for_saved_file_check(run.state());
        EXPECT_EQ(saved_file_checks_winding_down(), 0u);
        EXPECT_FALSE(run.state().document.document.modified);
    }
    {
        SCOPED_TRACE("quitting right after a save");
        EditorRun run("", named(path, true));
        hold_saved_file_checks(true);
        run.keys("z<Ctrl-s><F7>");
        EXPECT_TRUE(ends_without_the_check([&] { EXPECT_TRUE(run.run().has_value()); }));
        EXPECT_TRUE(run.state().quit);
        EXPECT_FALSE(run.state().document.document.modified);
        release_checks();
        EXPECT_EQ(saved_file_checks_winding_down(), 0u);
    }
}

}  // namespace
}  // namespace vt::test
