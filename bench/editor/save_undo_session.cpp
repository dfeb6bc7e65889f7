// Saving, quitting, Undo and Redo on a long document, as a user meets them:
// whole processes of the release program in a pseudo-terminal, on a
// generated WP 5.1 document of paragraphs of words (sentences with a bold
// and an italic stretch, a tab at the start of every third paragraph).
//
// One session reports:
//   - Ctrl-S, then a letter and a second Ctrl-S right after "Saved": for
//     each, the time from the key to the file renamed into place and to
//     "Saved" on the screen, and for the second the time from the rename to
//     "Saved"; a Down sent 50 ms after the second Ctrl-S: the time to the
//     end of its frame;
//   - Undo and Redo, one after the other, after a letter typed near the
//     top, in the middle (found by searching for a word put there) and at
//     the end of the document: p50 / p95 / max from the key to the end of
//     its frame.
// A second session saves and quits at once (Ctrl-S, F7 as soon as "Saved"
// shows): the time from F7 to the end of the process, beside the time the
// save took to the rename.
//
// Run with --help for the options. Not a test: it judges nothing.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../support/bench_options.hpp"
#include "../support/editor_pty.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/file/wp_file.hpp"

namespace {

namespace fs = std::filesystem;
using vt::bench::Clock;
using vt::bench::EditorPty;
using vt::bench::ms_between;
using vt::bench::take_value;

constexpr const char* kHelp = R"(usage: bench_save_undo_session [options]

Opens a generated WP 5.1 document in the editor (release build, whole
processes in a pseudo-terminal) and prints the times of a first and a second
Ctrl-S (to the rename and to "Saved"), of a Down sent during the second, of
quitting right after a save, and p50 / p95 / max of Undo and Redo near the
top, in the middle and at the end of the document.

  --size=N          the document's size in MiB (default 100)
  --keys=N          Undo and Redo keys at each place (default 30)
  --only=WHAT       saves, undo or quit (default: all three)
  --document=PATH   use this document (a copy of it) instead of a generated
                    one; with --keep the generated one is kept for that
  --keep            keep the generated document (its path is printed)
  --quiet=MS        output silence that ends a key (default 30)
  --program=PATH    the editor (default: velloc-tessaron of this build)
)";

struct Options {
    std::size_t mib = 100;
    int keys = 30;
    int quiet_ms = 30;
    std::string only;
    std::optional<fs::path> document;
    bool keep = false;
    vt::bench::PtySettings pty;
};

std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    options.pty.program = vt::bench::program_path();
    const bool read = vt::bench::read_arguments(argc, argv, kHelp, [&](std::string_view arg) {
        std::string value;
        if (arg == "--keep") {
            options.keep = true;
        } else if (take_value(arg, "--size", value)) {
            options.mib = std::strtoull(value.c_str(), nullptr, 10);
        } else if (take_value(arg, "--keys", value)) {
            options.keys = std::atoi(value.c_str());
        } else if (take_value(arg, "--quiet", value)) {
            options.quiet_ms = std::atoi(value.c_str());
        } else if (take_value(arg, "--only", value)) {
            options.only = value;
        } else if (take_value(arg, "--document", value)) {
            options.document = value;
        } else if (take_value(arg, "--program", value)) {
            options.pty.program = value;
        } else {
            return false;
        }
        return true;
    });
    if (!read) return std::nullopt;
    if (options.mib < 1 || options.keys < 1 || options.quiet_ms < 1) return std::nullopt;
    if (!options.only.empty() && options.only != "saves" && options.only != "undo" && options.only != "quit") {
        return std::nullopt;
    }
    return options;
}

// ------------------------------------------------------------- the document

// The word put in the middle of the document, found by a search.
constexpr std::string_view kMiddleWord = "Quetzalmiddle";

// Paragraphs of four to seven sentences of common words: the first word of
// a sentence capitalised, a comma now and then, a bold stretch of two words
// in one sentence and an italic one in another, a soft return after about
// every twelve words as a file saved by WP holds them, a hard return at the
// end, and a tab code at the start of every third paragraph.
vt::Bytes document_area(std::size_t size) {
    static const std::vector<std::string_view> words = {
        "the",     "of",      "and",       "a",        "to",      "in",       "is",        "you",     "that",
        "it",      "he",      "was",       "for",      "on",      "are",      "as",        "with",    "his",
        "they",    "at",      "be",        "this",     "have",    "from",     "or",        "one",     "had",
        "by",      "word",    "but",       "not",      "what",    "all",      "were",      "we",      "when",
        "your",    "can",     "said",      "there",    "use",     "an",       "each",      "which",   "she",
        "do",      "how",     "their",     "if",       "will",    "up",       "other",     "about",   "out",
        "many",    "then",    "them",      "these",    "so",      "some",     "her",       "would",   "make",
        "like",    "him",     "into",      "time",     "has",     "look",     "two",       "more",    "write",
        "go",      "see",     "number",    "no",       "way",     "could",    "people",    "my",      "than",
        "first",   "water",   "been",      "call",     "who",     "oil",      "its",       "now",     "find",
        "long",    "down",    "day",       "did",      "get",     "come",     "made",      "may",     "part",
        "report",  "council", "quarterly", "estimate", "harbour", "district", "committee", "railway", "letter",
        "evening", "market",  "contract",  "minutes",  "budget",  "survey",   "library",   "printer", "company"};
    const vt::Bytes bold_on{0xC3, 0x0C, 0xC3}, bold_off{0xC4, 0x0C, 0xC4};
    const vt::Bytes italic_on{0xC3, 0x08, 0xC3}, italic_off{0xC4, 0x08, 0xC4};
    const vt::Bytes tab{0xC1, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1};
    vt::Bytes area;
    area.reserve(size + 4096);
    std::uint32_t seed = 11;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    const auto put = [&area](std::string_view text) { area.insert(area.end(), text.begin(), text.end()); };
    const auto put_bytes = [&area](const vt::Bytes& bytes) { area.insert(area.end(), bytes.begin(), bytes.end()); };
    bool middle_placed = false;
    for (std::size_t paragraph = 0; area.size() < size; ++paragraph) {
        if (paragraph % 3 == 0) put_bytes(tab);
        const std::uint32_t sentences = 4 + next(4);
        const std::uint32_t bold_in = next(sentences);
        const std::uint32_t italic_in = next(sentences);
        int on_line = 0;
        for (std::uint32_t s = 0; s < sentences; ++s) {
            const std::uint32_t length = 6 + next(12);
            const std::uint32_t styled_at = 1 + next(length - 2);
            for (std::uint32_t w = 0; w < length; ++w) {
                const bool bold = s == bold_in && w == styled_at;
                const bool italic = s == italic_in && s != bold_in && w == styled_at;
                if (bold) put_bytes(bold_on);
                if (italic) put_bytes(italic_on);
                std::string word(words[next(static_cast<std::uint32_t>(words.size()))]);
                if (!middle_placed && area.size() >= size / 2) {
                    word = kMiddleWord;
                    middle_placed = true;
                }
                if (w == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
                put(word);
                if (bold && w + 1 < length) {
                    put(" ");
                    put(words[next(static_cast<std::uint32_t>(words.size()))]);
                    ++w;
                }
                if (bold) put_bytes(bold_off);
                if (italic) put_bytes(italic_off);
                if (w + 1 == length) {
                    put(".");
                } else if (next(9) == 0) {
                    put(",");
                }
                const bool last = s + 1 == sentences && w + 1 == length;
                if (last) break;
                if (++on_line == 12) {
                    area.push_back(0x0D);  // soft return
                    on_line = 0;
                } else {
                    area.push_back(' ');
                }
            }
        }
        area.push_back(0x0A);  // hard return
    }
    return area;
}

fs::path make_document(const fs::path& folder, std::size_t mib) {
    const fs::path path = folder / ("paragraphs-" + std::to_string(mib) + "m.wp");
    vt::WpFile file = vt::blank_ru51_file();
    if (!vt::set_document_area(file, document_area(mib << 20))) {
        std::fprintf(stderr, "cannot build the document\n");
        std::exit(1);
    }
    const vt::Bytes bytes = vt::wp_file_bytes(file);
    vt::bench::write_file(path, bytes.data(), bytes.size());
    return path;
}

// ---------------------------------------------------------------- figures

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

ino_t inode_of(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kUp = "\x1b[A";
constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kF2 = "\x1bOQ";
constexpr std::string_view kF7 = "\x1b[18~";
constexpr std::chrono::seconds kLimit{600};

class Driver {
  public:
    Driver(EditorPty& pty, const Options& options) : pty_(pty), quiet_(options.quiet_ms) {}

    // Sends keys unmeasured and lets their frames pass.
    void move(std::string_view bytes) {
        pty_.send(bytes);
        (void)pty_.wait_frame(Clock::now(), quiet_, kLimit);
    }

    // One measured key: to the end of its first frame; none without one.
    std::optional<double> measure(std::string_view bytes) {
        const auto sent = Clock::now();
        pty_.send(bytes);
        const EditorPty::Outcome outcome = pty_.wait_frame(sent, quiet_, kLimit);
        if (!outcome.first_frame) return std::nullopt;
        return ms_between(sent, *outcome.first_frame);
    }

    void settle() {
        pty_.settle(quiet_);
        (void)pty_.frame_showed("");
    }

  private:
    EditorPty& pty_;
    std::chrono::milliseconds quiet_;
};

struct SaveFigures {
    double rename_ms = -1;
    double shown_ms = -1;
};

// Ctrl-S: from the key to the file renamed into place and to "Saved".
SaveFigures save(EditorPty& pty, const fs::path& file, std::optional<std::chrono::milliseconds> down_after = {},
                 double* down_ms = nullptr) {
    const ino_t before = inode_of(file);
    (void)pty.frame_showed("");
    const auto sent = Clock::now();
    pty.send("\x13");
    std::optional<Clock::time_point> renamed;
    std::optional<Clock::time_point> shown;
    std::optional<Clock::time_point> down_sent;
    (void)pty.wait_until(
        [&] {
            const auto now = Clock::now();
            if (!renamed && inode_of(file) != before) renamed = now;
            if (!shown && pty.frame_showed("Saved")) shown = now;
            if (down_after && !down_sent && now >= sent + *down_after) {
                pty.send(kDown);
                down_sent = Clock::now();
            }
            return renamed && shown && (!down_after || down_sent);
        },
        kLimit);
    SaveFigures figures;
    if (renamed) figures.rename_ms = ms_between(sent, *renamed);
    if (shown) figures.shown_ms = ms_between(sent, *shown);
    if (down_sent && down_ms) {
        // The Down's frame is the last one before the output goes quiet.
        pty.settle(std::chrono::milliseconds(300));
        *down_ms = pty.last_frame_end() > *down_sent ? ms_between(*down_sent, pty.last_frame_end()) : -1;
    }
    return figures;
}

struct Place {
    std::string name;
    std::vector<double> undo_ms;
    std::vector<double> redo_ms;
};

void undo_redo_at(Driver& driver, const Options& options, Place& place) {
    driver.move("x");
    for (int i = 0; i < options.keys; ++i) {
        if (auto ms = driver.measure("\x1a")) place.undo_ms.push_back(*ms);
        if (auto ms = driver.measure("\x19")) place.redo_ms.push_back(*ms);
    }
    driver.move("\x1a");
}

void print_place(const Place& place) {
    for (const auto& [key, values] : {std::pair{"Undo", &place.undo_ms}, std::pair{"Redo", &place.redo_ms}}) {
        std::printf("  %-4s %-7s n %3zu  p50 %7.1f  p95 %7.1f  max %7.1f ms\n", key, place.name.c_str(), values->size(),
                    percentile(*values, 0.5), percentile(*values, 0.95), percentile(*values, 1.0));
    }
}

bool first_screen(EditorPty& pty, const Options& options) {
    const auto first = pty.wait_frame(pty.started(), std::chrono::milliseconds(options.quiet_ms), kLimit);
    if (!first.first_frame) {
        std::fprintf(stderr, "no first screen\n");
        return false;
    }
    std::printf("  first screen %.0f ms\n", ms_between(pty.started(), *first.first_frame));
    return true;
}

void run_saves_and_undo(const Options& options, const fs::path& file, const fs::path& home, bool saves, bool undo) {
    EditorPty pty(options.pty, file, home);
    if (!first_screen(pty, options)) return;
    Driver driver(pty, options);
    driver.settle();
    if (saves) {
        driver.move("x");
        const SaveFigures first = save(pty, file);
        std::printf("  Ctrl-S         %8.0f ms to the rename, %8.0f ms to \"Saved\"\n", first.rename_ms,
                    first.shown_ms);
        driver.move("y");
        double down_ms = -1;
        const SaveFigures second = save(pty, file, std::chrono::milliseconds(50), &down_ms);
        std::printf("  second Ctrl-S  %8.0f ms to the rename, %8.0f ms to \"Saved\": %.0f ms from the rename\n",
                    second.rename_ms, second.shown_ms, second.shown_ms - second.rename_ms);
        std::printf("  Down 50 ms after the second Ctrl-S: its frame after %.0f ms\n", down_ms);
        driver.settle();
    }
    if (undo) {
        std::vector<Place> places;
        // Near the top: a few lines down.
        driver.move(std::string(kHome) + std::string(kHome) + std::string(kUp));
        for (int i = 0; i < 3; ++i) driver.move(kDown);
        places.push_back({"top", {}, {}});
        undo_redo_at(driver, options, places.back());
        // The middle: where the search finds the word put there.
        driver.move(kF2);
        driver.move(kMiddleWord);
        pty.send(kF2);
        (void)pty.wait_frame(Clock::now(), std::chrono::milliseconds(500), kLimit);
        places.push_back({"middle", {}, {}});
        undo_redo_at(driver, options, places.back());
        // The end.
        driver.move(std::string(kHome) + std::string(kHome) + std::string(kDown));
        places.push_back({"end", {}, {}});
        undo_redo_at(driver, options, places.back());
        for (const Place& place : places) print_place(place);
    }
    pty.finish();
}

void run_quit(const Options& options, const fs::path& file, const fs::path& home) {
    EditorPty pty(options.pty, file, home);
    if (!first_screen(pty, options)) return;
    Driver driver(pty, options);
    driver.settle();
    driver.move("x");
    const SaveFigures saved = save(pty, file);
    const auto quit = Clock::now();
    pty.send(kF7);
    const bool ended = pty.wait_until([] { return false; }, kLimit) || pty.ended();
    std::printf("  Ctrl-S %8.0f ms to the rename, \"Saved\" at %.0f ms; then F7: ", saved.rename_ms, saved.shown_ms);
    if (ended) {
        std::printf("the process ended after %.0f ms\n", ms_between(quit, Clock::now()));
    } else {
        std::printf("the process did not end\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = vt::bench::options_or_usage(parse_options(argc, argv), kHelp);
    const auto session = vt::bench::start_session(options.pty.program, "vt-save-undo");
    if (!session) return 1;
    const fs::path& folder = session->folder;
    const fs::path& home = session->home;

    fs::path source;
    if (options.document) {
        source = *options.document;
    } else {
        source = make_document(options.keep ? fs::temp_directory_path() : folder, options.mib);
        if (options.keep) std::printf("document kept at %s\n", source.c_str());
    }
    // Each session works on a copy: its saves change the file.
    const auto copy = [&](const char* name) {
        const fs::path path = folder / name;
        fs::copy_file(source, path, fs::copy_options::overwrite_existing);
        return path;
    };
    std::printf("editor %s, %s (%.1f MiB)\n", options.pty.program.c_str(), source.filename().c_str(),
                static_cast<double>(fs::file_size(source)) / (1 << 20));
    const bool all = options.only.empty();
    if (all || options.only == "saves" || options.only == "undo") {
        run_saves_and_undo(options, copy("session.wp"), home, all || options.only == "saves",
                           all || options.only == "undo");
    }
    if (all || options.only == "quit") run_quit(options, copy("quit.wp"), home);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
