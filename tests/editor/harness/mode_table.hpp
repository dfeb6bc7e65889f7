// Behaviour tables that also check the mode a run ends in: rows of
// (fixture, keys, document, status, mode), checked like `run_behaviour_table`
// (the output must hold only the editor's own sequences).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/harness/editor_run.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt::test {

struct ModeCase {
    const char* name;
    const char* fixture;
    const char* keys;
    std::optional<std::string> document;
    std::optional<std::string> status;
    std::optional<EditorMode> mode;
    // Whether a note, header or footer is still open at the end.
    std::optional<bool> subdocument_open = std::nullopt;
};

void run_mode_table(const std::vector<ModeCase>& cases, const RunSettings& settings = {});

}  // namespace vt::test
