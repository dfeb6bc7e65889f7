/*
 * Checks what the two ends of a channel report when the queue is full, is empty or has lost its
 * other end. Most tests run on one thread and use the calls that don't wait; the last brings in a
 * second thread to end a wait. An end is dropped by moving it into a local that dies with its
 * block or lambda, which fixes the moment of the disconnect.
 */
#include "base/channel.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace vt {
namespace {

using namespace std::chrono_literals;

TEST(Channel, BoundedRefusesWhenFullAndDeliversInOrder) {
    auto [sender, receiver] = make_channel<std::string>(1);
    EXPECT_EQ(receiver.try_receive().status, ReceiveStatus::Empty);
    EXPECT_EQ(sender.try_send("a"), SendResult::Sent);
    EXPECT_EQ(sender.try_send("b"), SendResult::Full);
    auto got = receiver.try_receive();
    ASSERT_EQ(got.status, ReceiveStatus::Received);
    EXPECT_EQ(*got.value, "a");
    EXPECT_EQ(sender.try_send("c"), SendResult::Sent);
    EXPECT_EQ(*receiver.try_receive().value, "c");
}

TEST(Channel, UnboundedTakesAny) {
    auto [sender, receiver] = make_channel<int>(std::nullopt);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(sender.try_send(i), SendResult::Sent);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(*receiver.try_receive().value, i);
}

TEST(Channel, ValuesQueuedBeforeTheSenderWentAreStillDelivered) {
    auto [sender, receiver] = make_channel<int>(1);
    sender.try_send(7);
    { auto gone = std::move(sender); }
    EXPECT_EQ(*receiver.try_receive().value, 7);
    EXPECT_EQ(receiver.try_receive().status, ReceiveStatus::Disconnected);
    // The hour is never meant to pass: a disconnected channel has to answer without waiting, and
    // one that waited would hang the test.
    EXPECT_EQ(receiver.receive_for(1h).status, ReceiveStatus::Disconnected);
}

TEST(Channel, SendsFailOnceTheReceiverIsGone) {
    auto [sender, receiver] = make_channel<int>(1);
    { auto gone = std::move(receiver); }
    EXPECT_EQ(sender.try_send(1), SendResult::Disconnected);
    EXPECT_EQ(sender.send(1), SendResult::Disconnected);
}

TEST(Channel, WaitsEndWhenAValueComesOrTheOtherEndGoes) {
    auto [sender, receiver] = make_channel<int>(1);
    EXPECT_EQ(receiver.receive_for(5ms).status, ReceiveStatus::Empty);

    std::thread later([&sender] {
        std::this_thread::sleep_for(20ms);
        sender.try_send(3);
    });
    // Ten seconds is only a ceiling for a slow machine; the value comes after about 20 ms.
    EXPECT_EQ(*receiver.receive_for(10s).value, 3);
    later.join();

    // A blocking send into a full channel gives up when the receiver goes.
    sender.try_send(4);
    // The queued 4 fills the only slot, so the send below has to wait. The lambda owns the
    // receiver, and dropping it is what ends that wait.
    std::thread dropper([r = std::move(receiver)]() mutable {
        std::this_thread::sleep_for(20ms);
        auto gone = std::move(r);
    });
    EXPECT_EQ(sender.send(5), SendResult::Disconnected);
    dropper.join();
}

}  // namespace
}  // namespace vt
