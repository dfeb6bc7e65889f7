// The transport's state and payload files with a given clock, in a private
// temporary folder (TMPDIR); the real terminal's answers are tested in
// kitty_terminal_test.cpp.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "support/test_support.hpp"
#include "terminal/image_transport/kitty_answered.hpp"
#include "terminal/image_transport/kitty_transport.hpp"
#include "terminal/objects/base64.hpp"

namespace vt {
namespace {

using namespace std::chrono_literals;

// An arbitrary instant. The tests pass the time in, so deadlines are checked by adding to this
// value and nothing has to sleep.
const KittyInstant kStart{100s};
// The three probes use consecutive ids, and a reply carries nothing but its id to tell which
// medium it is about.
const std::uint32_t kShmProbe = kKittyMediumProbeId;
const std::uint32_t kTempFileProbe = kKittyMediumProbeId + 1;
const std::uint32_t kFileProbe = kKittyMediumProbeId + 2;
const KittyPlacement kImage{kKittyImageIdFirst, 4, 2, std::nullopt};
// A reply without an error text means OK; with a text, as in kRefused, it is a refusal.
const KittyReply kOk(std::uint32_t id) { return {id, std::nullopt}; }
const KittyReply kRefused(std::uint32_t id) { return {id, "ENOENT:Failed to open"}; }

// lstat does not follow symbolic links, so a dangling link left at the path would still count as
// existing.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits. A missing
// path gives 0, which matches none of the expected modes.
unsigned mode_of(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Where a payload lives in the file system.
std::string location(const KittyPayload& payload) {
    // A shared-memory payload has no file path. Linux shows the object under /dev/shm, and the
    // reference brings its own leading slash: "/vt-1-2" is found at "/dev/shm/vt-1-2".
    return payload.file_path() ? payload.file_path()->string() : "/dev/shm" + payload.reference();
}

// Points TMPDIR at a private folder before each test body, so temp_entries sees just what that
// test left there. Shared-memory objects live outside this folder and have to be checked through
// location.
class KittyTransportTest : public testing::Test {
  protected:
    void SetUp() override {
        environment_.set("TMPDIR", temp_.path());
        // A value inherited from the caller's environment could be "inline", which would skip the
        // probe these tests depend on.
        environment_.unset("RU51_KITTY_MEDIUM");
    }
    // Every entry of the private temporary folder.
    std::set<std::string> temp_entries() const {
        // The walk is recursive and lists folders too, so an empty set proves that the transport's
        // own folder is gone as well as the files in it.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temp_.path())) {
            names.insert(entry.path().string());
        }
        return names;
    }
    test::TempDir temp_;
    test::ScopedEnvironment environment_;
};

TEST_F(KittyTransportTest, ProbeWritesThreeQueriesOnce) {
    std::vector<std::string> locations;
    {
        // The inner scope ends the transport's life before the final checks; the paths are
        // collected outside it because the pending entries die with it.
        KittyTransport transport;
        const std::string queries = probe_kitty_media(transport, kStart);
        EXPECT_TRUE(transport.probed);
        ASSERT_EQ(transport.pending.size(), 3u);
        const auto& shm = transport.pending.at(kShmProbe);
        const auto& temp = transport.pending.at(kTempFileProbe);
        const auto& file = transport.pending.at(kFileProbe);
        EXPECT_EQ(queries, kitty_medium_query(kShmProbe, KittyMedium::SharedMemory, shm.payload.reference()) +
                               kitty_medium_query(kTempFileProbe, KittyMedium::TempFile, temp.payload.reference()) +
                               kitty_medium_query(kFileProbe, KittyMedium::File, file.payload.reference()));
        for (const auto* p : {&shm, &temp, &file}) {
            EXPECT_TRUE(p->probe);
            // A payload may wait 30 seconds for its answer, counted from the time passed to the
            // call.
            EXPECT_EQ(p->deadline, kStart + 30s);
            locations.push_back(location(p->payload));
            // Three zero bytes are one 24-bit pixel, matching f=24,s=1,v=1 in the query.
            EXPECT_EQ(test::read_file(locations.back()), (Bytes{0, 0, 0}));
            EXPECT_EQ(mode_of(locations.back()), 0600u) << locations.back();
        }
        EXPECT_EQ(shm.payload.medium(), KittyMedium::SharedMemory);
        EXPECT_FALSE(shm.payload.file_path());
        const std::string prefix = "/vt-" + std::to_string(::getpid()) + "-";
        EXPECT_TRUE(shm.payload.reference().starts_with(prefix)) << shm.payload.reference();

        ASSERT_TRUE(transport.temp_dir);
        const std::string folder = transport.temp_dir->string();
        // kitty deletes a temporary file itself only if its path contains "tty-graphics-protocol",
        // so this part of the folder name must stay. The process id keeps the folders of separate
        // processes apart.
        EXPECT_TRUE(folder.starts_with(temp_.path() + "/tty-graphics-protocol-vt-" + std::to_string(::getpid()) + "-"));
        EXPECT_EQ(mode_of(folder), 0700u);
        EXPECT_EQ(temp.payload.file_path()->parent_path(), *transport.temp_dir);
        EXPECT_EQ(temp.payload.reference(), temp.payload.file_path()->string());
        EXPECT_TRUE(temp.payload.reference().ends_with(".png"));
        EXPECT_NE(temp.payload.reference(), file.payload.reference());

        // The probed flag makes a second call return no queries and leave the pending payloads
        // alone, even at a later time.
        EXPECT_EQ(probe_kitty_media(transport, kStart + 1s), "");
        EXPECT_EQ(transport.pending.size(), 3u);
        // Writing the queries raises nothing: the medium stays Direct until a terminal has
        // answered OK.
        EXPECT_EQ(transport.medium, KittyMedium::Direct);
    }
    // Dropping the transport removes the payloads and then its folder.
    for (const auto& path : locations) EXPECT_FALSE(exists(path)) << path;
    EXPECT_TRUE(temp_entries().empty());
}

TEST_F(KittyTransportTest, InlineSkipsTheProbe) {
    environment_.set("RU51_KITTY_MEDIUM", "inline");
    KittyTransport transport;
    EXPECT_EQ(probe_kitty_media(transport, kStart), "");
    // Skipping counts as having probed, so a later call would not send the queries after all.
    EXPECT_TRUE(transport.probed);
    EXPECT_TRUE(transport.pending.empty());
    EXPECT_TRUE(temp_entries().empty());
    // Only the exact word does that.
    for (const char* other : {"Inline", "inline ", "direct", ""}) {
        environment_.set("RU51_KITTY_MEDIUM", other);
        // Each value needs a fresh transport, because one that has probed returns no queries
        // whatever the variable says.
        KittyTransport probing;
        EXPECT_NE(probe_kitty_media(probing, kStart), "") << other;
    }
}

TEST_F(KittyTransportTest, OkRepliesRaiseTheMediumToTheBest) {
    struct Case {
        std::vector<KittyReply> replies;
        KittyMedium medium;
    };
    // The first two cases give the same OKs in opposite order: a lesser medium accepted later must
    // not lower the result. A refused probe merely fails to raise it, so three refusals leave
    // Direct.
    const Case cases[] = {
        {{kOk(kFileProbe), kOk(kShmProbe)}, KittyMedium::SharedMemory},
        {{kOk(kShmProbe), kOk(kFileProbe)}, KittyMedium::SharedMemory},
        {{kOk(kFileProbe), kOk(kTempFileProbe)}, KittyMedium::TempFile},
        {{kRefused(kShmProbe), kOk(kFileProbe), kRefused(kTempFileProbe)}, KittyMedium::File},
        {{kRefused(kShmProbe), kRefused(kFileProbe), kRefused(kTempFileProbe)}, KittyMedium::Direct},
    };
    for (const auto& c : cases) {
        KittyTransport transport;
        probe_kitty_media(transport, kStart);
        for (const auto& reply : c.replies) {
            // The path has to be read before the reply is handled, since handling it erases the
            // pending entry that holds the payload.
            const std::string path = location(transport.pending.at(reply.image_id).payload);
            EXPECT_EQ(handle_kitty_reply(transport, reply), KittyReplyOutcome{});
            // The reply removes the payload, whatever it says.
            EXPECT_FALSE(transport.pending.contains(reply.image_id));
            EXPECT_FALSE(exists(path)) << path;
        }
        EXPECT_EQ(transport.medium, c.medium);
        // A refused probe is an expected answer and is not recorded as an error, unlike a refused
        // image.
        EXPECT_FALSE(transport.last_error);
    }
}

TEST_F(KittyTransportTest, ReferenceFailureMeansDirectForGood) {
    KittyTransport transport;
    probe_kitty_media(transport, kStart);
    // One OK is enough to leave Direct. The other two probes stay pending, which the late reply
    // further down relies on.
    handle_kitty_reply(transport, kOk(kFileProbe));
    ASSERT_EQ(transport.medium, KittyMedium::File);

    const Bytes png{1, 2, 3, 4};
    const std::string command = kitty_transmit(transport, png, kImage, kStart + 1s);
    ASSERT_TRUE(transport.pending.contains(kImage.image_id));
    // This refers into the map, and the reply below erases the entry. Everything needed from it,
    // such as the path, is therefore taken before that.
    const PendingKittyPayload& pending = transport.pending.at(kImage.image_id);
    EXPECT_FALSE(pending.probe);
    EXPECT_EQ(pending.deadline, kStart + 31s);
    EXPECT_EQ(command, kitty_transmit_by_reference(pending.payload, kImage));
    const std::string path = location(pending.payload);
    EXPECT_EQ(test::read_file(path), png);

    // The outcome names the image because its transmission is lost; the transport drops to Direct,
    // but this call returns no command to send it again.
    EXPECT_EQ(handle_kitty_reply(transport, kRefused(kImage.image_id)),
              (KittyReplyOutcome{KittyReplyKind::ReferenceFailed, kImage.image_id}));
    EXPECT_EQ(transport.last_error, "Kitty image 1464926208: ENOENT:Failed to open");
    EXPECT_EQ(transport.medium, KittyMedium::Direct);
    EXPECT_TRUE(transport.reference_failed);
    EXPECT_FALSE(exists(path));

    // A late OK for a probe no longer raises the medium.
    handle_kitty_reply(transport, kOk(kShmProbe));
    // The shared-memory probe was still pending, so its OK would have raised the medium had
    // reference_failed not been set.
    EXPECT_EQ(transport.medium, KittyMedium::Direct);
    EXPECT_EQ(kitty_transmit(transport, png, kImage, kStart + 2s), kitty_transmit_direct(png, kImage));
    EXPECT_FALSE(transport.pending.contains(kImage.image_id));
    // A transmission that asks for the answer goes directly too, with q=0.
    EXPECT_EQ(kitty_transmit_answered(transport, png, kImage, kStart + 3s),
              kitty_transmit_direct_answered(png, kImage));
}

TEST_F(KittyTransportTest, OkForAReferenceRemovesThePayload) {
    KittyTransport transport;
    // Setting the medium by hand stands for a finished probe and leaves pending empty, so the
    // image is the sole entry.
    transport.medium = KittyMedium::SharedMemory;
    // Answered or not, a reference is answered in every case.
    const std::string answered = kitty_transmit_answered(transport, Bytes{9, 9}, kImage, kStart);
    // A command by reference carries q=0 already, so asking for the answer changes nothing in it.
    EXPECT_EQ(answered, kitty_transmit_by_reference(transport.pending.at(kImage.image_id).payload, kImage));
    const std::string path = location(transport.pending.at(kImage.image_id).payload);
    EXPECT_EQ(test::read_file(path), (Bytes{9, 9}));
    EXPECT_EQ(handle_kitty_reply(transport, kOk(kImage.image_id)), KittyReplyOutcome{});
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(transport.medium, KittyMedium::SharedMemory);
}

// With nothing pending under the id, the id range decides: an error from kKittyImageIdFirst to
// kKittyImageIdLast, both included, is a failed image, while errors just outside it and an OK are
// ignored.
TEST_F(KittyTransportTest, ErrorsWithNothingPending) {
    KittyTransport transport;
    const struct {
        KittyReply reply;
        KittyReplyOutcome outcome;
    } cases[] = {
        {kRefused(kKittyImageIdFirst), {KittyReplyKind::ImageFailed, kKittyImageIdFirst}},
        {kRefused(kKittyImageIdLast), {KittyReplyKind::ImageFailed, kKittyImageIdLast}},
        {kRefused(kKittyImageIdFirst - 1), {}},
        {kRefused(kKittyImageIdLast + 1), {}},
        {kRefused(1464860673), {}},
        {kOk(kKittyImageIdFirst), {}},
    };
    for (const auto& c : cases) {
        // One transport serves all the cases and last_error outlives a reply, so it is cleared to
        // keep one case from vouching for the next.
        transport.last_error.reset();
        EXPECT_EQ(handle_kitty_reply(transport, c.reply), c.outcome) << c.reply.image_id;
        EXPECT_EQ(transport.last_error.has_value(), c.outcome.kind == KittyReplyKind::ImageFailed);
    }
    EXPECT_EQ(handle_kitty_reply(transport, {kKittyImageIdFirst, ""}),
              (KittyReplyOutcome{KittyReplyKind::ImageFailed, kKittyImageIdFirst}));
    EXPECT_EQ(transport.last_error, "Kitty image 1464926208: ");
    // A failure with no payload pending says nothing about the medium, so it does not set
    // reference_failed as a refused reference does.
    EXPECT_EQ(transport.medium, KittyMedium::Direct);
    EXPECT_FALSE(transport.reference_failed);
}

TEST_F(KittyTransportTest, PayloadsExpireAtTheirDeadline) {
    KittyTransport transport;
    probe_kitty_media(transport, kStart);
    // Set by hand so that the image goes by reference and gets its own deadline: sent at 10 s, it
    // expires at 40 s, ten seconds after the three probes.
    transport.medium = KittyMedium::TempFile;
    kitty_transmit(transport, Bytes{1}, kImage, kStart + 10s);
    const std::string image_path = location(transport.pending.at(kImage.image_id).payload);
    const std::string probe_path = location(transport.pending.at(kFileProbe).payload);

    // The deadline itself counts as expired: one nanosecond earlier all four payloads remain, and
    // exactly at 30 s the three probes go and the image stays.
    expire_kitty_payloads(transport, kStart + 30s - 1ns);
    EXPECT_EQ(transport.pending.size(), 4u);
    expire_kitty_payloads(transport, kStart + 30s);
    EXPECT_EQ(transport.pending.size(), 1u);
    EXPECT_FALSE(exists(probe_path));
    EXPECT_TRUE(exists(image_path));
    expire_kitty_payloads(transport, kStart + 41s);
    EXPECT_TRUE(transport.pending.empty());
    EXPECT_FALSE(exists(image_path));
}

TEST_F(KittyTransportTest, ANewPayloadReplacesTheOneUnderItsId) {
    KittyTransport transport;
    transport.medium = KittyMedium::File;
    kitty_transmit(transport, Bytes{1}, kImage, kStart);
    const std::string first = location(transport.pending.at(kImage.image_id).payload);
    kitty_transmit(transport, Bytes{2}, kImage, kStart + 1s);
    const std::string second = location(transport.pending.at(kImage.image_id).payload);
    // The new payload gets a name of its own although the image id is the same, so removing the
    // old one cannot hit the new file.
    EXPECT_NE(first, second);
    EXPECT_FALSE(exists(first));
    EXPECT_EQ(test::read_file(second), Bytes{2});
    EXPECT_EQ(transport.pending.size(), 1u);
}

TEST_F(KittyTransportTest, UnwritablePayloadsFallBackToDirect) {
    // A temporary "folder" that is a regular file: no private folder can be made.
    test::write_file(temp_.file("not-a-folder"), Bytes{});
    environment_.set("TMPDIR", temp_.file("not-a-folder"));
    KittyTransport transport;
    const std::string queries = probe_kitty_media(transport, kStart);
    // Shared memory does not depend on TMPDIR, so its probe alone is still written.
    EXPECT_EQ(transport.pending.size(), 1u);
    EXPECT_TRUE(transport.pending.contains(kShmProbe));
    EXPECT_TRUE(queries.starts_with("\x1b_Ga=q,i=1464729600,t=s,"));
    // Apart from the ESC at the start, the next one has to be that of the two-byte terminator,
    // which shows that the string holds a single query.
    EXPECT_EQ(queries.find("\x1b", 1), queries.size() - 2);

    transport.medium = KittyMedium::File;
    const Bytes png{1, 2, 3};
    EXPECT_EQ(kitty_transmit(transport, png, kImage, kStart), kitty_transmit_direct(png, kImage));
    EXPECT_FALSE(transport.temp_dir);
    // A payload that cannot be written makes this one transmission direct. The medium is kept and
    // no error is recorded, unlike after a refusal by the terminal.
    EXPECT_EQ(transport.medium, KittyMedium::File);
    EXPECT_FALSE(transport.last_error);
}

TEST_F(KittyTransportTest, MovingKeepsOneOwner) {
    std::string path;
    {
        KittyTransport moved_to;
        {
            KittyTransport transport;
            transport.medium = KittyMedium::File;
            kitty_transmit(transport, Bytes{5}, kImage, kStart);
            path = location(transport.pending.at(kImage.image_id).payload);
            // The moved-from transport is destroyed at the end of this scope and must not remove
            // the file or the folder, which now belong to moved_to.
            moved_to = std::move(transport);
        }
        EXPECT_TRUE(exists(path));
        EXPECT_TRUE(moved_to.temp_dir);
    }
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(temp_entries().empty());
}

// The token is the clock in nanoseconds with a small counter mixed into its
// low bits.
TEST(KittyPayloadToken, IsTheClockWithACounterMixedIn) {
    const auto ns = [] {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
    };
    const std::uint64_t before = ns();
    const std::uint64_t token = kitty_payload_token();
    const std::uint64_t after = ns();
    // The counter alters low bits, so the token may differ from the clock there; the upper 32 bits
    // are compared instead. They advance once in about 4.3 seconds (2^32 ns), so the two readings
    // around the call bound them.
    EXPECT_GE(token >> 32, before >> 32);
    EXPECT_LE(token >> 32, after >> 32);
}

// Names are created exclusively: a token met again fails and leaves the
// payload that holds the name alone.
TEST_F(KittyTransportTest, ExistingNamesAreNotReplaced) {
    // Using one token twice forces the name clash that fresh tokens normally avoid.
    const std::uint64_t token = kitty_payload_token();
    auto first = write_kitty_file(temp_.path(), token, KittyMedium::File, Bytes{1});
    ASSERT_TRUE(first.has_value());
    auto again = write_kitty_file(temp_.path(), token, KittyMedium::File, Bytes{2});
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error().message, "File exists (os error 17)");
    EXPECT_EQ(test::read_file(first->reference()), Bytes{1});

    auto shm = write_kitty_shared_memory(token, Bytes{3});
    ASSERT_TRUE(shm.has_value());
    EXPECT_FALSE(write_kitty_shared_memory(token, Bytes{4}).has_value());
    // The first object still holds its byte, so the failed second call neither truncated nor
    // unlinked it.
    EXPECT_EQ(test::read_file("/dev/shm" + shm->reference()), Bytes{3});
}

}  // namespace
}  // namespace vt
