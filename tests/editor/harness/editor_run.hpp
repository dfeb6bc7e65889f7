// An editor under test: a fake terminal, clock and signals around the real
// event loop, started on a document in the fixture notation or from a file,
// fed keys in the key notation. After the input ends (the loop then stops
// with "terminal disconnected"), the state, the screen and every byte
// written can be examined.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/app/editor_platform.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/harness/fake_terminal.hpp"
#include "editor/harness/screen_model.hpp"
#include "editor/model/editor_error.hpp"
#include "editor/options/edit_options.hpp"
#include "terminal/input/held_read.hpp"

namespace vt::test {

struct RunSettings {
    GridSize grid{80, 24};
    ProbeProfile profile = ProbeProfile::Silent;
    // Without probing by default, so that no status of a probe interferes.
    GraphicsMode graphics = GraphicsMode::None;
    TextSizingMode text_sizing = TextSizingMode::Off;
    std::optional<WindowPixels> window_pixels;
    std::string theme = "amber";
    // A path given to the editor (the document is still the fixture's,
    // unless `load_file` is set).
    std::optional<std::string> path;
    bool load_file = false;
    // The whole-document reference paths.
    bool whole_document = false;
};

// The default settings on a terminal of another size.
inline RunSettings sized(std::uint16_t columns, std::uint16_t rows) {
    RunSettings settings;
    settings.grid = {columns, rows};
    return settings;
}

class EditorRun {
  public:
    // Builds the state as the editor's start does, on the fixture's document
    // (cursor and anchor from its marks).
    EditorRun(std::string_view fixture, RunSettings settings = {});
    ~EditorRun();
    EditorRun(const EditorRun&) = delete;
    EditorRun& operator=(const EditorRun&) = delete;

    FakeTerminal& terminal() { return terminal_; }
    const FakeTerminal& terminal() const { return terminal_; }
    FakeClock& clock() { return clock_; }
    FakeSignals& signals() { return signals_; }
    EditorState& state() { return state_; }
    const EditorState& state() const { return state_; }
    EditorPlatform& platform() { return platform_; }

    // Queues keys, one read per key.
    EditorRun& keys(std::string_view notation);
    // Runs the event loop until the input ends; gives its result. `typed`:
    // the reads kept while the document loaded.
    EditorResult<void> run(std::vector<HeldRead> typed = {});

    // The screen the written bytes make.
    std::vector<std::string> screen() const;
    const ScreenModel& model() const;
    // The document in the fixture notation with the cursor and anchor marks.
    std::string document() const;

  private:
    FakeClock clock_;
    FakeTerminal terminal_;
    FakeSignals signals_;
    EditorPlatform platform_;
    EditorState state_;
    RunSettings settings_;
    mutable std::unique_ptr<ScreenModel> model_;
    std::filesystem::path folder_;
};

// One row of a behaviour table: a document, keys, and what must hold after.
struct BehaviourCase {
    const char* name;
    const char* fixture;
    const char* keys;
    // The document with marks; the status; the screen's rows (a prefix, each
    // compared exactly, "*" at the end of a row matching any rest).
    std::optional<std::string> document;
    std::optional<std::string> status;
    std::optional<std::vector<std::string>> screen;
};

// Runs every case with the settings, checking what each names, and that the
// output holds only the editor's own sequences.
void run_behaviour_table(const std::vector<BehaviourCase>& cases, const RunSettings& settings = {});

}  // namespace vt::test
