// The release program inside a memory group of its own (a container's
// memory cap: version 2's memory.max or version 1's memory.limit_in_bytes),
// which this bench makes below its own group and removes:
//  1. `inspect` of a code-heavy document that does not fit: the exit status,
//     the lines on standard error (one is the goal, not a kill: 137);
//  2. the editor on a small document, pasted into until memory runs out:
//     how it ended, its message, the recovery snapshot it names (there, its
//     size, how much of the pasted text it holds), and the next start on the
//     document (outside the group) offering it and recovering it;
//  3. the same with Ctrl-S after every few pastes: each save's outcome until
//     one fails, whether the session goes on after "Save failed", and how
//     leaving without saving then ends.
// A machine where no memory group can be made is said plainly, with exit
// status 1.
//
// Run with --help for the options. Not a test: it judges nothing.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "../support/bench_options.hpp"
#include "../support/editor_pty.hpp"
#include "../support/generated_documents.hpp"
#include "../support/run_child.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "support/control_groups.hpp"

namespace {

namespace fs = std::filesystem;
using vt::bench::Clock;
using vt::bench::EditorPty;
using vt::bench::take_value;
using vt::test::TestMemoryGroup;

constexpr const char* kHelp = R"(usage: bench_memory_cap_session [options]

Runs velloc-tessaron (release build) in a memory group this bench makes:
inspect of a document that does not fit, the editor pasted into until memory
runs out, and Ctrl-S near the cap; prints how each ended.

  --cap-mib=N       the group's limit (default 300)
  --codes-mib=N     the code-heavy document inspected (default 40)
  --paste-kib=N     the text of each paste (default 1024)
  --max-pastes=N    pastes at most in each session (default 600)
  --save-every=N    Ctrl-S after every N pastes in the third session (default 10)
  --program=PATH    the program (default: the build's own)
)";

struct Options {
    std::uint64_t cap_mib = 300;
    double codes_mib = 40;
    std::size_t paste_kib = 1024;
    int max_pastes = 600;
    int save_every = 10;
    std::string program;
};

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// Each pasted line, so that the snapshot's share of the paste can be counted.
constexpr std::string_view kPastedLine = "pasted text that fills the memory group ";
constexpr auto kQuiet = std::chrono::milliseconds(300);
constexpr auto kStepLimit = std::chrono::seconds(120);

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t count_of(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

// A paste of about `kib` KiB as a terminal sends it: lines of 1 KiB.
std::string bracketed_paste(std::size_t kib) {
    std::string line;
    while (line.size() < 1023) line += kPastedLine;
    line.resize(1023);
    line += '\r';
    std::string paste = "\x1b[200~";
    paste.reserve(kib * 1024 + 16);
    for (std::size_t i = 0; i < kib; ++i) paste += line;
    return paste + "\x1b[201~";
}

// What the editor wrote after putting the screen back: its last message.
std::string message_after_screen(const std::string& output) {
    std::size_t at = output.rfind("\x1b[?1049l");
    std::string text = output.substr(at == std::string::npos ? 0 : at + 8);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.erase(0, 1);
    return text;
}

std::string group_usage(const TestMemoryGroup& group) {
    const auto usage = group.usage();
    return usage ? std::to_string(*usage / kMiB) + " MiB" : std::string("?");
}

// The snapshot a message names, with what it holds; the path, if any.
std::optional<fs::path> report_snapshot(const std::string& message, std::size_t pasted_kib) {
    constexpr std::string_view kWhere = "in the recovery snapshot ";
    const std::size_t at = message.find(kWhere);
    if (at == std::string::npos) {
        std::printf("  no snapshot named\n");
        return std::nullopt;
    }
    const fs::path path = message.substr(at + kWhere.size());
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        std::printf("  snapshot %s: MISSING\n", path.c_str());
        return std::nullopt;
    }
    const std::string bytes = read_all(path);
    std::printf("  snapshot %s: %.1f MiB, holds %zu of the %zu pasted lines\n", path.c_str(),
                static_cast<double>(bytes.size()) / kMiB, count_of(bytes, kPastedLine) / 25, pasted_kib);
    return path;
}

// The editor on `document` in the group, once it has shown a screen with
// `showing` (any screen when empty); whether it did.
bool start_editor(std::unique_ptr<EditorPty>& pty, const Options& options, const TestMemoryGroup* group,
                  const fs::path& document, const fs::path& home, std::string_view showing = {}) {
    vt::bench::PtySettings settings{options.program};
    if (group) settings.in_child = [group] { (void)group->enter(); };
    pty = std::make_unique<EditorPty>(settings, document, home);
    return pty->wait_frame(pty->started(), kQuiet, kStepLimit, showing).first_frame.has_value();
}

// Pastes until the editor ends or `stop` (asked after each paste) says so;
// gives the pastes sent.
template <class Stop>
int paste_until(EditorPty& pty, const Options& options, const TestMemoryGroup& group, Stop stop) {
    const std::string paste = bracketed_paste(options.paste_kib);
    int pastes = 0;
    while (pastes < options.max_pastes && !pty.ended()) {
        pty.send(paste);
        ++pastes;
        (void)pty.wait_frame(Clock::now(), kQuiet, kStepLimit);
        // What the status line said of the snapshots meanwhile.
        for (const std::string_view said : {"Memory is low", "Recovery snapshot failed", "Cannot start"}) {
            if (pty.frame_showed(said, true)) {
                std::printf("  paste %d: \"%.*s\" on the status line\n", pastes, static_cast<int>(said.size()),
                            said.data());
            }
        }
        if (pastes % 20 == 0) std::printf("  paste %d, group usage %s\n", pastes, group_usage(group).c_str());
        std::fflush(stdout);
        if (pty.ended() || stop(pastes)) break;
    }
    return pastes;
}

// The end of a session: its exit status and message.
std::string report_end(EditorPty& pty, int pastes, const TestMemoryGroup& group) {
    const std::optional<int> status = pty.wait_exit(kStepLimit);
    const std::string message = message_after_screen(pty.output_tail());
    if (status) {
        std::printf("  after %d pastes: exit %d; message: %s\n", pastes, *status, message.c_str());
    } else {
        std::printf("  after %d pastes: still running after %lld s\n", pastes,
                    static_cast<long long>(kStepLimit.count()));
    }
    std::printf("  kernel kills in the group: %llu\n", static_cast<unsigned long long>(group.kills()));
    return message;
}

void inspect_that_does_not_fit(const Options& options, const TestMemoryGroup& group, const fs::path& folder) {
    const fs::path codes = folder / "codes.wp";
    const vt::Bytes bytes = vt::bench::code_heavy_file(static_cast<std::size_t>(options.codes_mib * kMiB));
    vt::bench::write_file(codes, bytes.data(), bytes.size());
    std::printf("== inspect of a %.0f MiB code-heavy document\n", options.codes_mib);
    const vt::bench::LimitedRun run = vt::bench::run_limited({options.program, "inspect", codes.string()}, 0, folder,
                                                             [&group] { (void)group.enter(); });
    const std::string errors = read_all(folder / "stderr.txt");
    std::printf("  exit %d, %zu line(s) on standard error, %.2f s\n  %s\n", run.status, count_of(errors, "\n"),
                run.wall_s, run.last_line.c_str());
    std::printf("  kernel kills in the group: %llu\n", static_cast<unsigned long long>(group.kills()));
}

void pasted_full(const Options& options, const TestMemoryGroup& group, const vt::bench::SessionFolder& session) {
    std::printf("== the editor pasted into until memory runs out (%zu KiB a paste)\n", options.paste_kib);
    const fs::path document = session.folder / "paste.wp";
    const vt::ByteView blank = vt::blank_ru51_bytes();
    vt::bench::write_file(document, blank.data(), blank.size());
    std::unique_ptr<EditorPty> pty;
    (void)start_editor(pty, options, &group, document, session.home);
    const int pastes = paste_until(*pty, options, group, [](int) { return false; });
    const std::string message = report_end(*pty, pastes, group);
    pty.reset();
    if (!report_snapshot(message, static_cast<std::size_t>(pastes) * options.paste_kib)) return;

    std::printf("  the next start, outside the group:\n");
    std::unique_ptr<EditorPty> next;
    const bool offered = start_editor(next, options, nullptr, document, session.home, "Recovery snapshot found");
    std::printf("  snapshot offered: %s\n", offered ? "yes" : "NO");
    if (!offered) return;
    next->send("r");
    const bool recovered = next->wait_frame(Clock::now(), kQuiet, kStepLimit, "Recovered").first_frame.has_value();
    std::printf("  R: %s\n", recovered ? "recovered" : "NOT recovered");
}

void saved_near_the_cap(const Options& options, const TestMemoryGroup& group, const vt::bench::SessionFolder& session) {
    std::printf("== Ctrl-S after every %d pastes\n", options.save_every);
    const fs::path document = session.folder / "save.wp";
    const vt::ByteView blank = vt::blank_ru51_bytes();
    vt::bench::write_file(document, blank.data(), blank.size());
    std::unique_ptr<EditorPty> pty;
    (void)start_editor(pty, options, &group, document, session.home);
    bool failed = false;
    const int pastes = paste_until(*pty, options, group, [&](int sent) {
        if (sent % options.save_every != 0) return false;
        pty->send("\x13");
        const bool shown = pty->wait_frame(Clock::now(), kQuiet, kStepLimit, "Save").first_frame.has_value();
        failed = shown && pty->frame_showed("Save failed");
        std::printf("  paste %d, Ctrl-S: %s\n", sent, !shown ? "no answer" : failed ? "Save failed" : "Saved");
        return failed;
    });
    if (failed && !pty->ended()) {
        pty->send("still here");
        const bool drawn = pty->wait_frame(Clock::now(), kQuiet, kStepLimit).first_frame.has_value();
        std::printf("  after Save failed, typing: session %s\n", drawn && !pty->ended() ? "goes on" : "ENDED");
        pty->send("\x1b[18~");
        (void)pty->wait_frame(Clock::now(), kQuiet, kStepLimit, "Save changes?");
        pty->send("n");
        std::printf("  F7, N (leave without saving):\n");
    }
    const std::string message = report_end(*pty, pastes, group);
    (void)report_snapshot(message, static_cast<std::size_t>(pastes) * options.paste_kib);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    options.program = vt::bench::program_path();
    const bool read = vt::bench::read_arguments(argc, argv, kHelp, [&](std::string_view arg) {
        std::string value;
        if (take_value(arg, "--cap-mib", value)) {
            options.cap_mib = std::strtoull(value.c_str(), nullptr, 10);
        } else if (take_value(arg, "--codes-mib", value)) {
            options.codes_mib = std::strtod(value.c_str(), nullptr);
        } else if (take_value(arg, "--paste-kib", value)) {
            options.paste_kib = std::strtoull(value.c_str(), nullptr, 10);
        } else if (take_value(arg, "--max-pastes", value)) {
            options.max_pastes = std::atoi(value.c_str());
        } else if (take_value(arg, "--save-every", value)) {
            options.save_every = std::max(1, std::atoi(value.c_str()));
        } else if (take_value(arg, "--program", value)) {
            options.program = value;
        } else {
            return false;
        }
        return true;
    });
    if (!read || options.cap_mib == 0 || options.paste_kib == 0) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    std::string why_not;
    auto group = TestMemoryGroup::make(options.cap_mib * kMiB, why_not);
    if (!group) {
        std::fprintf(stderr, "bench_memory_cap_session: cannot make a memory group: %s\n", why_not.c_str());
        return 1;
    }
    const auto session = vt::bench::start_session(options.program, "vt-memory-cap");
    if (!session) return 1;
    std::printf("program %s, memory group %s (cgroup v%d), limit %llu MiB\n\n", options.program.c_str(),
                group->folder().c_str(), group->version2() ? 2 : 1, static_cast<unsigned long long>(options.cap_mib));
    inspect_that_does_not_fit(options, *group, session->folder);
    pasted_full(options, *group, *session);
    saved_near_the_cap(options, *group, *session);
    std::error_code ignored;
    fs::remove_all(session->folder, ignored);
    return 0;
}
