// The editor as a user meets it: whole processes of the release program in a
// pseudo-terminal, on generated documents of several sizes. For each
// document it reports, next to `inspect` of the same file (time and peak
// memory), the editor's time to its first screen, its peak memory then and
// over the session, and for each kind of key the median, 95th percentile and
// maximum time from the key to the end of the frame it causes.
//
// A frame erases every row ("\x1b[2K") and ends by showing or hiding the
// cursor ("\x1b[?25h" / "\x1b[?25l"); the first such end after the key is
// the key's time. After each key the bench waits until the output has been
// quiet for a while, so that the next key starts from rest. The "page" time
// is when the first frame whose status line names its page (no "Pg …")
// ended: it differs from the key's time only while the pages are still being
// worked out.
//
// The answers a terminal gives to the editor's start-up questions (cursor
// reports, device attributes) are given; nothing else is.
//
// Run with --help for the options. Not a test: it judges nothing.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "../support/bench_options.hpp"
#include "../support/editor_pty.hpp"

namespace {

namespace fs = std::filesystem;
using vt::bench::Clock;
using vt::bench::ms_between;
using vt::bench::take_value;
using vt::bench::vm_hwm_kib;
using vt::bench::write_file;

// ---------------------------------------------------------------- options

struct Options {
    std::vector<std::string> sizes = {"5p", "500p", "20m"};
    std::string markdown = "5m";  // empty: none
    int keys = 30;
    int quiet_ms = 30;
    int columns = 100;
    int rows = 30;
    int key_timeout_s = 300;
    int idle_s = 0;
    int pastes = 5;  // of 1 MiB
    fs::path program;
    bool keep = false;
    // Only these kinds of key (none: all), and then no save.
    std::vector<std::string> only;
};

constexpr const char* kHelp = R"(usage: bench_editor_session [options]

Opens generated documents in the editor (release build, whole processes in a
pseudo-terminal) and prints, next to `inspect` of the same file, the time to
the first screen, the peak memory, and p50 / p95 / max milliseconds from each
key to the end of its frame.

Documents: WP 5.1 files of paragraphs with bold words and soft returns, and a
Markdown file opened directly (imported on open).

  --sizes=LIST      WP 5.1 documents, comma separated: Np for N pages (about
                    3,000 bytes a page) or Nm for N MiB (default 5p,500p,20m)
  --large           the full set: 5p,500p,20m,100m and Markdown of 50m
                    (also VT_BENCH_LARGE=1 in the environment)
  --markdown=SIZE   the Markdown document's size (default 5m; 0 for none)
  --keys=N          keys of each kind (default 30; 200 or more for figures
                    worth quoting; also VT_BENCH_KEYS)
  --quiet=MS        output silence that ends a key (default 30)
  --pastes=N        the number of 1 MiB pastes (default 5)
  --idle=S          leave the editor idle S seconds after the keys, before
                    the save, so that the work between frames (pages, the
                    rest of the screen layout) is in the session peak
  --size=COLSxROWS  terminal size (default 100x30)
  --program=PATH    the editor (default: velloc-tessaron of this build)
  --keep            keep the generated documents (their folder is printed)
  --only=LIST       only these kinds of key, comma separated, named as
                    printed (e.g. --only="PgDn,Home Home Down"), right after
                    the first screen; no Ctrl-S then

Keys, in this order: typing (letters and spaces, so lines wrap), Backspace,
Delete, Enter, Ctrl-End (delete to the end of the line, a Down between),
Undo, Redo, cut and paste of a block of 100 lines (Alt-F4, 100 Down,
Ctrl-Del; Shift-Ins), a bracketed paste of 1 MiB of text (a few times,
each undone unmeasured), PgDn, Home Home Down, Down (the status line's
position). Edits happen near the start of the document, where every later
page moves. Before the session, the editor is started twice more and, halfway
through the time `inspect` takes, sent SIGTERM or Ctrl-C: the time to the end
of the process. Then Ctrl-S (the time to the file renamed into place and to
"Saved" on the screen), and quitting the modified document without saving
(F7 N, the time to the end of the process).
)";

std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    options.program = vt::bench::program_path();
    if (const char* large = std::getenv("VT_BENCH_LARGE"); large && std::string_view(large) == "1") {
        options.sizes = {"5p", "500p", "20m", "100m"};
        options.markdown = "50m";
    }
    if (const char* keys = std::getenv("VT_BENCH_KEYS")) options.keys = std::atoi(keys);
    const bool read = vt::bench::read_arguments(argc, argv, kHelp, [&](std::string_view arg) {
        std::string value;
        if (arg == "--large") {
            options.sizes = {"5p", "500p", "20m", "100m"};
            options.markdown = "50m";
        } else if (arg == "--keep") {
            options.keep = true;
        } else if (take_value(arg, "--only", value)) {
            options.only = vt::bench::split_list(value);
        } else if (take_value(arg, "--sizes", value)) {
            options.sizes = vt::bench::split_list(value);
        } else if (take_value(arg, "--markdown", value)) {
            options.markdown = value == "0" ? "" : value;
        } else if (take_value(arg, "--keys", value)) {
            options.keys = std::atoi(value.c_str());
        } else if (take_value(arg, "--quiet", value)) {
            options.quiet_ms = std::atoi(value.c_str());
        } else if (take_value(arg, "--pastes", value)) {
            options.pastes = std::atoi(value.c_str());
        } else if (take_value(arg, "--idle", value)) {
            options.idle_s = std::atoi(value.c_str());
        } else if (take_value(arg, "--size", value)) {
            // A size that does not read is refused below.
            if (std::sscanf(value.c_str(), "%dx%d", &options.columns, &options.rows) != 2) options.columns = 0;
        } else if (take_value(arg, "--program", value)) {
            options.program = value;
        } else {
            return false;
        }
        return true;
    });
    if (!read) return std::nullopt;
    if (options.keys < 1 || options.quiet_ms < 1 || options.columns < 20 || options.rows < 5) return std::nullopt;
    return options;
}

// Bytes of "5p" (pages of about 3,000 bytes) or "20m" (MiB).
std::optional<std::size_t> size_bytes(const std::string& size) {
    if (size.size() < 2) return std::nullopt;
    const std::size_t n = std::strtoull(size.c_str(), nullptr, 10);
    if (n == 0) return std::nullopt;
    if (size.back() == 'p') return n * 3000;
    if (size.back() == 'm') return n << 20;
    return std::nullopt;
}

// -------------------------------------------------------------- documents

// Paragraphs of words: a bold word now and then, a soft return after every
// dozen words, a hard return ending each paragraph of six lines.
vt::Bytes wp_area(std::size_t size) {
    vt::Bytes area;
    area.reserve(size + 4096);
    std::uint32_t seed = 7;
    int word = 0;
    while (area.size() < size) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t length = 2 + (seed >> 16) % 8;
        const bool bold = word % 17 == 16;
        if (bold) area.insert(area.end(), {0xC3, 0x0C, 0xC3});
        for (std::size_t i = 0; i < length; ++i) area.push_back(static_cast<std::uint8_t>('a' + (seed >> i) % 26));
        if (bold) area.insert(area.end(), {0xC4, 0x0C, 0xC4});
        ++word;
        if (word % 72 == 0) {
            area.push_back(0x0A);
        } else if (word % 12 == 0) {
            area.push_back(0x0D);
        } else {
            area.push_back(' ');
        }
    }
    area.push_back(0x0A);
    return area;
}

std::string markdown_text(std::size_t size) {
    std::mt19937 random(5);
    const std::vector<std::string> words = {"the",  "quick", "brown",  "fox",      "jumps",
                                            "over", "lazy",  "Velloc", "Tessaron", "caf\u00e9"};
    const std::vector<std::string> pieces = {"*italic words*", "**bold words**", "`code span`",
                                             "[a link](https://example.org/x)"};
    std::string text;
    text.reserve(size + 4096);
    std::size_t paragraph = 0;
    while (text.size() < size) {
        if (paragraph % 20 == 0) text += "## Section " + std::to_string(paragraph / 20) + "\n\n";
        for (int line = 0; line < 4; ++line) {
            for (int w = 0; w < 12; ++w) {
                text += random() % 10 == 0 ? pieces[random() % pieces.size()] : words[random() % words.size()];
                text += ' ';
            }
            text += '\n';
        }
        text += '\n';
        ++paragraph;
    }
    return text;
}

fs::path make_wp_document(const fs::path& folder, const std::string& size) {
    const fs::path path = folder / ("doc-" + size + ".wp");
    vt::WpFile file = vt::blank_ru51_file();
    if (!vt::set_document_area(file, wp_area(*size_bytes(size)))) {
        std::fprintf(stderr, "cannot build the %s document\n", size.c_str());
        std::exit(1);
    }
    const vt::Bytes bytes = vt::wp_file_bytes(file);
    write_file(path, bytes.data(), bytes.size());
    return path;
}

fs::path make_markdown_document(const fs::path& folder, const std::string& size) {
    const fs::path path = folder / ("doc-" + size + ".md");
    const std::string text = markdown_text(*size_bytes(size));
    write_file(path, text.data(), text.size());
    return path;
}

// ---------------------------------------------------------------- inspect

struct Run {
    double ms = 0;
    long peak_kib = 0;
};

Run run_inspect(const fs::path& program, const fs::path& file) {
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execl(program.c_str(), program.c_str(), "inspect", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    const auto end = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "inspect %s failed with status %d\n", file.c_str(), status);
    }
    return Run{ms_between(start, end), usage.ru_maxrss};
}

// ---------------------------------------------------------- the session

// The editor in a pseudo-terminal, started with the options' program and
// terminal size.
class Session : public vt::bench::EditorPty {
  public:
    Session(const Options& options, const fs::path& file, const fs::path& home)
        : EditorPty(vt::bench::PtySettings{options.program, options.columns, options.rows}, file, home) {}
};

// ---------------------------------------------------------------- figures

struct KeyFigures {
    std::string name;
    std::vector<double> frame_ms;
    std::vector<double> page_ms;
    int missed = 0;  // keys without a frame before the limit
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

struct DocumentFigures {
    std::string name;
    std::uintmax_t bytes = 0;
    Run inspect;
    double first_screen_ms = 0;
    long first_screen_kib = 0;
    long session_peak_kib = 0;
    bool failed = false;
    std::vector<KeyFigures> keys;
    // Ctrl-S: to the file renamed into place, and to "Saved" on the screen;
    // F7 N on a modified document: to the end of the process. Negative when
    // not seen.
    double save_rename_ms = -1;
    double save_shown_ms = -1;
    double quit_ms = -1;
    // SIGTERM and Ctrl-C sent while the document loads (halfway through
    // `inspect`'s time): to the end of the process (negative when it did
    // not end); whether a screen had been drawn first.
    double sigterm_ms = -1;
    double ctrl_c_ms = -1;
    bool drawn_before_signal = false;
};

class KeyRunner {
  public:
    KeyRunner(Session& session, const Options& options) : session_(session), options_(options) {}

    // Sends unmeasured keys and lets their frames pass.
    void move(std::string_view bytes) {
        session_.send(bytes);
        (void)session_.wait_frame(Clock::now(), quiet(), limit());
    }

    // Sends one measured key, to the end of its first frame (of its first
    // frame showing `showing`, when given).
    void measure(KeyFigures& figures, std::string_view bytes, std::string_view showing = {}) {
        const auto sent = Clock::now();
        session_.send(bytes);
        const Session::Outcome outcome = session_.wait_frame(sent, quiet(), limit(), showing);
        if (!outcome.first_frame) {
            ++figures.missed;
            return;
        }
        figures.frame_ms.push_back(ms_between(sent, *outcome.first_frame));
        if (outcome.page_frame) figures.page_ms.push_back(ms_between(sent, *outcome.page_frame));
    }

  private:
    std::chrono::milliseconds quiet() const { return std::chrono::milliseconds(options_.quiet_ms); }
    std::chrono::seconds limit() const { return std::chrono::seconds(options_.key_timeout_s); }

    Session& session_;
    const Options& options_;
};

constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kHome = "\x1b[H";

void run_keys(Session& session, const Options& options, DocumentFigures& doc) {
    KeyRunner runner(session, options);
    const int n = options.keys;
    doc.keys.reserve(16);  // the references below stay valid
    auto kind = [&](const char* name) -> KeyFigures& {
        doc.keys.push_back(KeyFigures{name, {}, {}, 0});
        return doc.keys.back();
    };
    const auto wanted = [&](std::string_view name) {
        return options.only.empty() || std::find(options.only.begin(), options.only.end(), name) != options.only.end();
    };
    // Into the text, a few lines down.
    if (options.only.empty()) {
        for (int i = 0; i < 3; ++i) runner.move(kDown);
    }

    const std::string_view typed = "lorem ipsum dolor sit amet ";
    if (wanted("typing")) {
        KeyFigures& f = kind("typing");
        for (int i = 0; i < n; ++i) runner.measure(f, typed.substr(static_cast<std::size_t>(i) % typed.size(), 1));
    }
    if (wanted("Backspace")) {
        KeyFigures& f = kind("Backspace");
        for (int i = 0; i < n; ++i) runner.measure(f, "\x7f");
    }
    if (wanted("Delete")) {
        KeyFigures& f = kind("Delete");
        for (int i = 0; i < n; ++i) runner.measure(f, "\x1b[3~");
    }
    if (wanted("Enter")) {
        KeyFigures& f = kind("Enter");
        for (int i = 0; i < n; ++i) runner.measure(f, "\r");
    }
    if (wanted("Ctrl-End")) {
        KeyFigures& f = kind("Ctrl-End");
        for (int i = 0; i < n; ++i) {
            runner.measure(f, "\x1b[1;5F");
            runner.move(kDown);
        }
    }
    if (wanted("Undo")) {
        KeyFigures& f = kind("Undo");
        for (int i = 0; i < n; ++i) runner.measure(f, "\x1a");
    }
    if (wanted("Redo")) {
        KeyFigures& f = kind("Redo");
        for (int i = 0; i < n; ++i) runner.measure(f, "\x19");
    }
    if (wanted("cut 100 lines") || wanted("paste 100 lines")) {
        KeyFigures& cut = kind("cut 100 lines");
        KeyFigures& paste = kind("paste 100 lines");
        std::string hundred_down;
        for (int i = 0; i < 100; ++i) hundred_down += kDown;
        // Shift-Ins asks the terminal for its clipboard: it holds 100 lines.
        std::string lines;
        for (int i = 0; i < 100; ++i) lines += "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod\n";
        session.set_clipboard(lines);
        for (int i = 0; i < n; ++i) {
            runner.move(std::string(kHome) + std::string(kHome));
            runner.move("\x1b[1;3S");  // Alt-F4: Block
            runner.move(hundred_down);
            runner.measure(cut, "\x1b[3;5~");    // Ctrl-Del
            runner.measure(paste, "\x1b[2;2~", "Pasted");  // Shift-Ins, to the pasted text
        }
    }
    if (wanted("paste 1 MiB")) {
        // What a terminal sends for a paste of 1 MiB of plain text: words,
        // and a line end after every dozen.
        std::string paste = "\x1b[200~";
        const std::string_view words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod ";
        while (paste.size() < (1u << 20)) {
            paste += words;
            paste += '\r';
        }
        paste += "\x1b[201~";
        KeyFigures& f = kind("paste 1 MiB");
        for (int i = 0; i < options.pastes; ++i) {
            runner.measure(f, paste);
            runner.move("\x1a");  // Undo
        }
    }
    if (wanted("PgDn")) {
        KeyFigures& f = kind("PgDn");
        for (int i = 0; i < n; ++i) runner.measure(f, "\x1b[6~");
    }
    if (wanted("Home Home Down")) {
        KeyFigures& f = kind("Home Home Down");
        for (int i = 0; i < n; ++i) runner.measure(f, std::string(kHome) + std::string(kHome) + std::string(kDown));
    }
    if (wanted("Down")) {
        KeyFigures& f = kind("Down");
        for (int i = 0; i < n; ++i) runner.measure(f, kDown);
    }
}

ino_t inode_of(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

void quit_modified(Session& session, const Options& options, DocumentFigures& doc);

// Saves in place, then quits a modified document without saving.
void run_save_and_quit(Session& session, const Options& options, const fs::path& file, DocumentFigures& doc) {
    const std::chrono::seconds limit(options.key_timeout_s * 4);
    session.settle(std::chrono::milliseconds(options.quiet_ms));
    (void)session.frame_showed("");
    if (!options.only.empty()) {
        quit_modified(session, options, doc);
        return;
    }
    const ino_t before = inode_of(file);
    const auto sent = Clock::now();
    session.send("\x13");  // Ctrl-S
    std::optional<Clock::time_point> renamed;
    std::optional<Clock::time_point> shown;
    session.wait_until(
        [&] {
            if (!renamed && inode_of(file) != before) renamed = Clock::now();
            if (!shown && session.frame_showed("Saved")) shown = Clock::now();
            return renamed && shown;
        },
        limit);
    if (renamed) doc.save_rename_ms = ms_between(sent, *renamed);
    if (shown) doc.save_shown_ms = ms_between(sent, *shown);
    quit_modified(session, options, doc);
}

// Quits a modified document without saving.
void quit_modified(Session& session, const Options& options, DocumentFigures& doc) {
    const std::chrono::seconds limit(options.key_timeout_s * 4);
    KeyRunner runner(session, options);
    runner.move("x");          // modified again
    runner.move("\x1b[18~");  // F7: the exit question
    const auto quit = Clock::now();
    session.send("n");
    if (session.wait_until([] { return false; }, limit) || session.ended()) doc.quit_ms = ms_between(quit, Clock::now());
}

// Starts the editor, and halfway through the time `inspect` takes sends
// SIGTERM (or Ctrl-C to the terminal); gives the time from then to the end
// of the process.
double end_while_loading(const Options& options, const fs::path& file, const fs::path& home, double inspect_ms,
                         bool ctrl_c, bool& drawn) {
    Session session(options, file, home);
    const auto due = session.started() + std::chrono::microseconds(static_cast<long>(inspect_ms * 500));
    (void)session.wait_until([&] { return Clock::now() >= due; }, std::chrono::seconds(options.key_timeout_s));
    drawn = drawn || session.frame_showed("");
    const auto sent = Clock::now();
    if (ctrl_c) {
        session.send("\x03");
    } else {
        ::kill(session.pid(), SIGTERM);
    }
    // A document loaded before the signal may take Ctrl-C as a key and go
    // on: then none.
    if (!session.wait_until([] { return false; }, std::chrono::seconds(10)) && !session.ended()) return -1;
    return ms_between(sent, Clock::now());
}

DocumentFigures run_document(const Options& options, const fs::path& file, const fs::path& home) {
    DocumentFigures doc;
    doc.name = file.filename().string();
    doc.bytes = fs::file_size(file);
    doc.inspect = run_inspect(options.program, file);
    doc.sigterm_ms = end_while_loading(options, file, home, doc.inspect.ms, false, doc.drawn_before_signal);
    doc.ctrl_c_ms = end_while_loading(options, file, home, doc.inspect.ms, true, doc.drawn_before_signal);

    Session session(options, file, home);
    const auto first = session.wait_frame(session.started(), std::chrono::milliseconds(options.quiet_ms),
                                          std::chrono::seconds(options.key_timeout_s * 4));
    if (!first.first_frame) {
        std::fprintf(stderr, "%s: no first screen\n", doc.name.c_str());
        doc.failed = true;
        return doc;
    }
    doc.first_screen_ms = ms_between(session.started(), *first.first_frame);
    doc.first_screen_kib = vm_hwm_kib(session.pid());
    run_keys(session, options, doc);
    if (options.idle_s > 0) (void)session.wait_until([] { return false; }, std::chrono::seconds(options.idle_s));
    run_save_and_quit(session, options, file, doc);
    doc.session_peak_kib = session.finish();
    return doc;
}

double mib(long kib) { return static_cast<double>(kib) / 1024.0; }

void print_document(const DocumentFigures& doc) {
    std::printf("\n%s (%.1f MiB)\n", doc.name.c_str(), static_cast<double>(doc.bytes) / (1 << 20));
    std::printf("  inspect       %9.0f ms  %7.0f MiB peak\n", doc.inspect.ms, mib(doc.inspect.peak_kib));
    if (doc.failed) {
        std::printf("  editor        no first screen\n");
        return;
    }
    std::printf("  first screen  %9.0f ms  %7.0f MiB peak (%.2fx inspect's time, %.2fx its memory)\n",
                doc.first_screen_ms, mib(doc.first_screen_kib), doc.first_screen_ms / std::max(1.0, doc.inspect.ms),
                mib(doc.first_screen_kib) / std::max(1.0, mib(doc.inspect.peak_kib)));
    std::printf("  session peak  %9s     %7.0f MiB\n", "", mib(doc.session_peak_kib));
    std::printf("  %-16s %5s %9s %9s %9s   %9s %9s %s\n", "key (ms)", "n", "p50", "p95", "max", "page p95", "page max",
                "");
    std::printf("  Ctrl-S        %9.0f ms to the rename, %.0f ms to \"Saved\"\n", doc.save_rename_ms,
                doc.save_shown_ms);
    std::printf("  F7 N (quit)   %9.0f ms to the end of the process\n", doc.quit_ms);
    std::printf("  while loading %9.1f ms from SIGTERM, %.1f ms from Ctrl-C to the end of the process%s\n",
                doc.sigterm_ms, doc.ctrl_c_ms, doc.drawn_before_signal ? " (a screen was drawn first)" : "");
    for (const KeyFigures& k : doc.keys) {
        std::printf("  %-16s %5zu %9.1f %9.1f %9.1f   %9.1f %9.1f %s\n", k.name.c_str(), k.frame_ms.size(),
                    percentile(k.frame_ms, 0.5), percentile(k.frame_ms, 0.95), percentile(k.frame_ms, 1.0),
                    percentile(k.page_ms, 0.95), percentile(k.page_ms, 1.0),
                    k.missed ? (std::to_string(k.missed) + " without a frame").c_str() : "");
    }
}

// Keys as rows, documents as columns: p95 / max.
void print_summary(const std::vector<DocumentFigures>& docs) {
    std::printf("\nsummary: p95 / max ms from key to the end of its frame\n  %-16s", "");
    for (const DocumentFigures& d : docs) std::printf(" %19s", d.name.c_str());
    std::printf("\n  %-16s", "inspect ms / MiB");
    for (const DocumentFigures& d : docs) std::printf(" %9.0f / %7.0f", d.inspect.ms, mib(d.inspect.peak_kib));
    std::printf("\n  %-16s", "first screen");
    for (const DocumentFigures& d : docs) std::printf(" %9.0f / %7.0f", d.first_screen_ms, mib(d.first_screen_kib));
    std::printf("\n");
    if (docs.empty()) return;
    for (std::size_t k = 0; k < docs.front().keys.size(); ++k) {
        std::printf("  %-16s", docs.front().keys[k].name.c_str());
        for (const DocumentFigures& d : docs) {
            if (k < d.keys.size()) {
                std::printf(" %9.1f / %7.1f", percentile(d.keys[k].frame_ms, 0.95), percentile(d.keys[k].frame_ms, 1));
            } else {
                std::printf(" %19s", "-");
            }
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = vt::bench::options_or_usage(parse_options(argc, argv), kHelp);
    for (const std::string& size : options.sizes) {
        if (!size_bytes(size)) {
            std::fprintf(stderr, "bad size %s\n", size.c_str());
            return 2;
        }
    }
    if (!options.markdown.empty() && !size_bytes(options.markdown)) {
        std::fprintf(stderr, "bad Markdown size %s\n", options.markdown.c_str());
        return 2;
    }
    const auto session = vt::bench::start_session(options.program, "vt-editor-session");
    if (!session) return 1;
    const fs::path& folder = session->folder;
    const fs::path& home = session->home;

    std::vector<fs::path> files;
    for (const std::string& size : options.sizes) files.push_back(make_wp_document(folder, size));
    if (!options.markdown.empty()) files.push_back(make_markdown_document(folder, options.markdown));

    std::printf("editor %s, %dx%d, %d keys of each kind, quiet %d ms\n", options.program.c_str(), options.columns,
                options.rows, options.keys, options.quiet_ms);
    std::vector<DocumentFigures> docs;
    for (const fs::path& file : files) {
        docs.push_back(run_document(options, file, home));
        print_document(docs.back());
        std::fflush(stdout);
    }
    print_summary(docs);

    if (options.keep) {
        std::printf("\ndocuments kept in %s\n", folder.c_str());
    } else {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    return 0;
}
