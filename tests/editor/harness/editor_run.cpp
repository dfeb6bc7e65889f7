/*
 * Builds the editor's start state around a fake terminal, queues keys there as separate reads, and
 * runs the real event loop on them. State and output last across runs, so a test can call keys and
 * run in turn; the screen is worked out from the whole output only when asked for. The table
 * runner makes a fresh editor for each case.
 */
#include "editor/harness/editor_run.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "editor/app/event_loop.hpp"
#include "editor/app/run_editor.hpp"
#include "editor/app/startup_probes.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/files/load_editor_document.hpp"
#include "editor/harness/fixture_notation.hpp"
#include "editor/harness/key_bytes.hpp"
#include "editor/harness/output_checker.hpp"
#include "terminal/theme/theme.hpp"

namespace vt::test {

namespace {

EditOptions options_of(const RunSettings& settings) {
    EditOptions options;
    options.theme = theme_preset(settings.theme).value_or(Theme{});
    options.file = settings.path;
    options.graphics = settings.graphics;
    options.text_sizing = settings.text_sizing;
    return options;
}

LoadedDocument document_of(std::string_view fixture, const RunSettings& settings) {
    if (settings.load_file && settings.path) {
        auto loaded = load_editor_document(std::filesystem::path(*settings.path));
        if (!loaded) ADD_FAILURE() << loaded.error().message();
        return loaded ? std::move(*loaded) : LoadedDocument{};
    }
    auto blank = blank_editor_document();
    LoadedDocument loaded = blank ? std::move(*blank) : LoadedDocument{};
    // Only the elements come from the fixture; the rest stays as in a blank document.
    loaded.document.elements = parse_fixture(fixture).document.elements;
    return loaded;
}

bool row_matches(const std::string& actual, const std::string& expected) {
    // "Page 1*" matches "Page 12", and "*" alone matches any row; without a star the row must be
    // equal, trailing blanks included.
    if (expected.ends_with('*')) return actual.starts_with(expected.substr(0, expected.size() - 1));
    return actual == expected;
}

}  // namespace

// The members are built in the order of their declaration: the terminal keeps a reference to the
// clock, and the settings are moved only after the terminal has read the profile and grid from
// them.
EditorRun::EditorRun(std::string_view fixture, RunSettings settings)
    : terminal_(clock_, settings.profile, settings.grid),
      platform_{terminal_, clock_, signals_, false},
      settings_(std::move(settings)) {
    terminal_.set_window_pixels(settings_.window_pixels);
    state_ = initial_editor_state(options_of(settings_), document_of(fixture, settings_), platform_, settings_.grid);
    if (!settings_.load_file) {
        const Fixture marks = parse_fixture(fixture);
        state_.cursor = marks.cursor;
        state_.block_anchor = marks.anchor;
    }
    state_.whole_document_paths = settings_.whole_document;
    if (!settings_.path) {
        // An untitled document's snapshots go to a folder of this run's own,
        // never into the folder the tests run in.
        char folder[] = "/tmp/vt-editor-run-XXXXXX";
        // mkdtemp writes the folder's name over the X's, so the array must be writable. On failure
        // folder_ stays empty and the destructor removes nothing.
        if (::mkdtemp(folder) != nullptr) {
            folder_ = folder;
            state_.recovery_file = folder_ / state_.recovery_file.filename();
        }
    }
}

EditorRun::~EditorRun() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

EditorRun& EditorRun::keys(std::string_view notation) {
    terminal_.type_all(key_chunks(notation));
    return *this;
}

EditorResult<void> EditorRun::run(std::vector<HeldRead> typed) {
    // New output makes the kept screen out of date, so a reference from model() does not outlive
    // this call.
    model_.reset();
    return event_loop(state_, platform_, std::move(typed));
}

const ScreenModel& EditorRun::model() const {
    if (!model_) {
        model_ = std::make_unique<ScreenModel>(settings_.grid.columns, settings_.grid.rows);
        model_->feed(terminal_.output());
    }
    return *model_;
}

std::vector<std::string> EditorRun::screen() const { return model().rows(); }

std::string EditorRun::document() const {
    return fixture_text(open_document(state_), state_.cursor, state_.block_anchor);
}

void run_behaviour_table(const std::vector<BehaviourCase>& cases, const RunSettings& settings) {
    for (const BehaviourCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run(c.fixture, settings);
        run.keys(c.keys);
        const auto result = run.run();
        // Success is accepted only when the editor has quit; input that merely runs out has to
        // come back as an error.
        EXPECT_FALSE(result.has_value() && !run.state().quit) << "the run should end with the input";
        if (c.document) {
            EXPECT_EQ(run.document(), *c.document);
        }
        if (c.status) {
            EXPECT_EQ(run.state().status, *c.status);
        }
        if (c.screen) {
            const auto rows = run.screen();
            // Guards rows[r] below; a failure here also leaves out the cases that follow.
            ASSERT_LE(c.screen->size(), rows.size());
            for (std::size_t r = 0; r < c.screen->size(); ++r) {
                EXPECT_TRUE(row_matches(rows[r], (*c.screen)[r]))
                    << "row " << r << ": \"" << rows[r] << "\", expected \"" << (*c.screen)[r] << "\"";
            }
        }
        EXPECT_EQ(output_problems(run.terminal().output()), std::vector<std::string>{});
    }
}

}  // namespace vt::test
