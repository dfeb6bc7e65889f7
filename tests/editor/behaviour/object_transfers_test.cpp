// Text and pictures arriving from the terminal: drops (OSC 72) and
// clipboard reads (OSC 5522) played as the terminal sends them, through the
// real event loop; the image loader served in line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "editor/core/document_edits.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/transfers/object_transfer.hpp"
#include "media/graphic/png_encoder.hpp"
#include "support/test_support.hpp"
#include "terminal/objects/base64.hpp"

namespace vt::test {
namespace {

Bytes picture_png(std::uint8_t red = 255) {
    const Bytes pixels{red, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    return encode_rgb_png(pixels, 2, 2);
}

std::string drop(std::string_view metadata, std::string_view payload = {}) {
    return "\x1b]72;" + std::string(metadata) + ";" + std::string(payload) + "\x1b\\";
}

std::string clip(std::string_view metadata, std::string_view payload = {}) {
    std::string out = "\x1b]5522;" + std::string(metadata);
    if (!payload.empty()) out += ";" + std::string(payload);
    return out + "\x1b\\";
}

std::string request_id(int n) { return "vt-" + std::to_string(::getpid()) + "-" + std::to_string(n); }

// The terminal's answers while the editor reads its clipboard: the types
// offered, then, for the editor's second request, the data.
std::vector<std::string> clipboard_listing(int id, const std::vector<std::string>& types) {
    std::vector<std::string> frames{clip("type=read:status=OK:id=" + request_id(id))};
    for (const auto& type : types) {
        frames.push_back(clip("type=read:status=DATA:mime=" + base64_encode(type) + ":id=" + request_id(id)));
    }
    frames.push_back(clip("type=read:status=DONE:id=" + request_id(id)));
    return frames;
}

std::vector<std::string> clipboard_data(int id, const std::string& type, ByteView data) {
    const std::string mime = ":mime=" + base64_encode(type) + ":id=" + request_id(id);
    std::vector<std::string> frames{clip("type=read:status=OK:id=" + request_id(id))};
    for (std::size_t at = 0; at < data.size(); at += 4096) {
        frames.push_back(clip("type=read:status=DATA" + mime,
                              base64_encode(data.subspan(at, std::min<std::size_t>(4096, data.size() - at)))));
    }
    frames.push_back(clip("type=read:status=DONE:id=" + request_id(id)));
    return frames;
}

// A run whose image loader is served by the test.
struct TransferRun {
    explicit TransferRun(std::string_view fixture) : run(fixture) {
        auto [importer, loader_ends] = make_image_importer();
        run.state().image_importer = std::move(importer);
        ends = std::make_unique<ImageLoaderEnds>(std::move(loader_ends));
    }
    void frames(const std::vector<std::string>& list) {
        for (const auto& frame : list) run.terminal().type(frame);
    }
    // The loader takes the request waiting, if any.
    void serve() {
        run.terminal().then([this] { serve_queued_image_request(*ends); });
        run.terminal().pause(2);
    }
    bool written(std::string_view bytes) const { return run.terminal().output().find(bytes) != std::string::npos; }

    EditorRun run;
    std::unique_ptr<ImageLoaderEnds> ends;
};

const std::string kDropQuery = "\x1b]72;t=q:i=22100\x1b\\";
const std::string kDropAnswer = "\x1b]72;t=a:i=22100;image/png image/jpeg text/uri-list\x1b\\";

// A picture dropped on the text: the drop is accepted, its data taken in
// chunks, and the picture goes where it landed, as one undo step.
TEST(ObjectTransfers, ADroppedPictureGoesWhereItLanded) {
    TransferRun t("abc[|]def");
    const std::string data = base64_encode(picture_png());
    t.frames({kDropQuery, drop("t=m:o=1:x=1:y=0:i=22100", "text/plain image/png"),
              drop("t=M:o=1:x=1:y=0:i=22100", "text/plain image/png")});
    // The second item of the offer; data in two chunks, the first unpadded.
    t.frames({drop("t=r:x=2:i=22100", std::string_view(data).substr(0, 8)),
              drop("t=r:x=2:i=22100", std::string_view(data).substr(8)), drop("t=r:x=2:i=22100")});
    t.serve();
    (void)t.run.run();
    EXPECT_TRUE(t.written(kDropAnswer));
    EXPECT_TRUE(t.written("\x1b]72;t=m:o=1:i=22100;image/png\x1b\\"));
    EXPECT_TRUE(t.written("\x1b]72;t=r:x=2:i=22100;\x1b\\"));
    EXPECT_TRUE(t.written("\x1b]72;t=r:o=1:i=22100;\x1b\\"));
    EXPECT_EQ(t.run.document(), "a[Figure: embedded WPG image][|]bcdef");
    EXPECT_EQ(t.run.state().status, kInsertedImageStatus);
    const auto& graphic = std::get<element_kind::Graphic>(open_document(t.run.state()).elements[1].kind);
    EXPECT_EQ(*graphic.image->bytes(), picture_png());

    t.run.keys("<Ctrl-z>");
    (void)t.run.run();
    EXPECT_EQ(t.run.document(), "abc[|]def");
}

// Everything that ends a drop without a picture.
TEST(ObjectTransfers, DropsThatInsertNothing) {
    const std::string data = base64_encode(picture_png());
    const std::string accept = drop("t=M:o=1:x=0:y=0:i=22100", "image/png");
    const std::string chunk = drop("t=r:x=1:i=22100", data);
    const std::string end = drop("t=r:x=1:i=22100");
    const std::string bad_frame = "\x1b]72;t=r:x=1:i=22100:xx\x1b\\";
    const std::string bad_frame_text = *parse_object_frame(bad_frame)->error();
    struct Case {
        const char* name;
        std::function<void(TransferRun&)> script;
        std::string status;
        bool refused;  // the drop refusal was written
        const char* document = "ab[|]";
    };
    const std::vector<Case> cases{
        {"on the status line",
         [&](TransferRun& t) {
             t.frames({kDropQuery, drop("t=M:o=1:x=0:y=23:i=22100", "image/png")});
         },
         std::string(kTransferCancelled), true},
        {"a key typed while it arrives",
         [&](TransferRun& t) {
             t.frames({kDropQuery, accept, chunk});
             t.run.keys("x");
             t.frames({end});
             t.serve();
         },
         std::string(kDocumentChangedStatus), false, "abx[|]"},
        {"Esc while it arrives",
         [&](TransferRun& t) {
             t.frames({kDropQuery, accept, chunk});
             t.run.keys("<Esc>");
             t.frames({end});
             t.serve();
         },
         std::string(kTransferCancelled), true},
        {"Shift-F1 while it arrives",
         [&](TransferRun& t) {
             t.frames({kDropQuery, accept});
             t.run.keys("<Shift-F1>");
             t.frames({chunk, end});
             t.serve();
         },
         std::string(kTransferCancelled), true},
        {"the deadline passing",
         [&](TransferRun& t) {
             t.frames({kDropQuery, accept, chunk});
             t.run.terminal().then([&t] { t.run.clock().advance(std::chrono::seconds(121)); });
             t.run.terminal().pause(2);
             t.frames({end});
             t.serve();
         },
         std::string(kTransferTimedOut), true},
        {"a frame the parser refuses",
         [&](TransferRun& t) {
             t.frames({kDropQuery, accept, chunk, bad_frame, end});
             t.serve();
         },
         bad_frame_text, true},
        {"bytes that are no picture",
         [&](TransferRun& t) {
             t.frames(
                 {kDropQuery, accept, drop("t=r:x=1:i=22100", base64_encode(std::string_view("not a picture"))), end});
             t.serve();
         },
         "Image import failed: *", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferRun t("ab[|]");
        c.script(t);
        (void)t.run.run();
        if (c.status.ends_with('*')) {
            EXPECT_TRUE(t.run.state().status.starts_with(c.status.substr(0, c.status.size() - 1)))
                << t.run.state().status;
        } else {
            EXPECT_EQ(t.run.state().status, c.status);
        }
        EXPECT_EQ(t.written(kDropRefusal), c.refused);
        EXPECT_EQ(t.run.document(), c.document);
        EXPECT_FALSE(t.run.state().image_importer.pending);
        EXPECT_FALSE(transfer_in_flight(t.run.state().image_importer.transfers));
    }
}

// A paste while a drop arrives is refused; the drop goes on and its
// picture is inserted.
TEST(ObjectTransfers, APasteDuringADropLeavesTheDropAlone) {
    TransferRun t("ab[|]");
    t.run.terminal().type("\x1b[?5522;1$y");
    t.frames({kDropQuery, drop("t=M:o=1:x=0:y=0:i=22100", "image/png")});
    t.run.keys("<Shift-Insert>");
    t.run.terminal().then([&t] { EXPECT_EQ(t.run.state().status, "An object transfer is already pending"); });
    t.frames({drop("t=r:x=1:i=22100", base64_encode(picture_png())), drop("t=r:x=1:i=22100")});
    t.serve();
    (void)t.run.run();
    EXPECT_EQ(t.run.state().status, kInsertedImageStatus);
    EXPECT_EQ(t.run.document(), "[Figure: embedded WPG image][|]ab");
}

TEST(ObjectTransfers, AFailedWriteGivesUpTheDrop) {
    TransferRun t("ab[|]");
    t.run.terminal().fail_write_containing("t=r:x=1:i=22100");
    t.frames({kDropQuery, drop("t=M:o=1:x=0:y=0:i=22100", "image/png")});
    (void)t.run.run();
    EXPECT_TRUE(t.run.state().status.starts_with("Object receive failed: ")) << t.run.state().status;
    EXPECT_FALSE(t.run.state().image_importer.pending);
}

// Paste on a terminal with the clipboard protocol: the types first, then
// the first the editor takes, in the terminal's order; text goes in at the
// cursor like any paste.
TEST(ObjectTransfers, PasteReadsTheClipboardThroughTheProtocol) {
    TransferRun t("x[|]y");
    t.run.terminal().type("\x1b[?5522;1$y");
    t.run.keys("<Shift-Insert>");
    t.frames(clipboard_listing(1, {"text/html", "text/plain;charset=utf-8", "image/png"}));
    const std::string text = "a\r\nb\u00e9";
    t.frames(clipboard_data(2, "text/plain;charset=utf-8", ascii(text)));
    (void)t.run.run();
    EXPECT_TRUE(t.written("\x1b[?5522h"));
    EXPECT_FALSE(t.written("\x1b]52;c;?"));
    EXPECT_TRUE(t.written("\x1b]5522;type=read:id=" + request_id(1) + ";Lg==\x1b\\"));
    EXPECT_TRUE(t.written("\x1b]5522;type=read:id=" + request_id(2) + ";" +
                          base64_encode(std::string_view("text/plain;charset=utf-8")) + "\x1b\\"));
    EXPECT_EQ(t.run.document(), "xa[HRt]b\u00e9[|]y");
    EXPECT_EQ(t.run.state().status, "Pasted 4 characters");
    t.run.keys("<Ctrl-z>");
    (void)t.run.run();
    EXPECT_EQ(t.run.document(), "x[|]y");
}

TEST(ObjectTransfers, ClipboardTextThatIsNotUtf8IsRefused) {
    TransferRun t("x[|]");
    t.run.terminal().type("\x1b[?5522;1$y");
    t.run.keys("<Shift-Insert>");
    t.frames(clipboard_listing(1, {"text/plain"}));
    t.frames(clipboard_data(2, "text/plain", Bytes{0x61, 0xff}));
    (void)t.run.run();
    EXPECT_EQ(t.run.state().status, kClipboardTextNotUtf8);
    EXPECT_EQ(t.run.document(), "x[|]");
}

// A paste the terminal starts itself (no request id, a paste token) while
// Save As is open: only text is asked for, the token goes back with the
// request, and the text lands in the file name without its line break.
TEST(ObjectTransfers, APasteTheTerminalStartsFillsTheOpenPrompt) {
    TransferRun t("a[|]");
    t.run.terminal().type("\x1b[?5522;1$y");
    t.run.keys("<F10>");
    t.frames({clip("type=read:status=OK:pw=c2VjcmV0"),
              clip("type=read:status=DATA:mime=" + base64_encode(std::string_view("image/png"))),
              clip("type=read:status=DATA:mime=" + base64_encode(std::string_view("text/plain"))),
              clip("type=read:status=DONE")});
    t.frames(clipboard_data(1, "text/plain", ascii("new\nname.wp")));
    (void)t.run.run();
    EXPECT_TRUE(t.written("\x1b]5522;type=read:id=" + request_id(1) + ":pw=c2VjcmV0:name=UGFzdGUgZXZlbnQ=;" +
                          base64_encode(std::string_view("text/plain")) + "\x1b\\"));
    const auto* save_as = std::get_if<mode::SaveAs>(&t.run.state().mode);
    ASSERT_NE(save_as, nullptr);
    EXPECT_TRUE(save_as->name.text.ends_with(U"newname.wp"));
    EXPECT_EQ(t.run.document(), "a[|]");
}

// A clipboard picture replaces the marked block: Undo brings the block back
// and removes the picture in one step, and Undelete holds the block.
TEST(ObjectTransfers, AClipboardPictureReplacesTheBlock) {
    TransferRun t("a[<]bc[|]d");
    t.run.terminal().type("\x1b[?5522;1$y");
    t.run.keys("<Shift-Insert>");
    t.frames(clipboard_listing(1, {"image/png", "text/plain"}));
    t.frames(clipboard_data(2, "image/png", picture_png()));
    t.serve();
    (void)t.run.run();
    EXPECT_EQ(t.run.state().status, kInsertedImageStatus);
    EXPECT_EQ(t.run.document(), "a[Figure: embedded WPG image][|]d");
    ASSERT_FALSE(t.run.state().deletions.empty());
    EXPECT_EQ(t.run.state().deletions.front().elements.size(), 2u);
    t.run.keys("<Ctrl-z>");
    (void)t.run.run();
    EXPECT_EQ(t.run.document(), "a[<]bc[|]d");
}

// Esc cancels the transfer and nothing else: the open dialog stays; a
// picture that still arrives is not inserted.
TEST(ObjectTransfers, EscCancelsOnlyTheTransfer) {
    TransferRun t("a[|]");
    t.run.terminal().type("\x1b[?5522;1$y");
    t.run.keys("<Shift-Insert><F3>");
    t.run.keys("<Esc>");
    (void)t.run.run();
    EXPECT_EQ(t.run.state().status, kTransferCancelled);
    EXPECT_EQ(t.run.state().mode.index(), 1u);  // still the help screen
    EXPECT_EQ(t.run.state().image_importer.request_counter, 2u);
    t.run.keys("<Esc>");
    (void)t.run.run();
    EXPECT_TRUE(is_normal(t.run.state().mode));
}

// Two loads begun one after the other: the first one's result is stale.
TEST(ObjectTransfers, ALaterInsertionMakesTheEarlierResultStale) {
    TempDir dir;
    write_file(dir.file("first.png"), picture_png(10));
    write_file(dir.file("second.png"), picture_png(20));
    TransferRun t("ab[|]");
    EditorState& state = t.run.state();
    begin_image_insertion(state, std::nullopt);
    submit_image_request(state, std::filesystem::path(dir.file("first.png")));
    EXPECT_EQ(state.status, kImportingStatus);
    // The loader still holds the request: another is refused.
    submit_image_request(state, std::filesystem::path(dir.file("first.png")));
    EXPECT_EQ(state.status, kImporterBusy);
    EXPECT_FALSE(state.image_importer.pending);

    begin_image_insertion(state, std::nullopt);
    ASSERT_TRUE(serve_queued_image_request(*t.ends));
    begin_image_insertion(state, std::nullopt);
    submit_image_request(state, std::filesystem::path(dir.file("second.png")));
    EXPECT_TRUE(apply_image_results(state));  // the first's result, dropped
    EXPECT_EQ(open_document(state).elements.size(), 2u);
    ASSERT_TRUE(serve_queued_image_request(*t.ends));
    EXPECT_TRUE(apply_image_results(state));
    EXPECT_EQ(t.run.document(), "ab[Figure: embedded WPG image][|]");
    const auto& graphic = std::get<element_kind::Graphic>(open_document(state).elements[2].kind);
    EXPECT_EQ(*graphic.image->bytes(), picture_png(20));
}

}  // namespace
}  // namespace vt::test
