// Runs inside kitty for the transport test: probes the transmission media,
// transmits a PNG by each medium and directly, feeds every answer that the
// input parser finds to the transport, and writes what happened, one line
// a step, to REPORT_FILE. After the transport is dropped it lists what is
// left of its payloads in the temporary folder and in /dev/shm.
//
//   kitty_transport_check REPORT_FILE
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/write_fd.hpp"
#include "media/graphic/png_encoder.hpp"
#include "terminal/image_transport/kitty_transport.hpp"
#include "terminal/input/input_parser.hpp"

namespace {

using namespace vt;
using namespace std::chrono_literals;

std::vector<std::string> report;

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string location(const KittyPayload& payload) {
    return payload.file_path() ? payload.file_path()->string() : "/dev/shm" + payload.reference();
}

void send(const std::string& bytes) { (void)write_all(STDOUT_FILENO, byte_view(bytes)); }

// Reads the terminal until `done` says so or ten seconds pass, handing each
// parsed item to `take`.
void read_until(InputParser& parser, const std::function<void(const TerminalInput&)>& take,
                const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < give_up) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) break;
        for (const auto& item :
             parser.parse_terminal_bytes(std::string_view(buffer, std::size_t(n)), KittyClock::now())) {
            take(item);
        }
    }
    if (!done()) report.push_back("timed out");
}

// Hands one reply to the transport and tells what the payload looked like
// before (kitty may have removed it itself) and after.
void handle(KittyTransport& transport, const KittyReply& reply, const std::string& label) {
    std::string before = "none pending";
    std::string path;
    if (auto found = transport.pending.find(reply.image_id); found != transport.pending.end()) {
        path = location(found->second.payload);
        before = exists(path) ? "payload present" : "payload gone";
    }
    const KittyReplyOutcome outcome = handle_kitty_reply(transport, reply);
    std::string line = label + " " + (reply.message ? *reply.message : "OK") + ", " + before + " -> " +
                       std::string(kitty_reply_kind_name(outcome.kind));
    if (!path.empty()) line += exists(path) ? ", still there" : ", removed";
    report.push_back(line);
}

std::string medium_name(KittyMedium medium) { return std::string(kitty_medium_name(medium)); }

void run(KittyTransport& transport) {
    InputParser parser;
    std::size_t replies = 0;
    const auto count_kitty = [&](const std::string& label) {
        return [&transport, &replies, label](const TerminalInput& item) {
            if (const auto* reply = std::get_if<KittyReply>(&item)) {
                handle(transport, *reply, label + " " + std::to_string(reply->image_id));
                ++replies;
            }
        };
    };

    const std::string queries = probe_kitty_media(transport, KittyClock::now());
    report.push_back("probe queries " + std::to_string(transport.pending.size()));
    send(queries);
    read_until(parser, count_kitty("probe"), [&] { return replies == 3; });
    report.push_back("medium after probe " + medium_name(transport.medium));

    Bytes rgb(64 * 64 * 3);
    std::uint32_t state = 2463534242u;  // xorshift noise, which deflate cannot shrink
    for (auto& byte : rgb) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<std::uint8_t>(state);
    }
    const Bytes png = encode_rgb_png(rgb, 64, 64);

    std::uint32_t id = kKittyImageIdFirst;
    for (KittyMedium medium : {KittyMedium::SharedMemory, KittyMedium::TempFile, KittyMedium::File}) {
        transport.medium = medium;
        const std::string command = kitty_transmit(transport, png, {id, 8, 4, std::nullopt}, KittyClock::now());
        const bool by_reference = command.starts_with(std::string("\x1b_Ga=T,f=100,t=") + kitty_medium_key(medium));
        report.push_back("transmit " + medium_name(medium) + (by_reference ? " by reference" : " directly"));
        replies = 0;
        send(command);
        read_until(parser, count_kitty("image"), [&] { return replies == 1; });
        ++id;
    }

    // Direct transmission asks for errors only: the cell-size answer,
    // requested behind it, tells that the terminal has read it.
    transport.medium = KittyMedium::Direct;
    bool fenced = false;
    replies = 0;
    const auto fence = [&](const TerminalInput& item) {
        if (std::holds_alternative<CellPixels>(item)) fenced = true;
        count_kitty("image")(item);
    };
    const std::string direct = kitty_transmit(transport, png, {id, 8, 4, std::nullopt}, KittyClock::now());
    std::size_t commands = 0;
    for (std::size_t at = direct.find("\x1b_G"); at != std::string::npos; at = direct.find("\x1b_G", at + 1))
        ++commands;
    report.push_back("transmit directly in " + std::to_string(commands) + " commands");
    send(direct + kitty_place(id, 4, {0, 0, 32, 32}) + "\x1b[16t");
    read_until(parser, fence, [&] { return fenced; });
    report.push_back("direct answers " + std::to_string(replies));

    fenced = false;
    const std::string broken =
        kitty_transmit(transport, byte_view("not a png"), {id + 1, 1, 1, std::nullopt}, KittyClock::now());
    send(broken + "\x1b[16t");
    read_until(parser, fence, [&] { return fenced; });
    report.push_back("last error " + transport.last_error.value_or("none"));
}

// Names of this process's payloads left in a folder.
void list_left(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) report.push_back("left " + entry.path().string());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s REPORT_FILE\n", argv[0]);
        return 2;
    }
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) return 1;
    termios raw = saved;
    ::cfmakeraw(&raw);
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return 1;

    report.push_back("pid " + std::to_string(::getpid()));
    {
        KittyTransport transport;
        run(transport);
    }
    const std::string pid = std::to_string(::getpid());
    std::error_code error;
    list_left(std::filesystem::temp_directory_path(error), "tty-graphics-protocol-vt-" + pid + "-");
    list_left("/dev/shm", "vt-" + pid + "-");
    report.push_back("end");

    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::ofstream out(argv[1]);
    for (const auto& line : report) out << line << "\n";
    return out ? 0 : 1;
}
