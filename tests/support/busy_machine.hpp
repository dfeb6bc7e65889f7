// What the tests give the programs and threads they wait for, so that a
// machine busy with other work slows them down but never fails them.
#pragma once

#include <chrono>

namespace vt::test {

// The limit given to an external program (the Aspell stand-in, lualatex,
// pdfinfo, pdftoppm) in a test that is not about that limit. The program's
// own limits are tested apart, each once, with a stand-in that overruns it.
inline constexpr std::chrono::seconds kBusyMachineLimit{300};

// How long a test waits for an event (a reply, a file, a child's end)
// before it gives up. A passing test never waits it out.
inline constexpr std::chrono::seconds kEventWait{300};

// The most a step said to be prompt (a cancel, a drop) may take: far below
// the limit it cuts short, far above what it takes on an idle machine.
inline constexpr std::chrono::seconds kPromptly{15};

}  // namespace vt::test
