/*
 * Compares escape sequences of the kitty graphics protocol byte for byte, so key order and
 * terminators count as much as the values. Nothing is sent to a terminal: the tests call the
 * builders with fixed ids and check the returned strings, and split_commands first cuts a chunked
 * transmission into single commands.
 */
#include <gtest/gtest.h>

#include "terminal/image_transport/kitty_answered.hpp"
#include "terminal/image_transport/kitty_commands.hpp"
#include "terminal/objects/base64.hpp"

namespace vt {
namespace {

const KittyPlacement kWhole{1464926208, 12, 3, std::nullopt};
// A source rectangle changes the keys: x, y, w and h are written and r is left out, so the 7 rows
// given here appear in none of the expected strings.
const KittyPlacement kPart{1464926209, 40, 7, SourceRect{10, 20, 300, 400}};

// Cuts after each ESC backslash and keeps that terminator in the piece. Base64 text contains
// neither byte, so a payload cannot split a command. A tail without a terminator fails the test
// and is dropped.
std::vector<std::string> split_commands(const std::string& text) {
    std::vector<std::string> commands;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\x1b\\", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unterminated command";
            break;
        }
        commands.push_back(text.substr(start, end + 2 - start));
        start = end + 2;
    }
    return commands;
}

TEST(KittyCommands, DirectTransmissionInChunks) {
    // 7500 bytes make 10,000 base64 bytes: 4096, 4096 and 1808.
    Bytes png(7500);
    for (std::size_t i = 0; i < png.size(); ++i) png[i] = static_cast<std::uint8_t>(i * 31 + 7);
    const std::string base64 = base64_encode(png);
    ASSERT_EQ(base64.size(), 10000u);
    const auto commands = split_commands(kitty_transmit_direct(png, kWhole));
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0],
              "\x1b_Ga=T,f=100,t=d,q=1,C=1,i=1464926208,c=12,r=3,m=1;" + base64.substr(0, 4096) + "\x1b\\");
    EXPECT_EQ(commands[1], "\x1b_Gm=1;" + base64.substr(4096, 4096) + "\x1b\\");
    EXPECT_EQ(commands[2], "\x1b_Gm=0;" + base64.substr(8192) + "\x1b\\");
    EXPECT_EQ(base64.substr(8192).size(), 1808u);
    // Answered OK as well: q=0 in the first chunk, the rest the same.
    auto answered = commands;
    // The keys precede the payload, so find meets the q=1 key first. q=1 silences OK answers, q=0
    // lets them through.
    answered[0].replace(answered[0].find("q=1"), 3, "q=0");
    EXPECT_EQ(split_commands(kitty_transmit_direct_answered(png, kWhole)), answered);
}

TEST(KittyCommands, DirectTransmissionEdges) {
    EXPECT_EQ(kitty_transmit_direct({}, kWhole), "\x1b_Ga=T,f=100,t=d,q=1,C=1,i=1464926208,c=12,r=3,m=0;\x1b\\");
    // Exactly one chunk's worth: no empty chunk after it.
    const Bytes png(3072, 0);
    // 3072 bytes are 1024 groups of three and give 4096 characters without padding. This first
    // chunk is also the last, hence m=0.
    const auto commands = split_commands(kitty_transmit_direct(png, kPart));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], "\x1b_Ga=T,f=100,t=d,q=1,C=1,i=1464926209,c=40,x=10,y=20,w=300,h=400,m=0;" +
                               std::string(4096, 'A') + "\x1b\\");
}

TEST(KittyCommands, ByReference) {
    const KittyPayload shm("/vt-0-test-not-made", std::nullopt, KittyMedium::SharedMemory);
    // By reference, the encoded payload is the object's name or path, not the image.
    EXPECT_EQ(kitty_transmit_by_reference(shm, kWhole), "\x1b_Ga=T,f=100,t=s,q=0,C=1,i=1464926208,c=12,r=3,m=0;" +
                                                            base64_encode("/vt-0-test-not-made") + "\x1b\\");
    const KittyPayload file("/nonexistent/a.png", std::filesystem::path("/nonexistent/a.png"), KittyMedium::File);
    EXPECT_EQ(kitty_transmit_by_reference(file, kPart),
              "\x1b_Ga=T,f=100,t=f,q=0,C=1,i=1464926209,c=40,x=10,y=20,w=300,h=400,m=0;" +
                  base64_encode("/nonexistent/a.png") + "\x1b\\");
    const KittyPayload temp("/nonexistent/b.png", std::filesystem::path("/nonexistent/b.png"), KittyMedium::TempFile);
    EXPECT_TRUE(kitty_transmit_by_reference(temp, kWhole).starts_with("\x1b_Ga=T,f=100,t=t,q=0,"));
}

TEST(KittyCommands, PlacementAndQuery) {
    EXPECT_EQ(kitty_place(1464926210, 80, SourceRect{0, 1600, 1280, 32}),
              "\x1b_Ga=p,i=1464926210,c=80,x=0,y=1600,w=1280,h=32,q=1,C=1;\x1b\\");
    EXPECT_EQ(kitty_medium_query(1464729601, KittyMedium::TempFile, "/tmp/x.png"),
              "\x1b_Ga=q,i=1464729601,t=t,f=24,s=1,v=1;L3RtcC94LnBuZw==\x1b\\");
}

TEST(KittyCommands, Deletion) {
    EXPECT_EQ(kitty_delete_command(1464926208, true), "\x1b_Ga=d,d=i,i=1464926208,q=2;\x1b\\");
    EXPECT_EQ(kitty_delete_command(7, false), "\x1b_Ga=d,d=I,i=7,q=2;\x1b\\");
}

TEST(KittyCommands, MediumTable) {
    EXPECT_EQ(kitty_medium_key(KittyMedium::Direct), 'd');
    EXPECT_EQ(kitty_medium_key(KittyMedium::File), 'f');
    EXPECT_EQ(kitty_medium_key(KittyMedium::TempFile), 't');
    EXPECT_EQ(kitty_medium_key(KittyMedium::SharedMemory), 's');
    EXPECT_EQ(kitty_medium_name(KittyMedium::SharedMemory), "SharedMemory");
    // The transport settles on the greatest accepted medium, so this order is its preference.
    EXPECT_LT(KittyMedium::File, KittyMedium::TempFile);
    EXPECT_LT(KittyMedium::TempFile, KittyMedium::SharedMemory);
}

}  // namespace
}  // namespace vt
