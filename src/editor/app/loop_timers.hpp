// When the event loop next has timed work, so that it sleeps until then
// unless input comes or a worker wakes it: the awaited replies' deadlines
// (the OSC 52 paste, the graphics, OSC 66 and keyboard probes, a clipboard or
// drop transfer, kitty payloads while the backend is kitty) and the recovery
// snapshot while there is something to snapshot. The input parser's own
// timers (the lone Escape) are the input reader's business. Work done in
// slices between frames (pages not assigned yet) keeps the loop from
// sleeping at all.
#pragma once

#include <chrono>
#include <optional>

#include "terminal/input/input_parser.hpp"

namespace vt {

struct EditorState;

inline constexpr std::chrono::seconds kSnapshotInterval{30};

// The earliest of these instants; none when the loop has nothing timed and
// may sleep until input comes.
std::optional<InputInstant> next_loop_timer(const EditorState& state);

}  // namespace vt
