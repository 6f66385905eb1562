// The host's classes by role, and the names of the host methods the game calls.
// The host application is built around these names; they are the contract between the two sides.
#pragma once

namespace host_class {
/// The host's game activity: full-screen adverts.
inline constexpr const char* kGameActivity = "org/campfire/GameActivity";
/// The host's ad activity: video adverts.
inline constexpr const char* kAdActivity = "org/campfire/AdActivity";
/// The host's share class: the system share sheet.
inline constexpr const char* kShare = "org/campfire/ShareImage";
/// The application's main activity.
inline constexpr const char* kMainActivity = "org/campfire/MainActivity";
/// The host's message-bridge class (the host sends bridge messages from it).
inline constexpr const char* kMessageBridge = "org/campfire/MessageBridge";
}  // namespace host_class

namespace host_method {
inline constexpr const char* kShowInterstitialAd = "showInterstitialAd";
inline constexpr const char* kSaveImage = "SaveImageAndroidJNI";
inline constexpr const char* kShowVideoAd = "showAdColonyVideoAd";
inline constexpr const char* kGetInstance = "getInstance";
/// No arguments, no result.
inline constexpr const char* kVoidSignature = "()V";
/// One text argument, no result.
inline constexpr const char* kStringSignature = "(Ljava/lang/String;)V";
/// No arguments, returns the main activity object.
inline constexpr const char* kGetInstanceSignature = "()Lorg/campfire/MainActivity;";
}  // namespace host_method
