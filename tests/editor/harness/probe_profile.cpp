/*
 * Plays the terminal's side of the start-up probes: bytes the editor wrote go in, and the replies
 * a terminal of the chosen profile would give come out. Each call to answer() strips the tmux
 * wrapping, appends the result to pending_ and takes known queries out of it until none is left.
 * What remains stays for the next call, and the count of cursor reports also lasts as long as the
 * responder, so one responder belongs to one session and must see its output in order.
 */
#include "editor/harness/probe_profile.hpp"

#include <fmt/format.h>

#include "editor/harness/control_strings.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt::test {

namespace {

// The queries inside the bytes, tmux passthrough strings unwrapped.
std::string unwrapped(std::string_view bytes) {
    // Text outside a wrapper is copied as it stands, and each wrapper is replaced by its content
    // at the same place, so the queries keep their order.
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t start = bytes.find("\x1bPtmux;", i);
        if (start == std::string_view::npos) {
            out.append(bytes.substr(i));
            break;
        }
        out.append(bytes.substr(i, start - i));
        const std::size_t end = dcs_end(bytes, start);
        out += tmux_unwrap(bytes.substr(start, end - start));
        i = end;
    }
    return out;
}

}  // namespace

std::string ProbeResponder::cursor_report() {
    ++cursor_reports_;
    // For Osc66 the column cycles with the count: reports 1, 2 and 3 give 1, 3 and 5, and the
    // fourth starts again at 1. The other profiles stay at column 1.
    const int column = profile_ == ProbeProfile::Osc66 ? 1 + 2 * ((cursor_reports_ - 1) % 3) : 1;
    return fmt::format("\x1b[?1;{}R", column);
}

std::string ProbeResponder::answer(std::string_view written) {
    // Half a query left by the last write is completed here. The longest query is 43 bytes, so the
    // 64 bytes kept at the end are enough for any unfinished one.
    pending_ += unwrapped(written);
    std::string replies;
    const auto take = [&](std::string_view query) {
        const std::size_t at = pending_.find(query);
        if (at == std::string::npos) return false;
        pending_.erase(at, query.size());
        return true;
    };
    // In the order a terminal meets them.
    bool found = true;
    while (found) {
        found = false;
        std::size_t first = std::string::npos;
        std::string_view which;
        for (std::string_view query :
             {std::string_view("\x1b[?6n"), std::string_view("\x1b_Gi=1464860673,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"),
              std::string_view("\x1b[?u"), std::string_view("\x1b[c"), std::string_view("\x1b[16t"),
              std::string_view("\x1b[14t"),
              std::string_view("\x1b[?5522$p")}) {
            const std::size_t at = pending_.find(query);
            // A query that is absent gives npos, which is never less than first, so only queries
            // really present compete for the earliest place.
            if (at < first) {
                first = at;
                which = query;
            }
        }
        if (first == std::string::npos) break;
        // The query is removed even when the profile gives no reply; otherwise the loop would find
        // it again forever.
        found = take(which);
        if (which == "\x1b[?6n") {
            if (profile_ == ProbeProfile::Osc66 || profile_ == ProbeProfile::Kitty) replies += cursor_report();
        } else if (which.starts_with("\x1b_G")) {
            if (profile_ == ProbeProfile::Kitty) replies += "\x1b_Gi=1464860673;OK\x1b\\";
        } else if (which == "\x1b[?u") {
            if (profile_ == ProbeProfile::Kitty) replies += "\x1b[?0u";
        } else if (which == "\x1b[c") {
            if (profile_ == ProbeProfile::Tmux) replies += "\x1b[?1;2c";
            if (profile_ == ProbeProfile::Kitty) replies += "\x1b[?62;22c";
            if (profile_ == ProbeProfile::Sixel) replies += "\x1b[?63;1;4c";
        } else if (which == "\x1b[16t") {
            if (profile_ == ProbeProfile::Kitty) {
                // Height comes before width: cells of 9 by 18 pixels give "6;18;9".
                replies += fmt::format("\x1b[6;{};{}t", geometry_.cell_height, geometry_.cell_width);
            }
        } else if (which == "\x1b[14t") {
            if (profile_ == ProbeProfile::Kitty) {
                // The window in pixels is cells times cell size: 24 rows of 18 and 80 columns of 9
                // give "4;432;720".
                replies += fmt::format("\x1b[4;{};{}t", geometry_.cell_height * geometry_.rows,
                                       geometry_.cell_width * geometry_.columns);
            }
        } else if (which == "\x1b[?5522$p") {
            if (profile_ == ProbeProfile::Kitty) replies += "\x1b[?5522;1$y";
        }
    }
    // Keep only a tail that could still become a query.
    if (pending_.size() > 64) pending_.erase(0, pending_.size() - 64);
    return replies;
}

}  // namespace vt::test
