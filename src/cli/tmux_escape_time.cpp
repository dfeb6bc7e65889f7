/*
 * Asks tmux for its escape-time through a child process with a time limit and turns the outcome
 * into report text. Failures are sorted in order: no completed run, a failing exit status, then
 * output that is not a number. Only a parsed number is compared with the short bound.
 */
#include "cli/tmux_escape_time.hpp"

#include <fmt/format.h>

#include "base/decimal.hpp"
#include "base/text_display.hpp"
#include "export/process/run_with_limit.hpp"

namespace vt {

std::optional<unsigned> parse_escape_time(std::string_view output) {
    // The plus sign is refused before the number parser sees it: "10\n" gives 10, while "+10\n"
    // and a bare "10" give none.
    if (!output.ends_with('\n') || output.starts_with('+')) return std::nullopt;
    output.remove_suffix(1);
    return parse_unsigned_decimal<unsigned>(output);
}

std::string tmux_escape_time_text() {
    ChildCommand command("tmux");
    command.arg("show-options").arg("-sv").arg("escape-time");
    command.stdout_stream = ChildStream::Pipe;
    command.stderr_stream = ChildStream::Pipe;
    const auto ran = run_with_limit(std::move(command), kTmuxQueryLimit, CancelFlag{});
    if (!ran) {
        if (ran.error().kind == IoErrorKind::TimedOut) {
            return fmt::format("unavailable (tmux did not answer within {} seconds)", kTmuxQueryLimit.count());
        }
        return fmt::format("unavailable (tmux: {})", display_safe(ran.error().message));
    }
    const std::string_view out(reinterpret_cast<const char*>(ran->stdout_tail.data()), ran->stdout_tail.size());
    if (!ran->status.success()) {
        std::string_view err(reinterpret_cast<const char*>(ran->stderr_tail.data()), ran->stderr_tail.size());
        // Keeps the first line; without a line feed, find gives npos and the whole text stays.
        err = err.substr(0, err.find('\n'));
        if (err.empty()) return "unavailable (tmux failed)";
        return fmt::format("unavailable ({})", display_safe(err));
    }
    const auto value = parse_escape_time(out);
    if (!value) return fmt::format("unavailable (tmux answered {})", debug_quote(out));
    // The bound itself counts as short: 50 gives "50 ms", 51 gets the advice.
    if (std::chrono::milliseconds(*value) <= kShortEscapeTime) return fmt::format("{} ms", *value);
    return fmt::format("{} ms; {}", *value, kEscapeTimeAdvice);
}

}  // namespace vt
