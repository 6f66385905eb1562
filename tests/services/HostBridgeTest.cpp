// The host bridge: every outbound operation with its class, method, signature and arguments, calls the host
// answers "not found" for, the inbound callbacks, and the two host backends.
#include "AppFixture.h"
#include "game/host/DesktopHost.h"
#include "game/host/HostCallbacks.h"
#include "game/host/HostClasses.h"
#include "game/host/HostRequests.h"
#include "game/host/demoClass.h"

using cftest::AppFixture;
using cftest::CapturingSink;
using cftest::LogCapture;

namespace {

// Adds only a suite name. The fixture provides the app, the event sink and a recordingHost that
// keeps the calls it gets.
class HostBridge : public AppFixture {};

// Each row pairs an operation with the full event text, so a change to the class, method,
// signature or arguments fails. Signatures use the JNI notation: ()V takes nothing and returns
// nothing, (Ljava/lang/String;)V takes one String.
TEST_F(HostBridge, EachCallingOperationReachesItsHostMethod) {
    struct Case {
        void (*operation)();
        const char* expected;
    };
    const Case cases[] = {
        {demoClass::ShowFullScreenAd,
         R"(host.call {"class":"org/campfire/GameActivity","method":"showInterstitialAd","signature":"()V","args":[]})"},
        {demoClass::Open_Share_Sheet,
         R"(host.call {"class":"org/campfire/ShareImage","method":"SaveImageAndroidJNI",)"
         R"("signature":"(Ljava/lang/String;)V","args":["Image_Save.png"]})"},
        {demoClass::ShowAdColonyAd,
         R"(host.call {"class":"org/campfire/AdActivity","method":"showAdColonyVideoAd","signature":"()V","args":[]})"},
        {hostGetMainActivity, R"(host.call {"class":"org/campfire/MainActivity","method":"getInstance",)"
                              R"("signature":"()Lorg/campfire/MainActivity;","args":[]})"},
    };
    for (const Case& c : cases) {
        // Cleared per row, so the one-element list below also proves that the operation made a
        // single host call.
        sink.events.clear();
        c.operation();
        EXPECT_EQ(sink.texts(), std::vector<std::string>{c.expected});
    }
}

// These operations leave one debug line each and nothing else: no event, no host call and no
// error.
TEST_F(HostBridge, OperationsWithoutHostCounterpartCallNothing) {
    LogCapture log;
    demoClass::My_LanguageCodeIs(3);
    demoClass::QIMPromotion_ShowMoreButton();
    demoClass::LoadQIMPromotion();
    demoClass::QIMPromotion_HideMoreButton();
    demoClass::QIMPromotion_ShowHomeScreenPopup(true);
    demoClass::Initialize_AdmobBanner();
    demoClass::Show_Banner();
    demoClass::Hide_Banner();
    demoClass::setMultiTouchOn(true);
    demoClass::StartAnimation();
    demoClass::StopAnimation();
    demoClass::ConfigureAdColony();
    // The queries answer false, which steers callers away from adverts and network use.
    EXPECT_FALSE(demoClass::isAdVisible());
    EXPECT_FALSE(demoClass::isValidForAdColonyAd());
    EXPECT_FALSE(demoClass::CheckInternetConnection());
    EXPECT_TRUE(sink.events.empty());
    EXPECT_TRUE(recordingHost->calls().empty());
    EXPECT_TRUE(log.errors().empty());
    EXPECT_TRUE(log.containsDebug("My_LanguageCodeIs(3)"));
    // Twelve commands and three queries make fifteen lines. A call added above needs this number
    // raised.
    EXPECT_EQ(log.debugs().size(), 15u);
}

// Of the three operations, two are marked as missing and one goes through. The missing ones show
// up in skipped() but produce neither a host.call event nor a log line.
TEST_F(HostBridge, MethodNotFoundIsSkippedSilently) {
    recordingHost->markNotFound("showInterstitialAd");
    // With a class given, the mark applies to that class and method together. The line above names
    // the method alone.
    recordingHost->markNotFound("SaveImageAndroidJNI", host_class::kShare);
    recordingHost->markNotFound("showAdColonyVideoAd", "some/other/Class");  // a different class: still found
    LogCapture log;
    demoClass::ShowFullScreenAd();
    demoClass::Open_Share_Sheet();
    demoClass::ShowAdColonyAd();
    // Has to be an ASSERT, because the next line indexes the list.
    ASSERT_EQ(recordingHost->calls().size(), 1u);
    EXPECT_EQ(recordingHost->calls()[0].method.name, "showAdColonyVideoAd");
    EXPECT_EQ(recordingHost->skipped(),
              (std::vector<std::string>{"org/campfire/GameActivity.showInterstitialAd",
                                        "org/campfire/ShareImage.SaveImageAndroidJNI"}));
    EXPECT_EQ(eventsOf("host.call").size(), 1u);
    EXPECT_TRUE(log.lines.empty());
}

// The flag travels through the settings store: the callbacks write it, and isAdcolonyAdAvailable
// reads it back. Before the first callback the key is absent, which reads as false.
TEST_F(HostBridge, AdvertAvailabilityIsStoredAndFlushedAfterTheMessageBox) {
    EXPECT_FALSE(demoClass::isAdcolonyAdAvailable());
    onAdColonyAdAvailable(*app);
    EXPECT_TRUE(demoClass::isAdcolonyAdAvailable());
    onAdColonyVideoShown(*app);
    EXPECT_FALSE(demoClass::isAdcolonyAdAvailable());
    // The three queries in between leave no event. What remains is box, write and flush for each
    // callback, in that order, so the new value is flushed before the callback returns.
    EXPECT_EQ(sink.texts(),
              (std::vector<std::string>{
                  R"(host.messageBox {"title":"AdColony ad Available","text":"AdColony ad Available"})",
                  R"(store.set {"key":"isAdColonyAdAvailable","kind":"bool","value":true})",
                  "store.flush {}",
                  R"(host.messageBox {"title":"AdColony Video Compelte","text":"AdColony Video Compelte"})",
                  R"(store.set {"key":"isAdColonyAdAvailable","kind":"bool","value":false})",
                  "store.flush {}",
              }));
}

// The exact comparison of the debug lines covers both callbacks: onShareFinished gives the one
// line and onScaleView adds none.
TEST_F(HostBridge, ShareFinishedLogsAndScaleViewDoesNothing) {
    LogCapture log;
    onShareFinished(*app);
    onScaleView(*app);
    EXPECT_EQ(log.debugs(), std::vector<std::string>{"Sharing Done"});
    EXPECT_TRUE(sink.events.empty());
}

// The expected text is built from the same constant as the call, so the test checks the way to the
// host and not the address itself.
TEST_F(HostBridge, StorePageOpensThroughTheHost) {
    hostOpenUrl(kMoreAppsUrl);
    EXPECT_EQ(sink.texts(),
              std::vector<std::string>{std::string(R"(host.url {"url":")") + kMoreAppsUrl + "\"}"});
}

// A plain TEST, so no fixture installs an app. The operations are free functions that work on the
// current app and must cope with there being none. For the four commands, returning without a
// crash is the whole check.
TEST(HostBridgeWithoutApp, OperationsDoNothing) {
    App::setCurrent(nullptr);
    demoClass::ShowFullScreenAd();
    demoClass::Open_Share_Sheet();
    hostOpenUrl("x");
    hostGetMainActivity();
    EXPECT_FALSE(demoClass::isAdcolonyAdAvailable());
}

// The desktop host replies to a share request itself by posting a message to the bridge, which
// lets the game resume without a real share sheet.
TEST(DesktopHost, ShareSheetAnswersAtOnceThroughTheBridge) {
    // The bridge and the sink are handed over as pointers, so they are declared first and outlive
    // the host.
    MessageBridge bridge;
    CapturingSink sink;
    DesktopHost host(&bridge, &sink);
    int resumed = 0;
    // The address of resumed serves as the registration's target.
    bridge.add("HelloWorldSelectors", "ChangeLabelSelector", &resumed, [&](const cf::Json&) { ++resumed; });

    LogCapture log;
    ASSERT_TRUE(callHostStatic(host,
                               {host_class::kShare, host_method::kSaveImage, host_method::kStringSignature},
                               {std::string("Image_Save.png")}));
    EXPECT_TRUE(log.containsDebug("org/campfire/ShareImage.SaveImageAndroidJNI"));
    EXPECT_TRUE(log.containsDebug("Image_Save.png"));
    // "At once" means the next step: the message waits in the queue like any host message.
    EXPECT_EQ(resumed, 0);
    bridge.dispatchPending();
    EXPECT_EQ(resumed, 1);

    // The advert request is logged like any host call but isn't answered: after another dispatch
    // the count is still 1.
    callHostStatic(
        host, {host_class::kGameActivity, host_method::kShowInterstitialAd, host_method::kVoidSignature});
    bridge.dispatchPending();
    EXPECT_EQ(resumed, 1);

    host.openUrl(kMoreAppsUrl);
    host.showMessageBox("AdColony ad Available", "AdColony ad Available");
    EXPECT_TRUE(log.containsDebug(kMoreAppsUrl));
    EXPECT_TRUE(log.containsDebug("AdColony ad Available"));
    // Only the URL becomes an event here. The message box and the two host calls reach the log but
    // not the sink, hence a list of one.
    EXPECT_EQ(sink.texts(),
              std::vector<std::string>{std::string(R"(host.url {"url":")") + kMoreAppsUrl + "\"}"});
    EXPECT_TRUE(log.errors().empty());
}

// Numbers and bools must stay apart, so true isn't written as 1. The std::string is spelled out
// because a bare literal would convert to bool ahead of a class type.
TEST(HostArgs, KeepTheirKindsInEvents) {
    EXPECT_EQ(hostArgsToJson({std::string("a \"b\""), 7, true, -1, false}).dump(),
              R"(["a \"b\"",7,true,-1,false])");
}

// An empty Services still gives a usable App, at the price of three error lines. The replacement
// store keeps values, the audio returns a nonzero result, and the host answers false to the call.
TEST(AppServices, MissingOnesAreReplacedAndLogged) {
    LogCapture log;
    App app(App::Services{});
    EXPECT_EQ(log.errors().size(), 3u);
    app.store().setInteger("levelNoSeq", 3);
    EXPECT_EQ(app.store().getInteger("levelNoSeq"), 3);
    EXPECT_NE(app.audio().playEffect("x.mp3"), 0u);
    EXPECT_FALSE(callHostStatic(app.host(), {"a", "b", "()V"}));
    App::setCurrent(&app);
    EXPECT_EQ(App::current(), &app);
}

// Without the clearing, App::current() would keep pointing at a destroyed object once the inner
// block ends.
TEST(AppServices, ADestroyedCurrentAppClearsItself) {
    {
        // Swallows the errors that the empty Services cause. Declared before the app, it is
        // destroyed after it and covers the destructor too.
        LogCapture quiet;
        App app(App::Services{});
        App::setCurrent(&app);
    }
    EXPECT_EQ(App::current(), nullptr);
}

}  // namespace
