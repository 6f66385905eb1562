// The keys of the stored settings (KeyValueStore). An absent key reads 0 / false.
#pragma once

namespace stored_key {
/// Integer: the highest level unlocked + 1 (1 after the first launch; 12 once level 11 was entered).
inline constexpr const char* kLevelNoSeq = "levelNoSeq";
/// Boolean: the first launch has happened.
inline constexpr const char* kIsFirstTime = "IsFirstTime";
/// Boolean: a language was chosen inside the game.
inline constexpr const char* kIsLocalAppLanguage = "IsLocalAppLanguage";
/// Integer: the chosen language index.
inline constexpr const char* kMyLanguageCode = "MyLanguageCode";
/// Integer: numbers level 1's saved picture.
inline constexpr const char* kPhotoMain = "Photo_main";
/// Boolean: the host reported a video advert ready.
inline constexpr const char* kIsAdColonyAdAvailable = "isAdColonyAdAvailable";
}  // namespace stored_key
