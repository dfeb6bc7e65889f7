// Loading the document while the signals are watched. A large document takes
// long to load; the load runs on a thread of its own while the main thread
// waits for it or for a watched signal (hang-up, terminate, interrupt, quit),
// doing meanwhile what the caller's wait does (the editor reads the keys
// typed, input_while_loading.hpp). A signal ends the run at once with its
// error: nothing has been changed or edited yet, so there is nothing to
// snapshot. The load itself cannot be stopped: it is left running and
// marked abandoned (base/abandoned_work.hpp), and the process ends without
// waiting for it.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "editor/model/editor_error.hpp"
#include "export/open/loaded_document.hpp"
#include "terminal/port/signal_watch.hpp"

namespace vt {

using DocumentLoader = std::function<EditorResult<LoadedDocument>()>;
// One wait of the main thread: it returns once the loop is woken (by the
// load's end or a signal's handler, base/loop_wake.hpp) or sooner. The
// default sleeps until the loop is woken.
using LoadWait = std::function<void()>;

// The loader's result, or the error of the watched signal that came first.
// An exception the loader throws is thrown again here.
EditorResult<LoadedDocument> load_watching_signals(DocumentLoader load, SignalSource& signals, LoadWait wait = {});

// For tests of the above with the real program: RU51_LOAD_DELAY_MS holds the
// load back by that many milliseconds (at most kLoadDelayLimit; anything but
// digits is no delay).
inline constexpr std::string_view kLoadDelayVariable = "RU51_LOAD_DELAY_MS";
inline constexpr std::chrono::milliseconds kLoadDelayLimit{600'000};
void delay_load_for_tests();

}  // namespace vt
