// What the font-service tests share: the script's messages, the network
// sandbox every real python3 run of the script works in, a direct run of the
// script, and a scripted HTTPS server on the loopback interface with a
// throwaway certificate authority made with the openssl command.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/font_service/font_service_reply.hpp"
#include "export/process/spawn_child.hpp"
#include "support/stub_programs.hpp"
#include "support/test_support.hpp"

namespace vt::test {

using namespace std::chrono_literals;

inline constexpr std::string_view kUnavailableMessage =
    "Font service unavailable or denied (check connectivity, API key or rate limit); cached fonts remain usable";
inline constexpr std::string_view kUntrustedMessage = "Untrusted font service URL";
inline constexpr std::string_view kTooLargeMessage = "Font service response exceeded its size limit";
inline constexpr std::string_view kTruncatedMessage = "Font catalog truncated; configure the Google Fonts API key";
inline constexpr std::string_view kCatalogSizeMessage = "Unexpected font catalog size";
inline constexpr std::string_view kUnknownFamilyMessage = "Choose a family from the font catalog";
inline constexpr std::string_view kNoLicenceMessage =
    "Redistribution license could not be verified; font was not downloaded";
inline constexpr std::string_view kBadFolderMessage = "Invalid font repository path";
inline constexpr std::string_view kNoRegularFaceMessage = "No supported regular TrueType/OpenType face in this family";
inline constexpr std::string_view kNotAFontMessage = "Downloaded file is not a supported TrueType/OpenType font";

// The four hosts the script may contact.
inline constexpr std::string_view kApiHost = "www.googleapis.com";
inline constexpr std::string_view kRepositoryApiHost = "api.github.com";
inline constexpr std::string_view kRawHost = "raw.githubusercontent.com";
inline constexpr std::string_view kFontHost = "fonts.gstatic.com";

// A bound on every script run of the tests, well below the test's own
// time-out.
inline constexpr std::chrono::milliseconds kScriptLimit = 30s;

// While it lives, python3 runs of this process load the sandbox: the four
// hosts on port 443 lead to the loopback port given (none: every connection
// is refused), proxies and the API key are unset, and with a CA file it is
// the only certificate trusted.
class Sandbox {
  public:
    explicit Sandbox(std::optional<std::uint16_t> port = std::nullopt, const std::string& ca_file = "");
    // Sets or, with none, removes a variable for the rest of the sandbox's life.
    void set(const std::string& name, std::optional<std::string> value);

  private:
    TempDir no_certificates_;
    std::vector<std::unique_ptr<ScopedEnv>> changes_;
};

// Empty when python3 runs with the sandbox loaded and a connection to an
// outside name is refused; else why not.
std::string sandbox_problem();

// The script run directly: python3 -c <script> arguments..., in the working
// folder given (empty: this process's).
struct ScriptRun {
    std::optional<int> exit_code;  // none when it did not end by itself
    FontServiceReply reply;
};
ScriptRun run_script(const std::vector<std::string>& arguments, const std::string& working_directory = "");

std::string read_text(const std::string& path);
void write_text(const std::string& path, std::string_view text);
// The names of the files in a folder, sorted; empty when it does not exist.
std::vector<std::string> file_names(const std::string& folder);

// A scripted HTTPS server on 127.0.0.1 (see fake_server.py): one port with a
// certificate for the four hosts signed by a throwaway CA, one with a
// self-signed certificate for the same names.
class FakeFontServer {
  public:
    FakeFontServer();
    ~FakeFontServer();
    FakeFontServer(const FakeFontServer&) = delete;
    FakeFontServer& operator=(const FakeFontServer&) = delete;

    // Empty when the server runs; else why it does not.
    const std::string& problem() const { return problem_; }
    std::uint16_t port() const { return port_; }
    std::uint16_t rogue_port() const { return rogue_port_; }
    std::string ca_file() const { return dir_.file("ca.pem"); }

    // Replaces the answers (keyed by host and path) and forgets the requests
    // seen so far.
    void serve(const nlohmann::json& routes);
    // The requests since the last serve(), in order.
    std::vector<nlohmann::json> requests() const;
    // Their host and path.
    std::vector<std::string> targets() const;

  private:
    bool make_certificates();
    bool start();

    TempDir dir_;
    std::string problem_;
    std::optional<ChildProcess> process_;
    std::uint16_t port_ = 0;
    std::uint16_t rogue_port_ = 0;
};

}  // namespace vt::test
