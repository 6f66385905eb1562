// The game's calls into the host application, as static operations of the bridge class.
//
// Each call looks its host method up first and is skipped silently when the host has no such method.
// The operations marked "no effect" have no host counterpart on this platform; they only write a debug line.
// All of them use the services of `App::current()` and do nothing when no App is current.
#pragma once

class demoClass {
  public:
    /// Full-screen advert: the game activity's "showInterstitialAd" "()V".
    static void ShowFullScreenAd();
    /// Share sheet for "Image_Save.png" (already saved in the writable directory): the share class's
    /// "SaveImageAndroidJNI" "(Ljava/lang/String;)V" with that file name.
    static void Open_Share_Sheet();
    /// Video advert: the ad activity's "showAdColonyVideoAd" "()V".
    static void ShowAdColonyAd();
    /// The stored "isAdColonyAdAvailable" (false when absent or when no App is current).
    static bool isAdcolonyAdAvailable();
    /// Tells the host the chosen language index. No effect.
    static void My_LanguageCodeIs(int languageIndex);

    // Cross-promotion control. No effect.
    static void QIMPromotion_ShowMoreButton();
    static void LoadQIMPromotion();
    static void QIMPromotion_HideMoreButton();
    static void QIMPromotion_ShowHomeScreenPopup(bool show);

    // Banner adverts. No effect; isAdVisible answers false.
    static void Initialize_AdmobBanner();
    static void Show_Banner();
    static void Hide_Banner();
    static bool isAdVisible();

    // No effect; the questions answer false.
    static void setMultiTouchOn(bool on);
    static void StartAnimation();
    static void StopAnimation();
    static void ConfigureAdColony();
    static bool isValidForAdColonyAd();
    static bool CheckInternetConnection();
};
