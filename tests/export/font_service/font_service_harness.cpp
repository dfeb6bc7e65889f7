/*
 * Gives the font-service tests a closed network: a scripted HTTPS server on the loopback
 * interface, an environment that leads python3 to it, and helpers that run the script and read
 * files back. FakeFontServer makes its certificates with openssl and then starts the Python
 * server; its port() and ca_file() are what a Sandbox takes to reach it. Child processes inherit
 * the environment, so the Sandbox has to exist before the script runs. Test and server talk
 * through files in one temporary folder: serve() writes the routes and empties the log, and
 * requests() reads that log back.
 */
#include "export/font_service/font_service_harness.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "export/font_service/font_service_script.hpp"
#include "export/process/run_with_limit.hpp"

namespace vt::test {

namespace {

using Clock = std::chrono::steady_clock;

std::string data_file(const std::string& relative) { return data_path("font_service/" + relative); }

std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Checks, run inside the sandbox, that it is loaded and refuses outside
// names and addresses (documentation ones, so that even a broken sandbox
// reaches nothing).
constexpr std::string_view kSandboxCheck = R"(import socket, sys
try:
    import sitecustomize
except ImportError:
    sys.exit("the sandbox is not on PYTHONPATH")
if not getattr(sitecustomize, "FONT_SERVICE_SANDBOX", False):
    sys.exit("another sitecustomize was loaded")
for attempt in (lambda: socket.getaddrinfo("example.invalid", 443),
                lambda: socket.socket().connect(("192.0.2.1", 443)),
                lambda: socket.create_connection(("fonts.gstatic.com", 80), 2)):
    try:
        attempt()
    except OSError as error:
        if "test sandbox" not in str(error):
            sys.exit("not refused by the sandbox: %s" % error)
    else:
        sys.exit("an outside address was reachable")
)";

// The proxy settings urllib would follow.
constexpr std::string_view kProxyVariables[] = {"http_proxy", "https_proxy", "all_proxy", "no_proxy",
                                                "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"};

// The CA and the two server certificates: the good one signed by the CA, the
// rogue one self-signed, both for the four hosts.
constexpr std::string_view kOpensslConfig = R"([req]
distinguished_name = name
prompt = no
[name]
CN = font service test
[ca]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:www.googleapis.com,DNS:api.github.com,DNS:raw.githubusercontent.com,DNS:fonts.gstatic.com
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid,issuer
)";

}  // namespace

Sandbox::Sandbox(std::optional<std::uint16_t> port, const std::string& ca_file) {
    set("PYTHONPATH", data_file("sandbox"));
    set("FONT_TEST_PORT", port ? std::optional(std::to_string(*port)) : std::nullopt);
    set("RU51_GOOGLE_FONTS_API_KEY", std::nullopt);
    // urllib reads these in both spellings, and a proxy left set would take the requests away from
    // the loopback port.
    for (std::string_view name : kProxyVariables) set(std::string(name), std::nullopt);
    // Both variables are needed: SSL_CERT_FILE replaces OpenSSL's default file only, so the
    // default certificate folder would still add the system's roots unless it is pointed at an
    // empty one. Without a CA file neither is touched.
    if (!ca_file.empty()) {
        set("SSL_CERT_FILE", ca_file);
        set("SSL_CERT_DIR", no_certificates_.path());
    }
}

void Sandbox::set(const std::string& name, std::optional<std::string> value) {
    // Held by pointer, so that the vector can grow without moving the ScopedEnv objects
    // themselves.
    changes_.push_back(std::make_unique<ScopedEnv>(name, std::move(value)));
}

// The check script leaves through sys.exit with a text, which Python prints to standard error with
// exit code 1; that text is the reason returned here.
std::string sandbox_problem() {
    ChildCommand command("python3");
    command.arg("-c").arg(std::string(kSandboxCheck));
    auto run = run_with_limit(std::move(command), kScriptLimit, CancelFlag());
    if (!run) return "python3 did not run: " + run.error().message;
    if (!run->status.success()) return "sandbox check failed: " + text_of(run->stderr_tail);
    return {};
}

// The arguments follow the -c text and so reach the script as sys.argv[1] onwards. Standard output
// is read as a reply whatever the exit code, so a test can check the two separately; when the run
// itself gives an error, there is no code and the reply is the unavailable error.
ScriptRun run_script(const std::vector<std::string>& arguments, const std::string& working_directory) {
    ChildCommand command("python3");
    command.arg("-c").arg(std::string(font_service_script()));
    for (const std::string& argument : arguments) command.arg(argument);
    if (!working_directory.empty()) command.current_dir(working_directory);
    auto run = run_with_limit(std::move(command), kScriptLimit, CancelFlag());
    if (!run) return {std::nullopt, std::unexpected(FontServiceError::unavailable())};
    return {run->status.code(), font_service_reply(run->stdout_tail)};
}

std::string read_text(const std::string& path) { return text_of(read_file(path)); }

void write_text(const std::string& path, std::string_view text) { write_file(path, Bytes(text.begin(), text.end())); }

std::vector<std::string> file_names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code form makes a missing folder an empty range instead of an exception.
    // Subfolders are listed by name too, but not entered.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A failure does not throw: it leaves its reason in problem_, which a test has to check before it
// uses the ports.
FakeFontServer::FakeFontServer() {
    if (make_certificates()) start();
}

FakeFontServer::~FakeFontServer() {
    if (!process_) return;
    // Standard input closing ends the server; kill it if it lingers.
    process_->stdin_pipe.reset();
    // 100 tries 20 ms apart give the server about two seconds to end by itself.
    for (int i = 0; i < 100; ++i) {
        auto status = try_wait_child(process_->pid);
        if (!status || *status) return;
        std::this_thread::sleep_for(20ms);
    }
    kill_child_group(process_->pid);
    (void)wait_child(process_->pid);
}

bool FakeFontServer::make_certificates() {
    write_text(dir_.file("openssl.cnf"), kOpensslConfig);
    const std::string config = dir_.file("openssl.cnf");
    const std::vector<std::string> key_options = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                                  "-nodes"};
    // Puts the shared key options between a step's own head and tail. The signing step does
    // without it, since it makes no key.
    auto with_key = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), key_options.begin(), key_options.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The order matters: the third step signs the second's request with the CA made by the first.
    // The request carries no extensions, so the signing step has to name the "server" section
    // itself, or the certificate would lack the four host names.
    const std::vector<std::vector<std::string>> steps = {
        with_key({"req", "-x509", "-config", config, "-extensions", "ca"},
                 {"-keyout", dir_.file("ca.key"), "-out", dir_.file("ca.pem"), "-days", "2", "-subj",
                  "/CN=Font service test CA"}),
        with_key({"req", "-new", "-config", config},
                 {"-keyout", dir_.file("server.key"), "-out", dir_.file("server.csr"), "-subj",
                  "/CN=Font service test server"}),
        {"x509", "-req", "-in", dir_.file("server.csr"), "-CA", dir_.file("ca.pem"), "-CAkey", dir_.file("ca.key"),
         "-set_serial", "2", "-days", "2", "-extfile", config, "-extensions", "server", "-out",
         dir_.file("server.pem")},
        with_key({"req", "-x509", "-config", config, "-extensions", "server"},
                 {"-keyout", dir_.file("rogue.key"), "-out", dir_.file("rogue.pem"), "-days", "2", "-subj",
                  "/CN=Font service rogue server"}),
    };
    for (const auto& step : steps) {
        ChildCommand command("openssl");
        for (const std::string& argument : step) command.arg(argument);
        auto run = run_with_limit(std::move(command), 60s, CancelFlag());
        if (!run) {
            problem_ = "openssl did not run: " + run.error().message;
            return false;
        }
        if (!run->status.success()) {
            problem_ = "openssl " + step[0] + " failed: " + text_of(run->stderr_tail);
            return false;
        }
    }
    return true;
}

bool FakeFontServer::start() {
    // The routes and the log have to exist before the server starts, since the first requests()
    // may come before any other serve().
    serve(nlohmann::json::object());
    ChildCommand command("python3");
    command.arg(data_file("fake_server.py"))
        .arg(dir_.path())
        .arg(dir_.file("server.pem"))
        .arg(dir_.file("server.key"))
        .arg(dir_.file("rogue.pem"))
        .arg(dir_.file("rogue.key"));
    // A Sandbox alive at this moment would otherwise load its sitecustomize into the server as
    // well.
    command.env_remove("PYTHONPATH");
    command.stdin_stream = ChildStream::Pipe;
    command.stdout_stream = ChildStream::Pipe;
    auto child = spawn_child(command);
    if (!child) {
        problem_ = "python3 did not start: " + child.error().message;
        return false;
    }
    // Stored before the ports are read, so that the destructor also ends a server that started but
    // gave no ports.
    process_ = std::move(*child);

    // The ports line, within twenty seconds.
    std::string line;
    const Clock::time_point end = Clock::now() + 20s;
    // The line may come in pieces, so reading goes on until a newline. Each poll waits at most 100
    // ms, which lets the deadline be checked in between; end of file, as when the server dies,
    // stops the loop early.
    while (line.find('\n') == std::string::npos && Clock::now() < end) {
        pollfd ready{process_->stdout_pipe.get(), POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t got = ::read(process_->stdout_pipe.get(), buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    unsigned port = 0, rogue_port = 0;
    std::istringstream in(line);
    // The range is checked before the numbers are narrowed to 16 bits, where 70000 would silently
    // become 4464. An empty or half-read line without two numbers fails here too.
    if (!(in >> port >> rogue_port) || port == 0 || port > 65535 || rogue_port == 0 || rogue_port > 65535) {
        problem_ = "the server gave no ports: \"" + line + "\"";
        return false;
    }
    port_ = static_cast<std::uint16_t>(port);
    rogue_port_ = static_cast<std::uint16_t>(rogue_port);
    return true;
}

// Call this between script runs: the log is emptied after the new routes are in place, so a
// request still under way could be lost or counted with the next ones.
void FakeFontServer::serve(const nlohmann::json& routes) {
    // Replaced whole, so that the server never reads half a file.
    write_text(dir_.file("routes.json.new"), routes.dump());
    std::filesystem::rename(dir_.file("routes.json.new"), dir_.file("routes.json"));
    write_text(dir_.file("requests.log"), "");
}

std::vector<nlohmann::json> FakeFontServer::requests() const {
    std::vector<nlohmann::json> seen;
    std::istringstream in(read_text(dir_.file("requests.log")));
    // The log holds one JSON document per line; a malformed line throws and fails the test.
    for (std::string line; std::getline(in, line);) seen.push_back(nlohmann::json::parse(line));
    return seen;
}

std::vector<std::string> FakeFontServer::targets() const {
    std::vector<std::string> seen;
    for (const auto& request : requests()) seen.push_back(request.at("target").get<std::string>());
    return seen;
}

}  // namespace vt::test
