// The whole interactive editor from the command line's point of view: put
// the terminal into the editor's modes, load the document (reading the keys
// typed meanwhile), build the state, run the event loop, and on every way
// out put the terminal back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "editor/app/editor_platform.hpp"
#include "editor/model/editor_error.hpp"
#include "editor/options/edit_options.hpp"
#include "export/open/loaded_document.hpp"
#include "terminal/input/held_read.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kMarkdownStatus =
    "Markdown (lossy interchange); save as .wp to keep native formatting";
inline constexpr std::string_view kWaitingForPixelsStatus = "Waiting for terminal pixel geometry";
inline constexpr std::string_view kReadyStatus = "Ready";

inline constexpr std::string_view kOutOfMemoryEnd = "not enough memory to go on editing";

// Memory running out while the editor runs (std::bad_alloc out of the loop)
// ends the run like a terminal failure: the address space set aside for it
// (grown with the document, snapshot_reserve.hpp), a snapshot still being
// written on its thread, the undo history and the layouts are let go, the
// recovery snapshot is written and the terminal put back; the error is
// out_of_memory_end's.
EditorResult<void> run_editor(EditOptions options, EditorPlatform& platform);

// kOutOfMemoryEnd and where the unsaved work is: "; the unsaved work is in
// the recovery snapshot {path}", "; the document had no unsaved changes",
// or "; no recovery snapshot could be written: {status}".
std::string out_of_memory_end(const EditorState& state);

// The event loop, with memory running out in it turned into that error;
// `typed`: the reads kept while the document loaded.
EditorResult<void> run_loop_out_of_memory_safe(EditorState& state, EditorPlatform& platform,
                                               std::vector<HeldRead> typed = {});

// After the loop: every kitty image the run may have left (the cached
// object and glyph images and those placed, each id once) is deleted and
// the rows of escape-byte images are erased, errors ignored, then flushed.
void remove_run_images(EditorState& state, TerminalPort& port);

// The state a run starts with, once the document is loaded and the terminal
// set up: sizes, status, recovery files, the file's bytes, the probe
// settings. Reads the terminal's sizes through the port. `unopened` is why
// the document could not be opened when it is held blank for the question
// about an interrupted save (recovery_offer.hpp).
EditorState initial_editor_state(EditOptions options, LoadedDocument document, EditorPlatform& platform,
                                 GridSize first_grid, std::string unopened = {});

}  // namespace vt
