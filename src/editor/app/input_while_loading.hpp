// The main thread's wait while the document loads (watched_load.hpp). The
// terminal is the editor's already (raw mode, nothing echoed), with its
// interrupt, quit and suspend keys still sending their signals as before.
// A load that takes kLoadingShownAfter or longer gets a frame saying what is
// loading (redrawn when the window's size changes), and from then on the
// terminal is read as its bytes come, each read kept with the instant it
// came: the event loop parses them first (held_read.hpp), so that keys typed
// meanwhile act in order, each as the key it was (Esc, then F7 a moment
// later, is Esc and F7, not Alt-F7, as it would be were they read together
// once the load is done). At most kHeldInputLimit bytes are kept; the rest
// waits in the terminal for the loop. A read that finds the end of input or
// fails ends the reading: the loop meets it again and ends there.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "editor/app/editor_platform.hpp"
#include "terminal/input/held_read.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {

inline constexpr std::chrono::milliseconds kLoadingShownAfter{50};
inline constexpr std::size_t kHeldInputLimit = kPendingLimit;

class InputWhileLoading {
  public:
    // `name`: what is loading, as the frame names it.
    InputWhileLoading(EditorPlatform& platform, const Theme& theme, std::string name);
    InputWhileLoading(const InputWhileLoading&) = delete;
    InputWhileLoading& operator=(const InputWhileLoading&) = delete;

    // Sleeps until the loop is woken, input comes or the frame is due; keeps
    // what came.
    void wait();
    // Closes the input once the load is over and gives the reads kept.
    std::vector<HeldRead> finish();

  private:
    void show();
    void read_once();

    EditorPlatform& platform_;
    const Theme& theme_;
    std::string name_;
    InputInstant started_;
    bool shown_ = false;
    GridSize drawn_;
    bool opened_ = false;
    bool reading_ = false;
    std::size_t kept_bytes_ = 0;
    std::vector<HeldRead> reads_;
};

}  // namespace vt
