#include "editor/app/live_lock_wait.hpp"

#include <utility>

#include "editor/core/editor_state.hpp"
#include "editor/keymap/key_tests.hpp"
#include "editor/view/render_frame.hpp"

namespace vt {

LiveLockWait::LiveLockWait(EditorState& state, EditorPlatform& platform, InputParser& parser, InputDevice& device)
    : state_(state), platform_(platform), parser_(parser), device_(device) {
    state_.lock_wait = [this] { return keep_waiting(); };
}

LiveLockWait::~LiveLockWait() { state_.lock_wait = nullptr; }

std::vector<TerminalInput> LiveLockWait::take_held() {
    // The next wait draws its status again.
    drawn_status_.clear();
    return std::exchange(held_, {});
}

bool LiveLockWait::keep_waiting() {
    // A signal ends the wait; the loop then ends the run as it would.
    if (platform_.signals.pending()) return false;
    // Drawn when the status changed (the save's waiting status first): the
    // rest of the screen waits as it is.
    if (state_.status != drawn_status_) {
        drawn_status_ = state_.status;
        if (auto frame = render_frame(state_)) {
            if (!frame->send(platform_.port) || !platform_.port.flush()) return false;
        }
    }
    auto items = read_terminal_input(parser_, device_);
    if (!items) return false;
    bool give_up = false;
    for (TerminalInput& item : *items) {
        const auto* key = std::get_if<KeyEvent>(&item);
        if (!give_up && key && key->kind != KeyEventKind::Release && closes(*key, Closers::EscF1)) {
            give_up = true;
            continue;
        }
        held_.push_back(std::move(item));
    }
    return !give_up;
}

}  // namespace vt
