/*
 * Offers the game's host operations as static functions that need no host object passed in. The
 * advert and share requests go through callHost, which takes the current App's host and leaves the
 * lookup and the call to callHostStatic. Advert availability is not asked of the host but read
 * from the store, where the functions in HostCallbacks write it. The remaining operations end in
 * noEffect, which only logs.
 */
#include "game/host/demoClass.h"

#include "game/app/App.h"
#include "game/app/StoredKeys.h"
#include "game/host/HostClasses.h"
#include "runtime/base/Log.h"

namespace {

// The result of callHostStatic is dropped, so callers cannot tell a skipped call from one that was
// made.
void callHost(const char* className, const char* method, const char* signature,
              const std::vector<HostArg>& args = {}) {
    App* app = App::current();
    if (!app) return;
    callHostStatic(app->host(), HostMethod{className, method, signature}, args);
}

/// Operations without a host counterpart leave a trace in the log, and nothing else.
void noEffect(const char* operation, const std::string& args = "") {
    cf::Log::debug(cf::format("demoClass: %s(%s), no effect here", operation, args.c_str()));
}

}  // namespace

void demoClass::ShowFullScreenAd() {
    callHost(host_class::kGameActivity, host_method::kShowInterstitialAd, host_method::kVoidSignature);
}

void demoClass::Open_Share_Sheet() {
    // The explicit std::string settles the HostArg alternative as text; a bare literal is a
    // pointer, which older variant rules turn into a bool.
    callHost(host_class::kShare, host_method::kSaveImage, host_method::kStringSignature,
             {std::string("Image_Save.png")});
}

void demoClass::ShowAdColonyAd() {
    callHost(host_class::kAdActivity, host_method::kShowVideoAd, host_method::kVoidSignature);
}

bool demoClass::isAdcolonyAdAvailable() {
    App* app = App::current();
    // The && keeps the store from being reached through a null App.
    return app && app->store().getBool(stored_key::kIsAdColonyAdAvailable);
}

void demoClass::My_LanguageCodeIs(int languageIndex) {
    noEffect("My_LanguageCodeIs", std::to_string(languageIndex));
}

void demoClass::QIMPromotion_ShowMoreButton() {
    noEffect("QIMPromotion_ShowMoreButton");
}
void demoClass::LoadQIMPromotion() {
    noEffect("LoadQIMPromotion");
}
void demoClass::QIMPromotion_HideMoreButton() {
    noEffect("QIMPromotion_HideMoreButton");
}
void demoClass::QIMPromotion_ShowHomeScreenPopup(bool show) {
    noEffect("QIMPromotion_ShowHomeScreenPopup", show ? "true" : "false");
}

void demoClass::Initialize_AdmobBanner() {
    noEffect("Initialize_AdmobBanner");
}
void demoClass::Show_Banner() {
    noEffect("Show_Banner");
}
void demoClass::Hide_Banner() {
    noEffect("Hide_Banner");
}
bool demoClass::isAdVisible() {
    noEffect("isAdVisible");
    return false;
}

void demoClass::setMultiTouchOn(bool on) {
    noEffect("setMultiTouchOn", on ? "true" : "false");
}
void demoClass::StartAnimation() {
    noEffect("StartAnimation");
}
void demoClass::StopAnimation() {
    noEffect("StopAnimation");
}
void demoClass::ConfigureAdColony() {
    noEffect("ConfigureAdColony");
}
bool demoClass::isValidForAdColonyAd() {
    noEffect("isValidForAdColonyAd");
    return false;
}
// The false is a fixed answer: no connection is tested, so it says nothing about the network.
bool demoClass::CheckInternetConnection() {
    noEffect("CheckInternetConnection");
    return false;
}
