// Peak memory of opening and saving Markdown full of small equations: whole
// processes of the release program on generated files, `inspect`,
// `save-copy` to Markdown and `save-copy` to WP. For each file it prints the
// peak resident memory less that of `inspect` of an empty file, for each
// byte of the file. The goal it is read against: at most 40 bytes a byte.
//
// The shapes: lines of different equations ("$x_{N}$ ", N counting up,
// lines wrapped near 78 columns, a blank line every 8 lines); the same as
// one paragraph; one paragraph and one line of one equation again and
// again ("$a$ "); and one line of "$a" repeated.
//
// Run with --help for the options. Not a test: it judges nothing.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "../support/bench_options.hpp"
#include "../support/run_child.hpp"

namespace {

namespace fs = std::filesystem;
using vt::bench::take_value;

constexpr const char* kHelp = R"(usage: bench_equation_memory [options]

Runs velloc-tessaron (release build) on generated Markdown files of small
equations and prints its peak memory for each byte of each file.

  --mib=N,M,...     the files' sizes in MiB (default 10,20)
  --program=PATH    the program (default: the build's own)
)";

struct Options {
    std::vector<std::size_t> mib{10, 20};
    std::string program;
};

// Words joined by spaces into lines of at most 78 columns; with
// `blank_every`, an empty line after every that many lines.
class Wrapped {
  public:
    explicit Wrapped(std::size_t blank_every) : blank_every_(blank_every) {}
    void add(std::string_view word) {
        if (!line_.empty() && line_.size() + 1 + word.size() > 78) end_line();
        if (!line_.empty()) line_ += ' ';
        line_ += word;
    }
    std::size_t size() const { return text_.size() + line_.size(); }
    std::string take() {
        if (!line_.empty()) end_line();
        return std::move(text_);
    }

  private:
    void end_line() {
        text_ += line_;
        text_ += '\n';
        line_.clear();
        if (blank_every_ > 0 && ++lines_ % blank_every_ == 0) text_ += '\n';
    }
    std::size_t blank_every_;
    std::size_t lines_ = 0;
    std::string line_;
    std::string text_;
};

std::string different_equations(std::size_t size, std::size_t blank_every) {
    Wrapped text(blank_every);
    for (std::size_t n = 0; text.size() < size; ++n) text.add("$x_{" + std::to_string(n) + "}$");
    return text.take();
}

std::string one_equation_wrapped(std::size_t size) {
    Wrapped text(0);
    while (text.size() < size) text.add("$a$");
    return text.take();
}

std::string repeated_line(std::string_view unit, std::size_t size) {
    std::string text;
    text.reserve(size + unit.size() + 1);
    while (text.size() < size) text += unit;
    text += '\n';
    return text;
}

struct Shape {
    const char* name;
    std::string (*make)(std::size_t size);
};

const Shape kShapes[] = {
    {"different, wrapped", [](std::size_t size) { return different_equations(size, 8); }},
    {"different, one paragraph", [](std::size_t size) { return different_equations(size, 0); }},
    {"$a$, one paragraph", one_equation_wrapped},
    {"$a$, one line", [](std::size_t size) { return repeated_line("$a$ ", size); }},
    {"$a repeated", [](std::size_t size) { return repeated_line("$a", size); }},
};

long peak_kib(const std::vector<std::string>& arguments) {
    return vt::bench::run_child(arguments, vt::bench::ChildErrors::Dropped).peak_kib;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    options.program = vt::bench::program_path();
    const bool read = vt::bench::read_arguments(argc, argv, kHelp, [&](std::string_view arg) {
        std::string value;
        if (take_value(arg, "--mib", value)) {
            options.mib.clear();
            for (const char* at = value.c_str();; ++at) {
                char* end = nullptr;
                const unsigned long mib = std::strtoul(at, &end, 10);
                if (end == at || mib == 0) return false;
                options.mib.push_back(mib);
                at = end;
                if (*at == '\0') break;
                if (*at != ',') return false;
            }
        } else if (take_value(arg, "--program", value)) {
            options.program = value;
        } else {
            return false;
        }
        return true;
    });
    if (!read || options.mib.empty()) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    const fs::path folder = fs::temp_directory_path() / ("vt-equation-memory-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto write = [&](const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    };
    write(folder / "empty.md", "");
    const long empty = peak_kib({options.program, "inspect", (folder / "empty.md").string()});

    std::printf("program %s, empty process %ld KiB\n\n", options.program.c_str(), empty);
    std::printf("%-26s %5s %10s %10s %10s   (bytes a byte)\n", "shape", "MiB", "inspect", "save .md", "save .wp");
    for (const Shape& shape : kShapes) {
        for (const std::size_t mib : options.mib) {
            const fs::path input = folder / "input.md";
            const std::string text = shape.make(mib << 20);
            write(input, text);
            const auto per_byte = [&](long kib) {
                return static_cast<double>(kib - empty) * 1024.0 / static_cast<double>(text.size());
            };
            const double inspect = per_byte(peak_kib({options.program, "inspect", input.string()}));
            double saved[2] = {0, 0};
            const char* const outputs[2] = {"copy.md", "copy.wp"};
            for (int k = 0; k < 2; ++k) {
                fs::remove(folder / outputs[k]);
                const fs::path output = folder / outputs[k];
                saved[k] = per_byte(peak_kib({options.program, "save-copy", input.string(), output.string()}));
                fs::remove(folder / outputs[k]);
            }
            std::printf("%-26s %5zu %10.1f %10.1f %10.1f\n", shape.name, mib, inspect, saved[0], saved[1]);
            std::fflush(stdout);
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
