// The script end to end against the scripted loopback HTTPS server: the
// catalogue through the Developer API and through the repository trees,
// installs with every check on the way, redirects, size limits, HTTP
// failures, key redaction and certificate verification, and an OFL font that
// the start-up scan then finds with its licence.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "export/font_service/font_service_harness.hpp"
#include "export/font_service/run_font_service.hpp"
#include "export/process/run_with_limit.hpp"
#include "media/fonts/builtin_fonts.hpp"
#include "media/fonts/font_registry.hpp"
#include "test_paths.hpp"

namespace vt {
namespace {

using nlohmann::json;
using namespace std::string_literals;
using namespace std::chrono_literals;

// Host and path without a scheme, the form in which routes are keyed and targets() reports
// requests. kRawPrefix has the scheme because it is compared with the full URLs in the provenance
// file.
const std::string kMainTree = "api.github.com/repos/google/fonts/git/trees/main";
const std::string kRawPrefix = "https://raw.githubusercontent.com/google/fonts/main/";

std::string tree(const std::string& sha) { return "api.github.com/repos/google/fonts/git/trees/" + sha; }
std::string raw(const std::string& folder, const std::string& file) {
    return "raw.githubusercontent.com/google/fonts/main/" + folder + "/" + file;
}
// The key has to be given as it stands in the query, already encoded, because the route must equal
// the request's target character by character.
std::string api_list(const std::string& encoded_key) {
    return "www.googleapis.com/webfonts/v1/webfonts?key=" + encoded_key + "&sort=alpha";
}

// These four build one route each, and the member name says how the server is to answer: "json",
// "body" or "status", with "location" for a redirect. Some tests write "size" and "file" routes by
// hand. The double braces matter: nlohmann::json turns a list of pairs that begin with a string
// into an object.
json answer(json value) { return {{"json", std::move(value)}}; }
json text(std::string body) { return {{"body", std::move(body)}}; }
json status(int code) { return {{"status", code}}; }
json redirect(std::string location) { return {{"status", 302}, {"location", std::move(location)}}; }

// The family's own name stands unindented at the top, while the names inside the fonts blocks are
// indented; the "no family name" case depends on that difference. Each face is declared "normal",
// italic files included, so which face the install picks has to follow from the file names and
// their order.
json metadata(const std::string& family, const std::vector<std::string>& files) {
    std::string body = "name: \"" + family + "\"\ndesigner: \"Someone\"\nlicense: \"OFL\"\n";
    for (const auto& file : files) {
        body += "fonts {\n  name: \"" + family + "\"\n  style: \"normal\"\n  filename: \"" + file + "\"\n}\n";
    }
    return text(body);
}

// The offset is 0 because request() passes 0 as the last field of each request.
json search_result(std::size_t total, json fonts) {
    return {{"total", total}, {"offset", 0}, {"fonts", std::move(fonts)}};
}

// Each text is short but contains the name of its licence, which the install looks for; "All
// rights reserved." in install_cases() is the counterexample that must be refused.
const std::string kOflText = "Copyright 2024 The Authors\nSIL OPEN FONT LICENSE Version 1.1\n";
const std::string kApacheText = "\n                                 Apache License\n   Version 2.0, January 2004\n";
const std::string kUflText = "UBUNTU FONT LICENCE Version 1.0\n";
// The s suffix keeps the zero bytes: as a plain C string the text would end at its first byte and
// be empty. The three fonts differ in their first four bytes, the signature of a TrueType, an
// OpenType and an Apple TrueType file, and nothing after that is real font data.
const std::string kTrueTypeFont = "\0\1\0\0 a TrueType font"s;
const std::string kOpenTypeFont = "OTTO an OpenType font";
const std::string kAppleFont = "true an Apple TrueType font";

// The SHA-256 of a file in lower-case hexadecimal, by the openssl command.
std::string sha256_of(const std::string& path) {
    ChildCommand command("openssl");
    // With -r the digest comes first on the line and the file name after it, so the first 64
    // characters are the digest.
    command.arg("dgst").arg("-sha256").arg("-r").arg(path);
    auto run = run_with_limit(std::move(command), 60s, CancelFlag());
    // The text returned on failure is no digest, so the comparison in the test fails and shows the
    // reason.
    if (!run || !run->status.success()) return "openssl dgst failed";
    // The bound keeps the range inside the output when fewer than 64 characters came back.
    return std::string(run->stdout_tail.begin(),
                       run->stdout_tail.begin() + std::min<std::ptrdiff_t>(64, std::ssize(run->stdout_tail)));
}

// Tells whether a file was left alone or replaced: writing a new file and renaming it over the old
// one changes the inode even when the bytes are the same. A file that cannot be examined gives 0.
ino_t inode_of(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The installed font files of a cache folder, and any temporary file left.
std::vector<std::string> fonts_and_leftovers(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& name : test::file_names(folder)) {
        // Licence and provenance files are passed over, so a clean folder with one installed font
        // gives exactly one name. A leftover counts by its prefix whatever its ending.
        if (name.ends_with(".ttf") || name.ends_with(".otf") || name.starts_with(".download-")) found.push_back(name);
    }
    return found;
}

// A registry of the Latin Modern faces only, so that the IBM Plex Mono
// served as a download is not a duplicate of a built-in face.
FontRegistry registry_without_plex() {
    // This relies on the built-in list starting with the six Latin Modern faces and having at
    // least six entries. Reordering that list would change what the registry holds, and with it
    // the last test.
    const auto& builtin = builtin_font_faces();
    return FontRegistry(std::vector<SharedFontFace>(builtin.begin(), builtin.begin() + 6));
}

// One server serves the whole suite, since making certificates and starting python3 is needed only
// once, while the sandbox and the temporary folder are new for each test. A test first calls
// serve(), which also clears the request log, then request(), and then compares the reply, the log
// and the files in the cache folder. Tests share the server's routes, so none may rely on what an
// earlier one served.
class FontServiceNetwork : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = std::make_unique<test::FakeFontServer>(); }
    static void TearDownTestSuite() { server_.reset(); }

    // The order counts. A server that did not start has port 0, so its problem is checked before
    // the port is used, and sandbox_problem() can only test an environment that the Sandbox has
    // already set. A fatal failure here keeps the test body from running, so no script is run
    // without the sandbox in place.
    void SetUp() override {
        ASSERT_EQ(server().problem(), "");
        sandbox = std::make_unique<test::Sandbox>(server().port(), server().ca_file());
        ASSERT_EQ(test::sandbox_problem(), "");
    }

    static test::FakeFontServer& server() { return *server_; }

    // Goes through run_font_service(), the program's own entry, and not the harness's
    // run_script(), so the C++ side is tested along with the script. The script sees whatever
    // environment the sandbox holds at the moment of the call.
    FontServiceReply request(FontServiceOperation operation, const std::string& argument, const std::string& cache) {
        return run_font_service({operation, argument, 0}, cache, test::kScriptLimit);
    }

    // Expects the error text, and no request with a wrong header on the way.
    void expect_error(const FontServiceReply& reply, std::string_view message) {
        // A fatal failure leaves only this helper, not the calling test, which goes on with its
        // next step. It also keeps error() from being called on a reply that holds a value.
        ASSERT_FALSE(reply.has_value()) << reply->dump();
        EXPECT_EQ(reply.error().message(), message);
    }

    void expect_headers() {
        // Covers the requests since the last serve(), so it has to come before the next one. With
        // no request logged it passes. The same two headers are expected on licence, metadata and
        // font downloads as on the catalogue.
        for (const auto& seen : server().requests()) {
            EXPECT_EQ(seen.at("user_agent"), "velloc-tessaron-font-cartridges/0.1") << seen.dump();
            EXPECT_EQ(seen.at("accept"), "application/json") << seen.dump();
        }
    }

    inline static std::unique_ptr<test::FakeFontServer> server_;
    std::unique_ptr<test::Sandbox> sandbox;
    test::TempDir dir;
};

TEST_F(FontServiceNetwork, RefreshThroughTheDeveloperApi) {
    // A mix of good and broken entries. The number as a family and the bare string are to be
    // dropped whole, "abel" lacks a category and files and gets empty ones, and Zilla Slab loses
    // only its "700" file, whose value is a number and not a URL.
    const json items = json::array({
        {{"family", "Zilla Slab"},
         {"category", "serif"},
         {"files", {{"400", "https://fonts.gstatic.com/z.ttf"}, {"700", 5}}}},
        {{"family", "abel"}},
        {{"family", 5}, {"category", "serif"}},
        "not an object",
        {{"family", "Roboto"}, {"category", "sans-serif"}, {"files", {{"regular", "http://fonts.gstatic.com/r.ttf"}}}},
    });
    // The order ignores case: by plain byte order "abel" would come last, after both capitalised
    // names. The http address is stored as listed; install_cases() covers its upgrade to https.
    const json expected_catalog = json::array({
        {{"family", "abel"}, {"category", ""}, {"files", json::object()}},
        {{"family", "Roboto"}, {"category", "sans-serif"}, {"files", {{"regular", "http://fonts.gstatic.com/r.ttf"}}}},
        {{"family", "Zilla Slab"}, {"category", "serif"}, {"files", {{"400", "https://fonts.gstatic.com/z.ttf"}}}},
    });
    struct Case {
        std::string key;
        std::string encoded;
    };
    // The second key shows that the key is encoded for a query: the space becomes "+", "&" becomes
    // %26 and "=" becomes %3D. Sent raw, the "&" would end the key parameter after "a b" and the
    // route would not match.
    for (const Case& c : {Case{"test-key-1", "test-key-1"}, Case{"a b&c=d", "a+b%26c%3Dd"}}) {
        SCOPED_TRACE(c.key);
        const test::TempDir cache;
        sandbox->set("RU51_GOOGLE_FONTS_API_KEY", c.key);
        server().serve({{api_list(c.encoded), answer({{"kind", "webfonts#webfontList"}, {"items", items}})}});
        const auto reply = request(FontServiceOperation::Refresh, "", cache.path());
        ASSERT_TRUE(reply.has_value()) << reply.error().message();
        // The reply leaves out the file lists, which only the cached catalogue keeps.
        EXPECT_EQ(*reply, search_result(3, json::array({{{"family", "abel"}, {"category", ""}},
                                                        {{"family", "Roboto"}, {"category", "sans-serif"}},
                                                        {{"family", "Zilla Slab"}, {"category", "serif"}}})));
        EXPECT_EQ(server().targets(), std::vector<std::string>{api_list(c.encoded)});
        expect_headers();
        EXPECT_EQ(json::parse(test::read_text(cache.file("google-catalog.json"))), expected_catalog);
        // An exact listing, so a temporary file left beside the catalogue would fail here as well.
        EXPECT_EQ(test::file_names(cache.path()), std::vector<std::string>{"google-catalog.json"});

        // A search uses the cached catalogue and asks nobody.
        server().serve(json::object());
        // The lower-case query has to match "Zilla Slab". The serve() just before emptied the log,
        // so an empty targets() below proves that this search sent nothing.
        const auto found = request(FontServiceOperation::Search, "zilla", cache.path());
        ASSERT_TRUE(found.has_value()) << found.error().message();
        EXPECT_EQ(found->at("total"), 1);
        EXPECT_TRUE(server().targets().empty());
    }
}

// The repository's tree listing of main and of its licence folders.
json repository_routes() {
    // Each oddity here tests something. ".github" is a folder but no licence folder, and its
    // listing answers 500, so asking for it would show. README.md and OFL.txt are files and must
    // not become families. The apache and ufl listings have no "truncated" member, which has to
    // count as complete, and opensans stands before abel so that the sorting is seen.
    return {
        {kMainTree, answer({{"sha", "m"},
                            {"truncated", false},
                            {"tree", json::array({{{"path", ".github"}, {"type", "tree"}, {"sha", "g1"}},
                                                  {{"path", "apache"}, {"type", "tree"}, {"sha", "a1"}},
                                                  {{"path", "ofl"}, {"type", "tree"}, {"sha", "o1"}},
                                                  {{"path", "README.md"}, {"type", "blob"}, {"sha", "r1"}},
                                                  {{"path", "ufl"}, {"type", "tree"}, {"sha", "u1"}}})}})},
        {tree("a1"), answer({{"tree", json::array({{{"path", "roboto"}, {"type", "tree"}}})}})},
        {tree("o1"), answer({{"truncated", false},
                             {"tree", json::array({{{"path", "opensans"}, {"type", "tree"}},
                                                   {{"path", "OFL.txt"}, {"type", "blob"}},
                                                   {{"path", "abel"}, {"type", "tree"}}})}})},
        {tree("u1"), answer({{"tree", json::array({{{"path", "ubuntu"}, {"type", "tree"}}})}})},
        {tree("g1"), status(500)},
    };
}

TEST_F(FontServiceNetwork, RefreshThroughTheRepositoryTreesWithoutAKey) {
    // A repository entry takes its family from the folder name and its category from the licence
    // folder in capitals: "ofl/abel" gives "abel" and "OFL". It has no file list, so an install
    // has to find the font through the metadata.
    const json expected_catalog = json::array({
        {{"family", "abel"}, {"repository", "ofl/abel"}, {"category", "OFL"}},
        {{"family", "opensans"}, {"repository", "ofl/opensans"}, {"category", "OFL"}},
        {{"family", "roboto"}, {"repository", "apache/roboto"}, {"category", "APACHE"}},
        {{"family", "ubuntu"}, {"repository", "ufl/ubuntu"}, {"category", "UFL"}},
    });
    // An empty key counts as none.
    for (const std::optional<std::string>& key : {std::optional<std::string>(), std::optional<std::string>("")}) {
        SCOPED_TRACE(key ? "empty key" : "no key");
        const test::TempDir cache;
        sandbox->set("RU51_GOOGLE_FONTS_API_KEY", key);
        server().serve(repository_routes());
        const auto reply = request(FontServiceOperation::Refresh, "", cache.path());
        ASSERT_TRUE(reply.has_value()) << reply.error().message();
        EXPECT_EQ(*reply, search_result(4, json::array({{{"family", "abel"}, {"category", "OFL"}},
                                                        {{"family", "opensans"}, {"category", "OFL"}},
                                                        {{"family", "roboto"}, {"category", "APACHE"}},
                                                        {{"family", "ubuntu"}, {"category", "UFL"}}})));
        // The licence folders are asked in the order of the main listing, and g1 is not among
        // them.
        EXPECT_EQ(server().targets(), (std::vector<std::string>{kMainTree, tree("a1"), tree("o1"), tree("u1")}));
        expect_headers();
        EXPECT_EQ(json::parse(test::read_text(cache.file("google-catalog.json"))), expected_catalog);
    }
}

TEST_F(FontServiceNetwork, CatalogFailuresLeaveNoCatalog) {
    // 10,001 families, F0 to F10000, one more than the limit allows.
    json many = json::array();
    for (int i = 0; i < 10001; ++i) many.push_back({{"family", "F" + std::to_string(i)}});
    json truncated_main = repository_routes();
    truncated_main[kMainTree]["json"]["truncated"] = true;
    json truncated_folder = repository_routes();
    truncated_folder[tree("u1")]["json"]["truncated"] = true;
    json no_sha = repository_routes();
    // Index 2 is the "ofl" entry of the main listing in repository_routes(); changing the order
    // there would take the sha from another folder.
    no_sha[kMainTree]["json"]["tree"][2].erase("sha");
    struct Case {
        std::string name;
        std::optional<std::string> key;
        json routes;
        std::string message;
    };
    // The key decides which way a refresh goes: cases without one read the repository trees, and
    // those with "k" ask the Developer API. The redirect cases each break one rule, with a foreign
    // host, another scheme, or a port other than the usual one on a permitted host. The size case
    // is a single byte over 16 MiB, so it fixes the limit exactly.
    const Case cases[] = {
        {"truncated main listing", std::nullopt, truncated_main, std::string(test::kTruncatedMessage)},
        {"truncated folder listing", std::nullopt, truncated_folder, std::string(test::kTruncatedMessage)},
        {"main listing fails", std::nullopt, {{kMainTree, status(500)}}, std::string(test::kUnavailableMessage)},
        {"listing without a tree",
         std::nullopt,
         {{kMainTree, answer({{"sha", "m"}})}},
         "Font service reply lacks a valid \"tree\""},
        {"folder without a sha", std::nullopt, no_sha, "Font service reply lacks a valid \"sha\""},
        {"listing moved elsewhere",
         std::nullopt,
         {{kMainTree, redirect("https://github.example/trees/main")}},
         std::string(test::kUntrustedMessage)},
        {"too many families",
         "k",
         {{api_list("k"), answer({{"items", many}})}},
         std::string(test::kCatalogSizeMessage)},
        {"key refused", "k", {{api_list("k"), status(403)}}, std::string(test::kUnavailableMessage)},
        {"list over 16 MiB",
         "k",
         {{api_list("k"), {{"size", 16 * 1024 * 1024 + 1}}}},
         std::string(test::kTooLargeMessage)},
        {"list redirected off the list",
         "k",
         {{api_list("k"), redirect("https://evil.example/webfonts")}},
         std::string(test::kUntrustedMessage)},
        {"list redirected to another scheme",
         "k",
         {{api_list("k"), redirect("ftp://www.googleapis.com/webfonts")}},
         std::string(test::kUntrustedMessage)},
        {"list redirected to another port",
         "k",
         {{api_list("k"), redirect("https://www.googleapis.com:8443/webfonts")}},
         std::string(test::kUntrustedMessage)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir cache;
        sandbox->set("RU51_GOOGLE_FONTS_API_KEY", c.key);
        server().serve(c.routes);
        expect_error(request(FontServiceOperation::Refresh, "", cache.path()), c.message);
        // A failed refresh may leave neither a catalogue nor a temporary file. The folder is new
        // for each case, so nothing from an earlier one can hide a leftover.
        EXPECT_TRUE(test::file_names(cache.path()).empty());
    }

    // Exactly 10,000 families are accepted.
    many.erase(many.begin());
    const test::TempDir cache;
    sandbox->set("RU51_GOOGLE_FONTS_API_KEY", "k");
    server().serve({{api_list("k"), answer({{"items", many}})}});
    // Refresh answers with a search for its argument. With F0 erased, F1 to F10000 remain, and
    // "F9999" occurs in just one of them, so a total of 1 shows that the long list was accepted
    // and searched.
    const auto reply = request(FontServiceOperation::Refresh, "F9999", cache.path());
    ASSERT_TRUE(reply.has_value()) << reply.error().message();
    EXPECT_EQ(reply->at("total"), 1);
}

// One install with its expected outcome. An empty message means success, and only then are the
// fields from family onwards read, so failing cases leave them at their defaults. Empty targets
// mean that the requests are not compared. Designated initialisers have to follow the order of
// declaration, so moving a field means reordering the cases too.
struct InstallCase {
    std::string name;
    json entry;                             // the family's catalogue entry
    json routes;                            // what the server answers
    std::string message;                    // empty: the install succeeds
    std::vector<std::string> targets = {};  // the requests in order, when given
    std::string family = "";                // success: the family in the reply and the provenance
    std::string font = "";                  // success: the font's bytes
    std::string extension = ".ttf";         // success: the font file's
    std::string licence = "";               // success: the licence's bytes
    std::string licence_url = "";           // success: the provenance's
    std::string font_url = "";              // success: the provenance's
};

// Builds the cases from a few shared sets of routes, so that a failing case differs from a working
// one in a single answer or address.
std::vector<InstallCase> install_cases() {
    // The folder is the family in lower case without its space, looked for under ofl, then apache,
    // then ufl. The routes below leave out the ofl folder, so the search has to go on to apache,
    // and its metadata lists the italic file first, so taking the first file would be wrong.
    const std::string second = "apache/secondfolder";
    const json second_routes = {
        {raw(second, "LICENSE.txt"), text(kApacheText)},
        {raw(second, "METADATA.pb"),
         metadata("Second Folder", {"SecondFolder-Italic.ttf", "SecondFolder-Regular.ttf"})},
        {raw(second, "SecondFolder-Regular.ttf"), text(kTrueTypeFont)},
    };
    // No route serves Listed-Regular.ttf from the repository, so an install can only succeed
    // through the address in the catalogue entry. The a.ttf route on the raw host is there so that
    // the refusal of its http address below cannot be put down to a missing file.
    const json listed_routes = {
        {raw("ofl/listed", "OFL.txt"), text(kOflText)},
        {raw("ofl/listed", "METADATA.pb"), metadata("Listed", {"Listed-Regular.ttf"})},
        {"fonts.gstatic.com/s/listed.ttf", text(kAppleFont)},
        {"fonts.gstatic.com/moved.ttf", redirect("http://fonts.gstatic.com/s/listed.ttf")},
        {"fonts.gstatic.com/away.ttf", redirect("https://fonts.gstatic.com.evil.example/s/listed.ttf")},
        {"raw.githubusercontent.com/a.ttf", text(kAppleFont)},
    };
    auto listed = [](json files) { return json{{"family", "Listed"}, {"category", "serif"}, {"files", files}}; };
    // Takes the routes by value and returns the changed copy, so the shared set stays as it was
    // for the other cases.
    auto with = [](json routes, const std::string& target, json route) {
        routes[target] = std::move(route);
        return routes;
    };
    const json plain = {{"family", "Plain"}, {"repository", "ofl/plain"}, {"category", "OFL"}};
    const json plain_routes = {
        {raw("ofl/plain", "OFL.txt"), text(kOflText)},
        {raw("ofl/plain", "METADATA.pb"), metadata("Plain", {"Plain-Regular.ttf"})},
        {raw("ofl/plain", "Plain-Regular.ttf"), text(kTrueTypeFont)},
    };
    // Padded to exactly 256,000 bytes, the largest licence accepted; the failing case adds one
    // more "x" for 256,001. The text still starts with the licence's name, so size is all that
    // differs.
    const std::string licence_limit = kOflText + std::string(256000 - kOflText.size(), 'x');
    const std::string untrusted(test::kUntrustedMessage);

    // Where targets are given, they show at which step an install stops: a 500 for the first
    // licence ends it after one request, while a missing licence lets it try all three folders.
    // Among the successes, "regular" wins over "400"; Ubuntu Mono, with no file named Regular,
    // gets its first file that is not italic, UbuntuMono-R.otf; and a redirected font is recorded
    // under the address asked first, moved.ttf, without the ":443" of the entry.
    std::vector<InstallCase> cases = {
        {.name = "licence in the second candidate folder",
         .entry = {{"family", "Second Folder"}, {"category", "sans-serif"}},
         .routes = second_routes,
         .message = "",
         .targets = {raw("ofl/secondfolder", "OFL.txt"), raw(second, "LICENSE.txt"), raw(second, "METADATA.pb"),
                     raw(second, "SecondFolder-Regular.ttf")},
         .family = "Second Folder",
         .font = kTrueTypeFont,
         .licence = kApacheText,
         .licence_url = kRawPrefix + second + "/LICENSE.txt",
         .font_url = kRawPrefix + second + "/SecondFolder-Regular.ttf"},
        {.name = "licence in the third folder, an OpenType face without a Regular name",
         .entry = {{"family", "Ubuntu Mono"}},
         .routes = {{raw("ufl/ubuntumono", "LICENSE.txt"), text(kUflText)},
                    {raw("ufl/ubuntumono", "METADATA.pb"),
                     metadata("Ubuntu Mono", {"UbuntuMono-Italic.otf", "UbuntuMono-R.otf", "UbuntuMono-B.otf"})},
                    {raw("ufl/ubuntumono", "UbuntuMono-R.otf"), text(kOpenTypeFont)}},
         .message = "",
         .targets = {raw("ofl/ubuntumono", "OFL.txt"), raw("apache/ubuntumono", "LICENSE.txt"),
                     raw("ufl/ubuntumono", "LICENSE.txt"), raw("ufl/ubuntumono", "METADATA.pb"),
                     raw("ufl/ubuntumono", "UbuntuMono-R.otf")},
         .family = "Ubuntu Mono",
         .font = kOpenTypeFont,
         .extension = ".otf",
         .licence = kUflText,
         .licence_url = kRawPrefix + "ufl/ubuntumono/LICENSE.txt",
         .font_url = kRawPrefix + "ufl/ubuntumono/UbuntuMono-R.otf"},
        {.name = "the listed regular file, plain HTTP on the font host upgraded",
         .entry =
             listed({{"regular", "http://fonts.gstatic.com/s/listed.ttf"}, {"400", "https://fonts.gstatic.com/x"}}),
         .routes = listed_routes,
         .message = "",
         .targets = {raw("ofl/listed", "OFL.txt"), raw("ofl/listed", "METADATA.pb"), "fonts.gstatic.com/s/listed.ttf"},
         .family = "Listed",
         .font = kAppleFont,
         .licence = kOflText,
         .licence_url = kRawPrefix + "ofl/listed/OFL.txt",
         .font_url = "https://fonts.gstatic.com/s/listed.ttf"},
        {.name = "the listed 400 file, redirected within the list",
         .entry = listed({{"400", "https://fonts.gstatic.com:443/moved.ttf"}, {"700", "https://fonts.gstatic.com/x"}}),
         .routes = listed_routes,
         .message = "",
         .targets = {raw("ofl/listed", "OFL.txt"), raw("ofl/listed", "METADATA.pb"), "fonts.gstatic.com/moved.ttf",
                     "fonts.gstatic.com/s/listed.ttf"},
         .family = "Listed",
         .font = kAppleFont,
         .licence = kOflText,
         .licence_url = kRawPrefix + "ofl/listed/OFL.txt",
         .font_url = "https://fonts.gstatic.com/moved.ttf"},
        {.name = "a licence of exactly 256,000 bytes",
         .entry = plain,
         .routes = with(plain_routes, raw("ofl/plain", "OFL.txt"), text(licence_limit)),
         .message = "",
         .targets = {},
         .family = "Plain",
         .font = kTrueTypeFont,
         .licence = licence_limit,
         .licence_url = kRawPrefix + "ofl/plain/OFL.txt",
         .font_url = kRawPrefix + "ofl/plain/Plain-Regular.ttf"},
        {.name = "no licence in any folder",
         .entry = {{"family", "Unlicensed"}},
         .routes = json::object(),
         .message = std::string(test::kNoLicenceMessage),
         .targets = {raw("ofl/unlicensed", "OFL.txt"), raw("apache/unlicensed", "LICENSE.txt"),
                     raw("ufl/unlicensed", "LICENSE.txt")}},
        {.name = "a licence without a known licence's name",
         .entry = plain,
         .routes = with(plain_routes, raw("ofl/plain", "OFL.txt"), text("All rights reserved.")),
         .message = std::string(test::kNoLicenceMessage),
         .targets = {raw("ofl/plain", "OFL.txt")}},
        {.name = "a failing licence request ends the search",
         .entry = {{"family", "Second Folder"}},
         .routes = with(second_routes, raw("ofl/secondfolder", "OFL.txt"), status(500)),
         .message = std::string(test::kUnavailableMessage),
         .targets = {raw("ofl/secondfolder", "OFL.txt")}},
        {.name = "a licence over 256,000 bytes",
         .entry = plain,
         .routes = with(plain_routes, raw("ofl/plain", "OFL.txt"), text(licence_limit + "x")),
         .message = std::string(test::kTooLargeMessage)},
        {.name = "metadata over 256,000 bytes",
         .entry = plain,
         .routes = with(plain_routes, raw("ofl/plain", "METADATA.pb"), {{"size", 256001}}),
         .message = std::string(test::kTooLargeMessage)},
        {.name = "metadata missing",
         .entry = plain,
         .routes = with(plain_routes, raw("ofl/plain", "METADATA.pb"), status(404)),
         .message = std::string(test::kUnavailableMessage)},
        {.name = "a licence redirected off the list",
         .entry = plain,
         .routes = with(plain_routes, raw("ofl/plain", "OFL.txt"), redirect("https://evil.example/OFL.txt")),
         .message = untrusted},
        {.name = "a font redirected off the list",
         .entry = listed({{"regular", "https://fonts.gstatic.com/away.ttf"}}),
         .routes = listed_routes,
         .message = untrusted},
        {.name = "a repository folder of another shape",
         .entry = {{"family", "Bad"}, {"repository", "ofl/Bad_Folder"}},
         .routes = {{raw("ofl/Bad_Folder", "OFL.txt"), text(kOflText)}},
         .message = std::string(test::kBadFolderMessage),
         .targets = {raw("ofl/Bad_Folder", "OFL.txt")}},
        {.name = "only italic faces",
         .entry = plain,
         .routes = with(plain_routes, raw("ofl/plain", "METADATA.pb"),
                        metadata("Plain", {"Plain-Italic.ttf", "Plain[wght].woff2"})),
         .message = std::string(test::kNoRegularFaceMessage)},
        {.name = "a regular face in a subfolder",
         .entry = plain,
         .routes = with(plain_routes, raw("ofl/plain", "METADATA.pb"), metadata("Plain", {"static/Plain-Regular.ttf"})),
         .message = std::string(test::kNoRegularFaceMessage)},
        {.name = "no family name",
         .entry = plain,
         .routes = with(plain_routes, raw("ofl/plain", "METADATA.pb"),
                        text("  name: \"Plain\"\nfilename: \"Plain-Regular.ttf\"\n")),
         .message = std::string(test::kNoRegularFaceMessage)},
        {.name = "a download that is no font",
         .entry = plain,
         .routes = with(plain_routes, raw("ofl/plain", "Plain-Regular.ttf"), text("<html>Not a font</html>")),
         .message = std::string(test::kNotAFontMessage),
         .targets = {raw("ofl/plain", "OFL.txt"), raw("ofl/plain", "METADATA.pb"),
                     raw("ofl/plain", "Plain-Regular.ttf")}},
    };
    // Each address breaks the rules in its own way: scheme, user name with or without password,
    // port, plain http on a host other than the font host, foreign host, a permitted name used as
    // the start of a longer one, no scheme, and a port that is no number.
    for (const std::string url : {"ftp://fonts.gstatic.com/a.ttf", "https://user:pw@fonts.gstatic.com/a.ttf",
                                  "https://user@fonts.gstatic.com/a.ttf", "https://fonts.gstatic.com:8443/a.ttf",
                                  "http://raw.githubusercontent.com/a.ttf", "https://evil.example/a.ttf",
                                  "https://fonts.gstatic.com.evil.example/a.ttf", "//fonts.gstatic.com/a.ttf",
                                  "https://fonts.gstatic.com:x/a.ttf"}) {
        // The targets end with the metadata, so the address has to be refused before any request
        // for the font goes out.
        cases.push_back({.name = "font URL " + url,
                         .entry = listed({{"regular", url}}),
                         .routes = listed_routes,
                         .message = untrusted,
                         .targets = {raw("ofl/listed", "OFL.txt"), raw("ofl/listed", "METADATA.pb")}});
    }
    return cases;
}

TEST_F(FontServiceNetwork, InstallChecksEveryStep) {
    for (const auto& c : install_cases()) {
        SCOPED_TRACE(c.name);
        const test::TempDir cache;
        const json other = {{"family", "Other"}, {"category", "serif"}};
        // Writes the catalogue directly, which spares a refresh per case. The wanted family comes
        // second and twice, so the install has to look it up by name and accept a duplicate.
        test::write_text(cache.file("google-catalog.json"), json::array({other, c.entry, c.entry}).dump());
        server().serve(c.routes);
        const auto reply =
            request(FontServiceOperation::Install, c.entry.at("family").get<std::string>(), cache.path());
        if (!c.targets.empty()) {
            EXPECT_EQ(server().targets(), c.targets);
        }
        expect_headers();
        if (!c.message.empty()) {
            expect_error(reply, c.message);
            // Whatever step failed, the folder holds just the catalogue: no font without its
            // licence, no licence without its font, and no temporary file.
            EXPECT_EQ(test::file_names(cache.path()), std::vector<std::string>{"google-catalog.json"});
            continue;
        }
        ASSERT_TRUE(reply.has_value()) << reply.error().message();
        const std::string font_file = reply->at("path");
        // The digest is worked out by openssl from the file on disk, independently of the script,
        // and then serves as the expected name of all three installed files.
        const std::string digest = sha256_of(font_file);
        EXPECT_EQ(*reply, (json{{"family", c.family}, {"path", cache.file(digest + c.extension)}}));
        EXPECT_EQ(test::read_text(font_file), c.font);
        EXPECT_EQ(test::read_text(cache.file(digest + ".license.txt")), c.licence);
        EXPECT_EQ(
            json::parse(test::read_text(cache.file(digest + ".source.json"))),
            (json{{"family", c.family}, {"url", c.font_url}, {"license_url", c.licence_url}, {"sha256", digest}}));
        std::vector<std::string> expected_files = {digest + ".license.txt", digest + ".source.json",
                                                   digest + c.extension, "google-catalog.json"};
        // Sorted because the order depends on the extension: ".otf" falls between ".license.txt"
        // and ".source.json", while ".ttf" comes after both. The catalogue stays last, as "g"
        // follows every hexadecimal digit.
        std::sort(expected_files.begin(), expected_files.end());
        EXPECT_EQ(test::file_names(cache.path()), expected_files);
    }
}

TEST_F(FontServiceNetwork, InstallingTwiceKeepsOneFontAndRewritesItsLicence) {
    const json entry = {{"family", "Plain"}, {"repository", "ofl/plain"}, {"category", "OFL"}};
    json routes = {
        {raw("ofl/plain", "OFL.txt"), text(kOflText)},
        {raw("ofl/plain", "METADATA.pb"), metadata("Plain", {"Plain-Regular.ttf"})},
        {raw("ofl/plain", "Plain-Regular.ttf"), text(kTrueTypeFont)},
    };
    const test::TempDir cache;
    test::write_text(cache.file("google-catalog.json"), json::array({entry}).dump());
    server().serve(routes);
    const auto first = request(FontServiceOperation::Install, "Plain", cache.path());
    ASSERT_TRUE(first.has_value()) << first.error().message();
    const std::string font = first->at("path");
    // Drops the four characters of ".ttf", leaving the folder and digest that the licence and
    // provenance names share.
    const std::string stem = font.substr(0, font.size() - 4);
    const ino_t font_inode = inode_of(font), source_inode = inode_of(stem + ".source.json");

    // Only the licence changes. The font's bytes are the same, and so are its digest and its path.
    routes[raw("ofl/plain", "OFL.txt")] = text(kOflText + "Reserved Font Name: Plain\n");
    server().serve(routes);
    const auto second = request(FontServiceOperation::Install, "Plain", cache.path());
    ASSERT_TRUE(second.has_value()) << second.error().message();
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(fonts_and_leftovers(cache.path()).size(), 1u);
    // The font already there is kept, not downloaded over. The provenance has the same content
    // both times, so only its new inode can show that it was written again.
    EXPECT_EQ(inode_of(font), font_inode);
    EXPECT_NE(inode_of(stem + ".source.json"), source_inode);
    EXPECT_EQ(test::read_text(stem + ".license.txt"), kOflText + "Reserved Font Name: Plain\n");
}

TEST_F(FontServiceNetwork, TheKeyNeverShowsAndMessagesAreCutAfterRedaction) {
    const std::string key = "K3y-0123456789abcdefghijklmnopqrstuvwxyzABCD";
    sandbox->set("RU51_GOOGLE_FONTS_API_KEY", key);
    // The key consists of letters, digits and "-", which a query leaves as they are, so it can go
    // into the route unencoded.
    server().serve({{api_list(key), answer({{"items", json::array({{{"family", "Abel"}}})}})}});
    // The cache folder lies under a file whose name holds the key, so that
    // writing the catalogue fails with a message naming the folder below it.
    struct Case {
        std::string parent;
        std::string below;   // the folder the message names, under the file
        std::size_t length;  // of the message shown, when it is cut
    };
    // A long parent folder, together with the 255-character folder below, takes the message over
    // 400 characters even after the key has been shortened.
    const std::string padding(100, 'p');
    std::filesystem::create_directories(dir.file(padding));
    // Each 44-character key turns into the 10-character "[redacted]", so the two in the path take
    // 68 characters off. A message cut to 400 before that would end up with 332, so a length of
    // exactly 400 shows that the cut comes last. Length 0 marks the case whose message is not cut.
    const Case cases[] = {
        {dir.path(), "cache", 0},
        // Over 400 characters only with the key redacted: cut after.
        {dir.file(padding), std::string(255, 'l'), 400},
    };
    for (const auto& c : cases) {
        const std::string blocker = c.parent + "/blocker-" + key + "-" + key;
        test::write_text(blocker, "a file, not a folder");
        // The cache folder would have to be made below a regular file, which fails after the list
        // has been fetched, at the point where the catalogue is written.
        const auto reply = request(FontServiceOperation::Refresh, "", blocker + "/" + c.below + "/cache");
        ASSERT_FALSE(reply.has_value());
        const std::string message = reply.error().message();
        EXPECT_EQ(message.find(key), std::string::npos) << message;
        const std::string shown = c.parent + "/blocker-[redacted]-[redacted]/" + c.below;
        // A cut message has lost its end, so only the first 300 characters of the path are looked
        // for, which leaves room for the words before it. The uncut message must hold the whole
        // path.
        EXPECT_NE(message.find(c.length ? shown.substr(0, 300) : shown), std::string::npos) << message;
        if (c.length) {
            EXPECT_EQ(message.size(), c.length) << message;
        }
        EXPECT_LE(message.size(), 400u);
    }

    // With the key set but empty the repository is asked, and messages are
    // shown as they are.
    sandbox->set("RU51_GOOGLE_FONTS_API_KEY", "");
    json routes = repository_routes();
    // A truncated main listing stops the refresh at once, which is why the log below holds a
    // single request.
    routes[kMainTree]["json"]["truncated"] = true;
    server().serve(routes);
    expect_error(request(FontServiceOperation::Refresh, "", dir.file("cache")), test::kTruncatedMessage);
    EXPECT_EQ(server().targets(), std::vector<std::string>{kMainTree});
}

TEST_F(FontServiceNetwork, CertificatesAreVerified) {
    struct Case {
        std::string name;
        bool rogue_server;
        bool trust_test_ca;
        bool succeeds;
    };
    // The second and third cases each change one thing from the first: the server's certificate,
    // or the trust in the CA that signed it. A failure can thus be traced to that one check.
    const Case cases[] = {
        {"the test CA's server", false, true, true},
        {"a server the test CA did not sign", true, true, false},
        {"the test CA not trusted", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir cache;
        sandbox->set("FONT_TEST_PORT", std::to_string(c.rogue_server ? server().rogue_port() : server().port()));
        // SSL_CERT_DIR still names the sandbox's empty folder, so with a file that does not exist
        // no root certificate is left to trust.
        sandbox->set("SSL_CERT_FILE", c.trust_test_ca ? server().ca_file() : dir.file("no-such-file.pem"));
        server().serve(repository_routes());
        const auto reply = request(FontServiceOperation::Refresh, "", cache.path());
        if (c.succeeds) {
            ASSERT_TRUE(reply.has_value()) << reply.error().message();
            EXPECT_EQ(reply->at("total"), 4);
        } else {
            expect_error(reply, test::kUnavailableMessage);
            // An empty log shows that the connection ended during the handshake, before any
            // request, and with it a key or path, was sent.
            EXPECT_TRUE(server().targets().empty());
        }
    }
}

TEST_F(FontServiceNetwork, AnInstalledOflFontRegistersAndIsFoundByTheStartUpScan) {
    const std::string fonts = std::string(VT_SOURCE_DIR) + "/assets/fonts/";
    json routes = repository_routes();
    // Adds the family to the ofl listing, so that the refresh below puts it in the catalogue and
    // the install can find it there. The font and licence routes serve the real files from the
    // assets folder, since the registry has to read an actual font.
    routes[tree("o1")]["json"]["tree"].push_back({{"path", "ibmplexmono"}, {"type", "tree"}});
    routes[raw("ofl/ibmplexmono", "OFL.txt")] = {{"file", fonts + "OFL.txt"}};
    routes[raw("ofl/ibmplexmono", "METADATA.pb")] =
        metadata("IBM Plex Mono", {"IBMPlexMono-Italic.ttf", "IBMPlexMono-Regular.ttf", "IBMPlexMono-Bold.ttf"});
    routes[raw("ofl/ibmplexmono", "IBMPlexMono-Regular.ttf")] = {{"file", fonts + "IBMPlexMono-Regular.ttf"}};
    server().serve(routes);
    const test::TempDir cache;

    // The catalogue knows the family by its folder name, so the query "IBM Plex Mono" has to match
    // "ibmplexmono" without regard to case and spaces. The proper name first appears after the
    // install, taken from the metadata.
    const auto found = request(FontServiceOperation::Refresh, "IBM Plex Mono", cache.path());
    ASSERT_TRUE(found.has_value()) << found.error().message();
    EXPECT_EQ(found->at("fonts"), json::array({{{"family", "ibmplexmono"}, {"category", "OFL"}}}));
    const auto installed = request(FontServiceOperation::Install, "ibmplexmono", cache.path());
    ASSERT_TRUE(installed.has_value()) << installed.error().message();
    EXPECT_EQ(installed->at("family"), "IBM Plex Mono");
    const std::string path = installed->at("path");
    EXPECT_EQ(test::read_file(path), test::read_file(fonts + "IBMPlexMono-Regular.ttf"));
    // The digest is taken from the original asset, so this also confirms that the name belongs to
    // the unaltered bytes.
    EXPECT_EQ(path, cache.file(sha256_of(fonts + "IBMPlexMono-Regular.ttf") + ".ttf"));

    FontRegistry editor = registry_without_plex();
    const auto registered = editor.register_local_font(path);
    ASSERT_TRUE(registered.has_value()) << registered.error().message;
    EXPECT_EQ(*registered, "IBM Plex Mono");

    // A second registry that has not seen the font, as after a restart: it can learn of it only
    // from the cache folder, not from the registration above.
    FontRegistry next_run = registry_without_plex();
    next_run.scan_font_dir(cache.path(), /*licence_required=*/true);
    const auto faces = next_run.font_family_faces("IBM Plex Mono");
    // Fatal, because the lines below index the first face; the check on the notice is fatal for
    // the same reason, before it is dereferenced.
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_TRUE(faces[0]->notice.has_value());
    // The suffix is what follows the digest in the licence's file name, so this ties the notice to
    // the file that the install wrote beside the font.
    EXPECT_EQ(faces[0]->notice->suffix, "license.txt");
    EXPECT_EQ(faces[0]->notice->bytes, test::read_file(fonts + "OFL.txt"));
    // The metadata lists the italic face first and the bold one last, so a regular face here
    // confirms the choice made by the install.
    EXPECT_FALSE(faces[0]->bold);
    EXPECT_FALSE(faces[0]->italic);
}

}  // namespace
}  // namespace vt
