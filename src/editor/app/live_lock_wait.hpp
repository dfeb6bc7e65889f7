// While a save waits for another program's lock on the document, the editor
// stays live: each time the save asks, the frame (with the save's waiting
// status) is drawn and the terminal read. F1 or Esc gives the wait up; any
// other input waits for the save's end and is handled after it, in order.
#pragma once

#include <string>
#include <vector>

#include "editor/app/editor_platform.hpp"
#include "terminal/input/input_device.hpp"
#include "terminal/input/input_parser.hpp"
#include "terminal/input/terminal_input.hpp"

namespace vt {

struct EditorState;

class LiveLockWait {
  public:
    // Becomes the state's lock_wait for as long as it lives.
    LiveLockWait(EditorState& state, EditorPlatform& platform, InputParser& parser, InputDevice& device);
    ~LiveLockWait();
    LiveLockWait(const LiveLockWait&) = delete;
    LiveLockWait& operator=(const LiveLockWait&) = delete;

    // The input read while a save waited, for the loop to handle now.
    std::vector<TerminalInput> take_held();

  private:
    bool keep_waiting();

    EditorState& state_;
    EditorPlatform& platform_;
    InputParser& parser_;
    InputDevice& device_;
    std::vector<TerminalInput> held_;
    std::string drawn_status_;
};

}  // namespace vt
