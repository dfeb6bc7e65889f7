// Clipboard reads and drops as sequences of frames: each step gives an input
// (a frame from the terminal, or an action of the editor) and what it must
// give back: the frames written, the outcome and the step's flags.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "base/text_display.hpp"
#include "terminal/objects/base64.hpp"
#include "terminal/objects/object_transfers.hpp"

namespace vt {
namespace {

using namespace std::chrono_literals;

// Incoming frames: a clipboard frame (with or without a payload) and a
// drag-and-drop frame.
std::string C(const std::string& metadata) { return "\x1b]5522;" + metadata + "\x1b\\"; }
// This form writes the second semicolon that the form above leaves out, so even an empty payload
// gives other bytes than no payload.
std::string C(const std::string& metadata, const std::string& payload) {
    return "\x1b]5522;" + metadata + ";" + payload + "\x1b\\";
}
// Writes the second semicolon even with no payload. An empty payload carries meaning here: in a
// t=r frame it ends the item being received, and in a t=m frame it means that the types given
// before still hold.
std::string D(const std::string& metadata, const std::string& payload = "") {
    return "\x1b]72;" + metadata + ";" + payload + "\x1b\\";
}
// Frames the editor writes.
std::string W5522(const std::string& metadata, const std::string& payload) {
    // Gives the same bytes as C with a payload. The two names tell which way a frame travels when
    // a step is read: C goes in, W5522 is expected out.
    return "\x1b]5522;" + metadata + ";" + payload + "\x1b\\";
}
std::string W72(const std::string& metadata, const std::string& payload = "") {
    return "\x1b]72;" + metadata + ";" + payload + "\x1b\\";
}
std::string B(const std::string& text) { return base64_encode(text); }
// A clipboard DATA frame naming a type.
std::string data(const std::string& id, const std::string& type, const std::string& payload = "") {
    // The type travels in base64 inside the metadata. Without a payload the frame announces a type
    // in the listing; with one it carries a piece of the data, and such a frame sent during the
    // listing is refused.
    const std::string metadata = "type=read:status=DATA:id=" + id + ":mime=" + B(type);
    return payload.empty() ? C(metadata) : C(metadata, payload);
}

// Turns down a drop, or ends an accepted one that failed; a drop received whole ends with o=1
// instead.
const std::string kRefusal = W72("t=r:o=0:i=22100");
// Answer to the query t=q. It lists the types the editor takes in its order of preference, which
// is why a drop offering text/uri-list image/jpeg is asked for its second item, the JPEG.
const std::string kAnnounce = W72("t=a:i=22100", "image/png image/jpeg text/uri-list");
// Written when the clipboard mode is switched on. Frames of the clipboard protocol are ignored
// while it is off.
const std::string kModeOn = "\x1b[?5522h";

// Inputs other than frames.
const std::string kRead = "read";             // start_clipboard_read
const std::string kCancel = "cancel";         // the user's cancel
// Lasts to the end of the case, since no input sets the Normal mode again. Outside it, image types
// are not chosen and drops are refused, while plain text can still be pasted.
const std::string kOtherMode = "other mode";  // later frames arrive outside the Normal mode
// "wait N": N seconds pass, then a passed deadline cancels as the editor's
// loop does.
std::string wait(int seconds) { return "wait " + std::to_string(seconds); }

// One input and all that it must give back. Fields left out of a braced list take the defaults
// below, so a step with an input alone is a strict claim: no frame written, no outcome and no
// flag.
struct Step {
    std::string input;
    std::vector<std::string> writes = {};
    // "", "error: TEXT" or "data TYPE: BYTES" (the bytes quoted, or their
    // count past 64).
    std::string outcome = "";
    // "started" and "cell X,Y".
    std::string flags = "";
    // The input is given this many times; all but the last give nothing.
    int times = 1;
};

// The steps of a case share one ObjectTransfers and one clock, so their order matters and a step
// relies on the ones before it. Cases share neither.
struct Case {
    std::string name;
    std::vector<Step> steps;
};

// Steps that switch the two protocols on.
const Step kClipboardOn = {"mode on", {kModeOn}};
// The query with i=22100 is what turns the drop protocol on. Drag frames before it are ignored, as
// are frames that have another i or none.
const Step kDropsOn = {D("t=q:i=22100"), {kAnnounce}};

// Request ids contain the process id, which differs from run to run, so the tables write $P in its
// place. In process 1234, vt-$P-1 becomes vt-1234-1. The search resumes after the inserted number.
// The dollar sign is not in the base64 alphabet, so encoded payloads are not touched.
std::string with_pid(std::string text) {
    const std::string pid = std::to_string(::getpid());
    for (auto at = text.find("$P"); at != std::string::npos; at = text.find("$P", at + pid.size())) {
        text.replace(at, 2, pid);
    }
    return text;
}

// Turns the variant into text that a step can state. Up to 64 bytes are quoted and larger data
// gives its count alone, so a failed comparison does not print megabytes: a million bytes of text
// read as 1000000 bytes. A step that ended nothing gives the empty string.
std::string describe_outcome(const TransferOutcome& outcome) {
    if (const auto* failed = std::get_if<TransferFailed>(&outcome)) return "error: " + failed->message;
    if (const auto* received = std::get_if<TransferData>(&outcome)) {
        const std::string bytes(received->data.begin(), received->data.end());
        return "data " + received->mime_type + ": " +
               (bytes.size() > 64 ? std::to_string(bytes.size()) + " bytes" : debug_quote(bytes));
    }
    return "";
}

// Both parts may be present: accepting a drop starts a transfer and names its cell, which gives
// started cell 3,4. A clipboard read has no cell.
std::string describe_flags(const TransferStep& step) {
    std::string flags = step.started ? "started" : "";
    if (step.drop_cell) {
        flags += (flags.empty() ? "cell " : " cell ") + std::to_string(step.drop_cell->x) + "," +
                 std::to_string(step.drop_cell->y);
    }
    return flags;
}

// The state checks every step must keep.
void expect_bounded(const ObjectTransfers& transfers) {
    // A clipboard read and a drop exclude each other; the one that began first keeps the other out
    // until it ends.
    EXPECT_FALSE(transfers.clipboard_read && transfers.drop_offer) << "two transfers at once";
    if (transfers.clipboard_read) {
        EXPECT_LE(transfers.clipboard_read->data.size(), kTransferImageLimit);
        EXPECT_LE(transfers.clipboard_read->offered_types.size(), kListedTypesMax);
    }
    if (transfers.drop_offer) {
        EXPECT_LE(transfers.drop_offer->data.size(), kTransferImageLimit);
    }
    // The pieces of a continued frame are joined before they are decoded, so this limit counts
    // base64 text: 16 MiB need 5,592,406 groups of 4, or 22,369,624 characters.
    if (transfers.partial_frame) {
        EXPECT_LE(transfers.partial_frame->payload.size(), kContinuedDropLimit);
    }
}

// Plays a case from a new state. Inputs are turned into calls on ObjectTransfers, and the
// TransferStep that comes back is compared with what the step states. State and clock carry over
// between steps, so after one wrong step the following ones may fail as well.
void run_case(const Case& c) {
    ObjectTransfers transfers;
    // A simulated clock: only a wait step moves it, so deadlines are tested without sleeping.
    TransferInstant now{std::chrono::hours(1)};
    bool normal_mode = true;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        // The trace names the case and counts steps from 1; the input is cut to 80 bytes because
        // some frames hold thousands.
        SCOPED_TRACE(c.name + ", step " + std::to_string(i + 1) + ": " + display_safe(step.input.substr(0, 80)));
        const std::string input = with_pid(step.input);
        for (int n = 1; n <= step.times; ++n) {
            // A new empty step for each repetition: inputs that make no call, such as the change
            // to another mode or a wait within the deadline, must then match a step with no
            // output.
            TransferStep got;
            // Commands are plain words and frames begin with ESC, so the two cannot be confused.
            if (input == kRead) {
                got = start_clipboard_read(transfers, now);
            } else if (input == kCancel) {
                got = cancel_object_transfer(transfers, "Image/clipboard receive cancelled");
            } else if (input == "mode on" || input == "mode off") {
                got = set_clipboard_mode(transfers, input == "mode on");
            } else if (input == kOtherMode) {
                normal_mode = false;
            } else if (input.starts_with("wait ")) {
                // The text after the five characters of the prefix is the number of seconds. Time
                // adds up over the steps; the call below cancels once the deadline is reached, 120
                // seconds after the last step that renewed it. 119 seconds are not enough, and 1
                // more is.
                now += std::chrono::seconds(std::stoi(input.substr(5)));
                if (transfer_timed_out(transfers, now)) {
                    got = cancel_object_transfer(transfers, "Image/clipboard receive timed out; paste or drop again");
                }
            } else {
                auto frame = parse_object_frame(input);
                // A frame with bad metadata in a table would be a mistake in the table, so it
                // stops the case; how handle_object_frame treats refused frames is tested on its
                // own at the end.
                ASSERT_TRUE(frame && frame->frame()) << "not a well-formed frame";
                got = handle_object_frame(transfers, *frame, normal_mode, now);
            }
            // Checked after each repetition, so a limit passed in the middle of a long run of
            // chunks is noticed there.
            expect_bounded(transfers);
            // Before the last repetition the input has to be absorbed silently; a frame or outcome
            // that comes a chunk too early stops the case. Only the last one is compared with the
            // step.
            if (n < step.times) {
                ASSERT_TRUE(got.writes.empty() && describe_outcome(got.outcome).empty()) << "repetition " << n;
                continue;
            }
            std::vector<std::string> writes;
            for (const auto& w : step.writes) writes.push_back(with_pid(w));
            EXPECT_EQ(got.writes, writes);
            EXPECT_EQ(describe_outcome(got.outcome), step.outcome);
            EXPECT_EQ(describe_flags(got), step.flags);
        }
    }
}

// The listing of a read: its OK, one DATA frame per type, DONE.
std::vector<Step> listing(const std::string& id, const std::vector<std::string>& types) {
    // Stops before the DONE, because its answer differs from case to case: a data request, or an
    // error when no listed type will do.
    std::vector<Step> steps = {{C("type=read:status=OK:id=" + id)}};
    for (const auto& type : types) steps.push_back({data(id, type)});
    return steps;
}

// Joins step lists so that cases can be built on shared beginnings. The left list is a copy, so
// the shared constants stay unchanged. A braced list cannot be an operand, which is why the cases
// spell out std::vector<Step>.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The number at the end of the id rises by one with each request written, so the first request of
// a case is 1. A read that is refused while another is pending writes nothing and uses up no
// number: the next one accepted is 2.
const std::string kReadList = W5522("type=read:id=vt-$P-1", "Lg==");
// A read asked for by the editor, up to the end of the listing of these
// types.
std::vector<Step> read_listing(const std::vector<std::string>& types) {
    // The first read of a case, hence the fixed id ending in 1. Steps added after this still
    // belong to the listing phase.
    return std::vector<Step>{kClipboardOn, {kRead, {kReadList}, "", "started"}} + listing("vt-$P-1", types);
}
// The same, through the data request for `type`.
std::vector<Step> read_until_data(const std::vector<std::string>& types, const std::string& type) {
    // DONE closes the listing, and the editor asks for one type under a new id ending in 2. After
    // the OK for that id, DATA frames with it carry the bytes; the next DONE delivers them.
    return read_listing(types) +
           std::vector<Step>{{C("type=read:status=DONE:id=vt-$P-1"), {W5522("type=read:id=vt-$P-2", B(type))}},
                             {C("type=read:status=OK:id=vt-$P-2")}};
}

// The largest piece a clipboard DATA frame may carry; the limit is on decoded bytes. 244 of them
// are 999,424 bytes, so 576 more reach the text limit of 1,000,000, and 4096 of them are exactly
// 16 MiB.
const std::string kChunk4096 = B(std::string(4096, 'a'));
// 5461 of these make 16,776,192 bytes; 1024 more reach 16 MiB, and the two characters AA then add
// one byte too many.
const std::string kDropChunk = std::string(4096, 'A');  // 3072 zero bytes
// A drop of a PNG accepted as item 1 at cell 3,4.
const std::vector<Step> kDropAccepted = {
    kDropsOn, {D("t=M:o=1:x=3:y=4:i=22100", "image/png"), {W72("t=r:x=1:i=22100")}, "", "started cell 3,4"}};

// A drop is asked for by item: x is the place of the chosen type in the dropped list, counted from
// 1. Frames with the same x append to it and an empty one ends it. An image is then complete. A
// text/uri-list must name one file, which is asked for again with y=1; frames for the finished
// list are ignored from then on.
std::vector<Case> cases() {
    // An error caused by a frame ends the running transfer, so later frames with its id give
    // nothing and a new read may begin. Base64 is judged differently in the two protocols: dropped
    // data may lack the = at the end, so aGk is taken, while the same text in a clipboard DATA
    // frame is an error.
    return {
        {"read from the paste command",
         read_until_data({"image/png", "text/plain"}, "image/png") +
             std::vector<Step>{
                 {data("vt-$P-2", "image/png", B("png-"))},
                 {data("vt-$P-2", "image/png", B("rest"))},
                 {C("type=read:status=DONE:id=vt-$P-2"), {}, "data image/png: \"png-rest\""},
                 // Over: frames of it are no longer looked at.
                 {C("type=read:status=DONE:id=vt-$P-2")},
             }},
        {"second read while one is pending",
         {kClipboardOn,
          {kRead, {kReadList}, "", "started"},
          {kRead, {}, "error: An object transfer is already pending"},
          {C("type=read:status=OK:id=vt-$P-1")},
          {C("type=read:status=OK:id=vt-$P-1"), {}, "error: Unexpected clipboard response"},
          {kRead, {W5522("type=read:id=vt-$P-2", "Lg==")}, "", "started"}}},
        {"clipboard frames need mode 5522 and type read",
         {{C("type=read:status=OK")},
          {"mode on", {kModeOn}},
          {"mode off"},
          {C("type=read:status=OK")},
          kClipboardOn,
          {C("type=write:status=OK")},
          {C("status=OK")},
          // A read the terminal did not start: an OK with an id, or another status.
          {C("type=read:status=OK:id=x")},
          {C("type=read:status=DONE")}}},
        {"paste started by the terminal, Normal mode",
         {kClipboardOn,
          {C("type=read:status=OK:pw=dG9rZW4=:loc=primary"), {}, "", "started"},
          {data("", "text/plain")},
          {data("", "image/png")},
          {C("type=read:status=DONE"),
           {W5522("type=read:id=vt-$P-1:loc=primary:pw=dG9rZW4=:name=UGFzdGUgZXZlbnQ=", B("text/plain"))}},
          {C("type=read:status=OK:id=vt-$P-1")},
          {data("vt-$P-1", "text/plain", B("hi"))},
          {C("type=read:status=DONE:id=vt-$P-1"), {}, "data text/plain: \"hi\""}}},
        {"paste started by the terminal, another mode",
         {kClipboardOn,
          {kOtherMode},
          {C("type=read:status=OK:pw=dG9rZW4=:id="), {}, "", "started"},
          {data("", "image/png")},
          {data("", "text/plain;charset=utf-8")},
          {C("type=read:status=DONE"),
           {W5522("type=read:id=vt-$P-1:pw=dG9rZW4=:name=UGFzdGUgZXZlbnQ=", B("text/plain;charset=utf-8"))}}}},
        {"a paste token that is not base64 writes no request",
         {kClipboardOn,
          {C("type=read:status=OK:pw=abc"), {}, "", "started"},
          {data("", "text/plain")},
          {C("type=read:status=DONE"), {}, "error: Invalid paste permission token"},
          {data("", "text/plain")}}},
        {"no supported type", read_listing({"text/html", "image/gif"}) +
                                  std::vector<Step>{{C("type=read:status=DONE:id=vt-$P-1"),
                                                     {},
                                                     "error: Clipboard contains no supported image or plain text"}}},
        {"pictures only in the Normal mode",
         std::vector<Step>{{kOtherMode}} + read_listing({"image/png"}) +
             std::vector<Step>{{C("type=read:status=DONE:id=vt-$P-1"),
                                {},
                                "error: Clipboard contains no supported image or plain text"}}},
        {"a listing frame with a payload",
         read_listing({}) +
             std::vector<Step>{{data("vt-$P-1", "text/plain", B("x")), {}, "error: Invalid MIME listing"}}},
        {"DONE or DATA before the OK, and frames of another id",
         {kClipboardOn,
          {kRead, {kReadList}, "", "started"},
          {C("type=read:status=DONE:id=vt-$P-7")},
          {C("type=read:status=OK")},
          {data("vt-$P-1", "text/plain"), {}, "error: Unexpected clipboard response"},
          {kRead, {W5522("type=read:id=vt-$P-2", "Lg==")}, "", "started"},
          {C("type=read:status=DONE:id=vt-$P-2"), {}, "error: Unexpected clipboard response"}}},
        {"EPERM", read_listing({}) + std::vector<Step>{{C("type=read:status=EPERM:id=vt-$P-1"),
                                                        {},
                                                        "error: Clipboard read denied by the terminal or user"}}},
        {"EBUSY", read_listing({}) + std::vector<Step>{{C("type=read:status=EBUSY:id=vt-$P-1"),
                                                        {},
                                                        "error: Terminal clipboard is busy; try again"}}},
        {"ENOSYS", read_listing({}) + std::vector<Step>{{C("type=read:status=ENOSYS:id=vt-$P-1"),
                                                         {},
                                                         "error: Requested clipboard data is unavailable"}}},
        {"an unknown status, and none",
         read_listing({}) +
             std::vector<Step>{{C("type=read:status=ok:id=vt-$P-1"), {}, "error: Unexpected clipboard response"},
                               {kRead, {W5522("type=read:id=vt-$P-2", "Lg==")}, "", "started"},
                               {C("type=read:id=vt-$P-2"), {}, "error: Unexpected clipboard response"}}},
        {"MIME types that are not base64 of UTF-8",
         read_listing({}) +
             std::vector<Step>{
                 {C("type=read:status=DATA:id=vt-$P-1:mime=aW1h"), {}},  // "ima": decodes, UTF-8
                 {C("type=read:status=DATA:id=vt-$P-1:mime=abc"), {}, "error: Invalid clipboard MIME type"},
                 {kRead, {W5522("type=read:id=vt-$P-2", "Lg==")}, "", "started"},
                 {C("type=read:status=OK:id=vt-$P-2")},
                 {C("type=read:status=DATA:id=vt-$P-2:mime=" + B("\xff")), {}, "error: Invalid clipboard MIME type"},
             }},
        {"a type of 256 bytes is listed, one of 257 is not",
         read_listing({std::string(256, 't')}) +
             std::vector<Step>{{data("vt-$P-1", std::string(257, 't')), {}, "error: Invalid MIME listing"}}},
        {"at most 128 listed types",
         read_listing({}) + std::vector<Step>{{data("vt-$P-1", "text/plain"), {}, "", "", 128},
                                              {data("vt-$P-1", "text/plain"), {}, "error: Invalid MIME listing"}}},
        {"data of another type, and bad base64",
         read_until_data({"text/plain"}, "text/plain") +
             std::vector<Step>{
                 {data("vt-$P-2", "image/png", B("x")), {}, "error: Unexpected clipboard data type"},
                 {kRead, {W5522("type=read:id=vt-$P-3", "Lg==")}, "", "started"},
                 {C("type=read:status=OK:id=vt-$P-3")},
                 {data("vt-$P-3", "text/plain")},
                 {C("type=read:status=DONE:id=vt-$P-3"), {W5522("type=read:id=vt-$P-4", B("text/plain"))}},
                 {C("type=read:status=OK:id=vt-$P-4")},
                 {data("vt-$P-4", "text/plain", "aGk"), {}, "error: Invalid clipboard base64"},
             }},
        {"a data frame of 4096 bytes, then one of 4097",
         read_until_data({"image/png"}, "image/png") +
             std::vector<Step>{
                 {data("vt-$P-2", "image/png", kChunk4096)},
                 {data("vt-$P-2", "image/png", B(std::string(4097, 'a'))),
                  {},
                  "error: Clipboard data frame exceeds 4096 bytes"},
             }},
        {"clipboard text of 1,000,000 bytes",
         read_until_data({"text/plain;charset=utf-8"}, "text/plain;charset=utf-8") +
             std::vector<Step>{
                 {data("vt-$P-2", "text/plain;charset=utf-8", kChunk4096), {}, "", "", 244},
                 {data("vt-$P-2", "text/plain;charset=utf-8", B(std::string(1'000'000 - 244 * 4096, 'a')))},
                 {C("type=read:status=DONE:id=vt-$P-2"), {}, "data text/plain;charset=utf-8: 1000000 bytes"},
             }},
        {"clipboard text past 1,000,000 bytes",
         read_until_data({"text/plain"}, "text/plain") +
             std::vector<Step>{
                 {data("vt-$P-2", "text/plain", kChunk4096), {}, "", "", 244},
                 {data("vt-$P-2", "text/plain", B(std::string(1'000'000 - 244 * 4096 + 1, 'a'))),
                  {},
                  "error: Clipboard text exceeds 1,000,000 bytes"},
             }},
        {"a clipboard image of 16 MiB, and one byte more",
         read_until_data({"image/jpeg"}, "image/jpeg") +
             std::vector<Step>{
                 {data("vt-$P-2", "image/jpeg", kChunk4096), {}, "", "", 4096},
                 {data("vt-$P-2", "image/jpeg", B("a")), {}, "error: Clipboard image exceeds 16 MiB"},
             }},
        {"every step renews the deadline",
         {kClipboardOn,
          {kRead, {kReadList}, "", "started"},
          {wait(119)},
          {C("type=read:status=OK:id=vt-$P-1")},
          {wait(119)},
          {data("vt-$P-1", "image/png")},
          {wait(119)},
          {wait(1), {}, "error: Image/clipboard receive timed out; paste or drop again"},
          {C("type=read:status=DONE:id=vt-$P-1")}}},

        {"drag-and-drop frames before the query's answer are ignored",
         {{D("t=m:o=1:x=1:y=1:i=22100", "image/png")},
          {D("t=q:i=22101")},
          {D("t=m:o=1:x=1:y=1:i=22100", "image/png")},
          {D("t=q:i=+22100"), {kAnnounce}},
          {D("t=m:o=1:x=1:y=1:i=22101", "image/png")},
          {D("t=m:o=1:x=1:y=1", "image/png")}}},
        {"drags over the window",
         {kDropsOn,
          {D("t=m:o=2:x=1:y=1:i=22100", "image/png"), {W72("t=m:o=0:i=22100")}},
          {D("t=m:o=1:x=1:y=1:i=22100", "image/png"), {W72("t=m:o=1:i=22100", "image/png")}},
          {D("t=m:o=3:x=65535:y=0:i=22100"), {W72("t=m:o=1:i=22100", "image/png")}},  // the stored types
          {D("t=m:o=1:x=65536:y=0:i=22100"), {W72("t=m:o=0:i=22100")}},
          {D("t=m:o=1:x=1:i=22100"), {W72("t=m:o=0:i=22100")}},
          {D("t=m:o=1:x=1:y=1:i=22100", "text/plain\timage/gif"), {W72("t=m:o=0:i=22100")}},
          {D("t=m:o=1:x=1:y=1:i=22100", "text/uri-list\nimage/jpeg"), {W72("t=m:o=1:i=22100", "image/jpeg")}},
          {D("t=m:o=1:x=1:y=1:i=22100", "\xff"), {}, "error: Invalid drop MIME list"},
          {D("t=m:o=1:x=1:y=1:i=22100"), {W72("t=m:o=1:i=22100", "image/jpeg")}},
          {kOtherMode},
          {D("t=m:o=1:x=1:y=1:i=22100"), {W72("t=m:o=0:i=22100")}},
          {D("t=M:o=1:x=1:y=1:i=22100", "image/png"), {kRefusal}}}},
        {"a dropped picture",
         {kDropsOn,
          {D("t=M:o=1:x=7:y=9:i=22100", "text/uri-list image/jpeg"), {W72("t=r:x=2:i=22100")}, "", "started cell 7,9"},
          {D("t=r:x=1:i=22100", "aGk=")},      // another item
          {D("t=r:x=2:y=1:i=22100", "aGk=")},  // another sub-item
          {D("t=r:x=2:i=22100", "aGk")},       // the "=" fill left out
          {D("t=r:x=2:y=0:i=22100", "IQ")},
          {D("t=r:x=2:i=22100"), {W72("t=r:o=1:i=22100")}, "data image/jpeg: \"hi!\""},
          {D("t=r:x=2:i=22100")}}},
        {"a drop without its own types is refused",
         {kDropsOn,
          {D("t=m:o=1:x=1:y=1:i=22100", "image/png"), {W72("t=m:o=1:i=22100", "image/png")}},
          {D("t=M:o=1:x=1:y=1:i=22100"), {kRefusal}},
          {D("t=r:x=1:i=22100", "aGk=")}}},
        {"a dropped file",
         {kDropsOn,
          {D("t=M:o=1:x=0:y=0:i=22100", "text/uri-list"), {W72("t=r:x=1:i=22100")}, "", "started cell 0,0"},
          {D("t=r:x=1:i=22100", B("# a comment\r\nfile:///tmp/a b.png\r\n"))},
          {D("t=r:x=1:i=22100"), {W72("t=r:x=1:y=1:i=22100")}},
          {D("t=r:x=1:i=22100", "aGk=")},  // the list's sub-item is over
          {D("t=r:x=1:y=1:X=0:i=22100", B("PNG"))},
          {D("t=r:x=1:y=1:i=22100"), {W72("t=r:o=1:i=22100")}, "data application/octet-stream: \"PNG\""}}},
        {"two dropped files",
         {kDropsOn,
          {D("t=M:o=1:x=0:y=0:i=22100", "text/uri-list"), {W72("t=r:x=1:i=22100")}, "", "started cell 0,0"},
          {D("t=r:x=1:i=22100", B("file:///a.png\nfile:///b.png\n"))},
          {D("t=r:x=1:i=22100"), {kRefusal}, "error: Drop one PNG, JPEG, or WPG image file at a time"},
          {D("t=r:x=1:i=22100")}}},
        {"a dropped URI that is no file, or not UTF-8",
         {kDropsOn,
          {D("t=M:o=1:x=0:y=0:i=22100", "text/uri-list"), {W72("t=r:x=1:i=22100")}, "", "started cell 0,0"},
          {D("t=r:x=1:i=22100", B("https://example.invalid/a.png"))},
          {D("t=r:x=1:i=22100"), {kRefusal}, "error: Drop one PNG, JPEG, or WPG image file at a time"},
          {D("t=M:o=1:x=0:y=0:i=22100", "text/uri-list"), {W72("t=r:x=1:i=22100")}, "", "started cell 0,0"},
          {D("t=r:x=1:i=22100", B("file:///\xff"))},
          {D("t=r:x=1:i=22100"), {kRefusal}, "error: Invalid dropped URI list"}}},
        {"a dropped folder or link",
         {kDropsOn,
          {D("t=M:o=1:x=0:y=0:i=22100", "text/uri-list"), {W72("t=r:x=1:i=22100")}, "", "started cell 0,0"},
          {D("t=r:x=1:i=22100", B("file:///tmp"))},
          {D("t=r:x=1:i=22100"), {W72("t=r:x=1:y=1:i=22100")}},
          {D("t=r:x=1:y=1:X=1:i=22100"), {kRefusal}, "error: Drop an image file, not a directory or symbolic link"}}},
        {"dropped data that is not base64",
         kDropAccepted +
             std::vector<Step>{{D("t=r:x=1:i=22100", "aGk=a"), {kRefusal}, "error: Invalid dropped image base64"}}},
        {"a dropped image of 16 MiB, and one byte more",
         kDropAccepted +
             std::vector<Step>{{D("t=r:x=1:i=22100", kDropChunk), {}, "", "", 5461},
                               {D("t=r:x=1:i=22100", B(std::string(1024, 'a')))},
                               {D("t=r:x=1:i=22100", "AA"), {kRefusal}, "error: Dropped image exceeds 16 MiB"}}},
        {"the terminal could not deliver the drop",
         {kDropsOn,
          {D("t=R:i=22100")},
          {D("t=M:o=1:x=3:y=4:i=22100", "image/png"), {W72("t=r:x=1:i=22100")}, "", "started cell 3,4"},
          {D("t=R:i=22100"), {kRefusal}, "error: Terminal could not deliver the dropped image"}}},
        {"one transfer at a time", kDropAccepted +
                                       std::vector<Step>{
                                           kClipboardOn,
                                           {kRead, {}, "error: An object transfer is already pending"},
                                           {C("type=read:status=OK"), {}},  // no paste while a drop is received
                                           {D("t=m:o=1:x=1:y=1:i=22100", "image/png"), {W72("t=m:o=0:i=22100")}},
                                           {D("t=M:o=1:x=1:y=1:i=22100", "image/png"), {kRefusal}},
                                           {kCancel, {kRefusal}, "error: Image/clipboard receive cancelled"},
                                           {kCancel, {}, "error: Image/clipboard receive cancelled"},
                                           {kRead, {kReadList}, "", "started"},
                                           {D("t=M:o=1:x=1:y=1:i=22100", "image/png"), {kRefusal}},
                                           {D("t=q:i=22100"), {kAnnounce}},
                                           // A drop error ends the read too.
                                           {D("t=M:o=1:x=1:y=1:i=22100", "\xff"), {}, "error: Invalid drop MIME list"},
                                           {C("type=read:status=OK:id=vt-$P-1")},
                                       }},
        {"a continued frame sequence is taken whole at its end",
         {kDropsOn,
          {D("t=M:o=1:x=5:y=6:m=1:i=22100", "image/")},
          {D("m=1", "x")},  // not of the drop
          {D("m=1:i=22100", "pn")},
          {D("t=m:i=22100", "g"), {W72("t=r:x=1:i=22100")}, "", "started cell 5,6"},
          {D("t=r:x=1:m=1:i=22100", "aG")},
          {D("i=22100", "k=")},
          {D("t=r:x=1:i=22100"), {W72("t=r:o=1:i=22100")}, "data image/png: \"hi\""}}},
        {"a continued drag leaves no deadline behind",
         {kDropsOn,
          {D("t=m:o=1:x=1:y=1:m=1:i=22100", "image/")},
          {wait(119)},
          {D("i=22100", "png"), {W72("t=m:o=1:i=22100", "image/png")}},
          {wait(121)}}},
        {"an abandoned frame sequence times out",
         {kDropsOn,
          {D("t=M:o=1:x=1:y=1:m=1:i=22100", "image/png")},
          {wait(120), {}, "error: Image/clipboard receive timed out; paste or drop again"},
          {D("t=M:o=1:x=1:y=1:i=22100"), {kRefusal}}}},
        {"a continued sequence past 22,369,624 bytes",
         {kDropsOn,
          {D("t=M:o=1:x=1:y=1:m=1:i=22100", std::string(4096, 'A')), {}, "", "", 5461},
          {D("m=1:i=22100", std::string(4096, 'A')), {}, "error: Dropped data exceeds 16 MiB"},
          {D("i=22100", "A")}}},
    };
}

TEST(ObjectTransfers, FrameSequences) {
    // One test runs them all; the trace of run_case tells which case and step failed. A fatal
    // assertion leaves only the case it is in, and the rest still run.
    for (const Case& c : cases()) run_case(c);
}

// A frame whose metadata the parser refused passes through handle_object_frame without output,
// even during a read.
TEST(ObjectTransfers, RefusedFramesAreTheCallersToReport) {
    ObjectTransfers transfers;
    // Set directly, since the read is what matters here and the frame that set_clipboard_mode
    // writes does not.
    transfers.clipboard_mode = true;
    const TransferInstant now{};
    start_clipboard_read(transfers, now);
    // The colon at the end opens an empty field, which the parser refuses with an error text.
    const auto frame = parse_object_frame("\x1b]5522;type=read:status=OK:\x1b\\");
    ASSERT_TRUE(frame && frame->error());
    const TransferStep step = handle_object_frame(transfers, *frame, true, now);
    EXPECT_TRUE(step.writes.empty());
    EXPECT_TRUE(std::holds_alternative<TransferNothing>(step.outcome));
    // The read survives a refused frame and goes on waiting.
    EXPECT_TRUE(transfers.clipboard_read.has_value());
}

}  // namespace
}  // namespace vt
