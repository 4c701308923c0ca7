/*
 * Checks NSNotificationCenter matching and delivery: observers filtered by name and sender,
 * delivery on the posting thread when no queue is given, observers removed or added during a post,
 * and delivery through the main dispatch queue, driven by the main run loop. Each test makes its
 * own center with make, so observers never carry over between tests.
 */
#include "Foundation/Dispatch.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Upper bound passed to the waits below, large enough that only a hang fails them, not a slow
// machine.
constexpr double generousWait = 10;

}

TEST(NotificationCenter, ObserversReceiveWhatMatchesTheirNameAndSender)
{
    auto center = NSNotificationCenter::make();
    int senderA = 0, senderB = 0;
    std::vector<std::string> received;
    auto observe = [&](std::optional<std::string> name, const void* object, std::string who) {
        // who is captured by value because the handler outlives this call; received and center are
        // captured by reference and outlive every handler.
        center->addObserver(std::move(name), object, nullptr, [&, who](const NSNotification& notification) {
            received.push_back(who + "<-" + notification.name);
        });
    };
    // A nullopt name matches any name and a null object matches any sender; the expected lists
    // require matching observers to be called in the order they were added.
    observe("ping", nullptr, "ping-any");
    observe(std::nullopt, &senderA, "any-A");
    observe("ping", &senderB, "ping-B");
    observe(std::nullopt, nullptr, "all");

    struct Case {
        const char* name;
        const void* object;
        std::vector<std::string> expected;
    };
    // Posting ping from senderB reaches ping-any, ping-B and all but not any-A; posting with a
    // null sender reaches only observers that accept any sender.
    for (const auto& [name, object, expected] : {
             Case {"ping", &senderA, {"ping-any<-ping", "any-A<-ping", "all<-ping"}},
             Case {"ping", &senderB, {"ping-any<-ping", "ping-B<-ping", "all<-ping"}},
             Case {"pong", &senderB, {"all<-pong"}},
             Case {"ping", nullptr, {"ping-any<-ping", "all<-ping"}},
         }) {
        received.clear();
        center->post(name, object);
        EXPECT_EQ(received, expected) << name;
    }
    EXPECT_EQ(NSNotificationCenter::defaultCenter(), NSNotificationCenter::defaultCenter());
}

TEST(NotificationCenter, DeliveryWithoutQueueIsOnThePostingThreadWithUserInfo)
{
    auto center = NSNotificationCenter::make();
    std::thread::id deliveredOn;
    Value userInfo;
    // A null queue means the handler runs synchronously inside post, on the posting thread.
    center->addObserver("progress", nullptr, nullptr, [&](const NSNotification& notification) {
        deliveredOn = std::this_thread::get_id();
        userInfo = notification.userInfo;
    });
    std::thread::id postedOn;
    std::thread poster([&] {
        postedOn = std::this_thread::get_id();
        center->post("progress", nullptr, Value::dictionary({{"fraction", 0.5}}));
    });
    // join orders the handler's writes before the checks below.
    poster.join();
    EXPECT_EQ(deliveredOn, postedOn);
    EXPECT_EQ(userInfo["fraction"].doubleValue(), 0.5);
}

TEST(NotificationCenter, RemovedObserversReceiveNothingEvenInTheMiddleOfAPost)
{
    auto center = NSNotificationCenter::make();
    std::vector<std::string> received;
    NSNotificationObserverToken selfRemover, victim;
    bool latecomerAdded = false;
    // The handler reads selfRemover by reference when it runs, after addObserver has returned and
    // assigned it.
    selfRemover = center->addObserver("tick", nullptr, nullptr, [&](const NSNotification&) {
        received.push_back("self-remover");
        center->removeObserver(selfRemover);
    });
    center->addObserver("tick", nullptr, nullptr, [&](const NSNotification&) {
        received.push_back("remover");
        center->removeObserver(victim);
        // std::exchange makes the latecomer be added only during the first post.
        if (!std::exchange(latecomerAdded, true))
            center->addObserver("tick", nullptr, nullptr, [&](const NSNotification&) { received.push_back("latecomer"); });
    });
    victim = center->addObserver("tick", nullptr, nullptr, [&](const NSNotification&) { received.push_back("victim"); });

    // On the first post victim is removed before its turn and skipped, and the latecomer added
    // during the post is not called until the next one; on the second post self-remover is gone,
    // and remover's removal of victim does nothing.
    center->post("tick");
    EXPECT_EQ(received, (std::vector<std::string> {"self-remover", "remover"})) << "victim removed mid-post, latecomer added mid-post";
    received.clear();
    center->post("tick");
    EXPECT_EQ(received, (std::vector<std::string> {"remover", "latecomer"}));
    center->removeObserver(NSNotificationObserverToken {9999}); // unknown: harmless
    center->removeObserver(victim);                             // twice: harmless
}

TEST(NotificationCenter, QueuedObserversRunOnTheirQueueAndNotAfterRemoval)
{
    auto center = NSNotificationCenter::make();
    std::atomic<int> delivered {0};
    bool onMain = false;
    // Delivery goes through the main queue, so the handler runs only when the main run loop
    // processes its work.
    auto token = center->addObserver("done", nullptr, DispatchQueue::main(), [&](const NSNotification& notification) {
        onMain = NSThread::isMainThread();
        EXPECT_EQ(notification.userInfo["path"].stringValue(), "/tmp/x.mov");
        delivered.fetch_add(1);
    });

    auto group = DispatchGroup::make();
    DispatchQueue::global()->async(group, [&] { center->post("done", nullptr, Value::dictionary({{"path", "/tmp/x.mov"}})); });
    // Waiting on the group ensures post has returned on the global queue before the count is
    // checked.
    ASSERT_TRUE(group->wait(generousWait));
    EXPECT_EQ(delivered, 0) << "waits for the main queue";
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return delivered == 1; }, generousWait));
    EXPECT_TRUE(onMain);

    // The observer is removed after this post but before the main queue runs, so the pending
    // delivery must be dropped; runOnce is called until it returns false to drain everything
    // queued.
    center->post("done");
    center->removeObserver(token);
    while (NSRunLoop::main()->runOnce()) { }
    EXPECT_EQ(delivered, 1) << "removed before its queue ran the delivery";
}
