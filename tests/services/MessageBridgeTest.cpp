// The message bridge: registration, queued dispatch on the main thread, the settings panel's
// re-registration pattern, and every kind of message that is dropped.
#include <thread>

#include "ServiceTestSupport.h"
#include "game/host/MessageBridge.h"

using cftest::LogCapture;

namespace {

// The group is used for registering and for removing. It isn't part of a message, which finds its
// receiver by name alone.
constexpr const char* kGroup = "HelloWorldSelectors";
constexpr const char* kName = "ChangeLabelSelector";

// The parameters go in as raw JSON text, so a caller passes 7 or null as they are and a string
// with its own quotes. The name is quoted here but not escaped.
std::string message(const std::string& name, const std::string& params) {
    return R"({"calling_method_name":")" + name + R"(","calling_method_params":)" + params + "}";
}

// Posting only queues. Five messages with parameters and one without make six pending, and a
// single dispatch delivers them in the order they were posted.
TEST(MessageBridge, RunsTheCallbackWithItsParametersAtTheNextDispatch) {
    MessageBridge bridge;
    std::vector<std::string> got;
    int target = 0;
    bridge.add(kGroup, kName, &target, [&](const cf::Json& params) { got.push_back(params.dump()); });

    // One sample for each shape of parameter: object, array, string, number and null.
    const char* const params[] = {R"({"a":1,"b":[true,null,"x"]})", "[1,2.5]", "\"text\"", "7", "null"};
    for (const char* p : params) bridge.post(message(kName, p));
    bridge.post(R"({"calling_method_name":"ChangeLabelSelector"})");  // no parameters: null
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(bridge.pendingCount(), 6u);

    LogCapture log;
    bridge.dispatchPending();
    EXPECT_EQ(got, (std::vector<std::string>{R"({"a":1,"b":[true,null,"x"]})", "[1,2.5]", "\"text\"", "7",
                                             "null", "null"}));
    EXPECT_EQ(bridge.pendingCount(), 0u);
    EXPECT_TRUE(log.lines.empty());
}

// The callback notes the thread it runs on, which must be the one that calls dispatchPending and
// not the one that posted.
TEST(MessageBridge, MessagesFromAnotherThreadWaitForTheMainThread) {
    MessageBridge bridge;
    std::thread::id ranOn;
    int calls = 0;
    // A null target is accepted, for receivers that have no object of their own.
    bridge.add(kGroup, kName, nullptr, [&](const cf::Json&) {
        ranOn = std::this_thread::get_id();
        ++calls;
    });
    std::thread host([&] {
        for (int i = 0; i < 100; ++i) bridge.post(message(kName, std::to_string(i)));
    });
    // Joining first means that all 100 posts are done before anything is counted, so the numbers
    // are exact and calls isn't read while another thread runs.
    host.join();
    EXPECT_EQ(calls, 0);
    bridge.dispatchPending();
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Removing the group before adding leaves one registration per group however many panels were
// created. With the other group that makes two, not four.
TEST(MessageBridge, OnlyTheNewestPanelReceivesTheMessage) {
    MessageBridge bridge;
    std::vector<int> resumed;
    int panels[3] = {1, 2, 3};
    for (int& panel : panels) {
        // What each level's settings panel does on creation.
        bridge.removeGroup(kGroup);
        // The captured reference is bound to the array element, not to the loop variable, so it
        // stays valid after the loop.
        bridge.add(kGroup, kName, &panel, [&resumed, &panel](const cf::Json&) { resumed.push_back(panel); });
    }
    bridge.add("OtherGroup", "Other", &panels[0], [](const cf::Json&) {});
    EXPECT_EQ(bridge.registrationCount(), 2u);
    // dispatch runs the callback at once, without passing through the queue.
    bridge.dispatch(message(kName, "null"));
    EXPECT_EQ(resumed, std::vector<int>{3});

    // Removal by target drops the entry of the third panel only. The other group was registered
    // with the first panel's address and stays.
    bridge.removeTarget(&panels[2]);
    EXPECT_FALSE(bridge.isRegistered(kName));
    EXPECT_TRUE(bridge.isRegistered("Other"));
}

// Group, name and target together identify an entry. All three match here, so the second add
// replaces the callback instead of adding a receiver.
TEST(MessageBridge, RegisteringTheSameEntryAgainReplacesItsCallback) {
    MessageBridge bridge;
    int target = 0;
    std::string ran;
    bridge.add(kGroup, kName, &target, [&](const cf::Json&) { ran += "old"; });
    bridge.add(kGroup, kName, &target, [&](const cf::Json&) { ran += "new"; });
    EXPECT_EQ(bridge.registrationCount(), 1u);
    bridge.dispatch(message(kName, "null"));
    EXPECT_EQ(ran, "new");
}

// The bridge has to notice a removal made in the middle of a delivery, and must not hand the same
// pass messages that were posted during it.
TEST(MessageBridge, CallbacksMayChangeRegistrationsWhileTheyRun) {
    MessageBridge bridge;
    int first = 0, second = 0;
    int ranFirst = 0, ranSecond = 0;
    // Two receivers under one name; the first removes the whole group, so the second must not run.
    bridge.add(kGroup, kName, &first, [&](const cf::Json&) {
        ++ranFirst;
        // This removes the running callback's own entry as well. Its captures are used again on
        // the next line, so the bridge must keep the callable alive until it returns.
        bridge.removeGroup(kGroup);
        bridge.post(message(kName, "null"));  // waits for the next dispatch
    });
    bridge.add(kGroup, kName, &second, [&](const cf::Json&) { ++ranSecond; });
    bridge.post(message(kName, "null"));
    LogCapture log;
    bridge.dispatchPending();
    EXPECT_EQ(ranFirst, 1);
    EXPECT_EQ(ranSecond, 0);
    // The message posted from inside the callback is still waiting: a dispatch takes only what was
    // queued when it began. Otherwise a callback that reposts could keep it busy without end.
    EXPECT_EQ(bridge.pendingCount(), 1u);
    EXPECT_TRUE(log.lines.empty());
    bridge.dispatchPending();  // nothing is registered any more: dropped with an error
    EXPECT_EQ(log.errors().size(), 1u);
}

struct BadMessage {
    // Becomes part of the test's name, so it has to be unique and made of characters that
    // GoogleTest accepts there.
    const char* name;
    std::string text;
    const char* problem;  // part of the error line
};

class MessageBridgeDrops : public ::testing::TestWithParam<BadMessage> {};

// A bad message costs one error line and nothing more: the good one queued behind it still runs
// its callback.
TEST_P(MessageBridgeDrops, LogsTheProblemAndGoesOn) {
    MessageBridge bridge;
    int calls = 0;
    bridge.add(kGroup, kName, nullptr, [&](const cf::Json&) { ++calls; });
    LogCapture log;
    bridge.post(GetParam().text);
    bridge.post(message(kName, "null"));  // a good message after the bad one still arrives
    bridge.dispatchPending();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.containsError(GetParam().problem)) << log.errors()[0];
    EXPECT_TRUE(log.containsError("message bridge")) << log.errors()[0];
    // A direct dispatch reports the drop through its result, which a queued message has no way to
    // do.
    EXPECT_FALSE(bridge.dispatch(GetParam().text));
}

// The rows move from text that isn't JSON, through JSON of the wrong shape, to well-formed
// messages without a receiver. WrongCase shows that names are compared case-sensitively.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessageBridgeDrops,
    ::testing::Values(
        BadMessage{"Empty", "", "not valid JSON"},
        BadMessage{"Truncated", R"({"calling_method_name":)", "not valid JSON"},
        BadMessage{"Garbage", "ChangeLabelSelector", "not valid JSON"},
        BadMessage{"TrailingJunk", message(kName, "null") + "}", "not valid JSON"},
        BadMessage{"EmbeddedNul", std::string("{\"calling_method_name\":\"Change\0\"}", 32),
                   "not valid JSON"},
        BadMessage{"Array", R"(["ChangeLabelSelector"])", "not a JSON object"},
        BadMessage{"String", R"("ChangeLabelSelector")", "not a JSON object"},
        BadMessage{"Number", "42", "not a JSON object"}, BadMessage{"Null", "null", "not a JSON object"},
        BadMessage{"NoName", R"({"calling_method_params":1})", "without a string \"calling_method_name\""},
        BadMessage{"NameNotString", R"({"calling_method_name":5})",
                   "without a string \"calling_method_name\""},
        BadMessage{"NameNull", R"({"calling_method_name":null})", "without a string \"calling_method_name\""},
        BadMessage{"WrongCase", message("changelabelselector", "null"), "nothing is registered"},
        BadMessage{"Unknown", message("OpenTheDoor", "{}"), "\"OpenTheDoor\": nothing is registered"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
