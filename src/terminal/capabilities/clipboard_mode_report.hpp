// The answer to "\x1b[?5522$p": whether the terminal knows the clipboard
// mode 5522.
#pragma once

#include <optional>
#include <string_view>

namespace vt {

// "\x1b[?5522;" digit "$y", exactly 11 bytes: 1, 2 and 3 (set, reset,
// permanently set) give true, 0 (unknown) and 4 (permanently reset) false.
std::optional<bool> parse_clipboard_mode_report(std::string_view sequence);

}  // namespace vt
