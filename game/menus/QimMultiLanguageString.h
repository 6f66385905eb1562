// Texts in the child's language, looked up by their source text in the string table "MultiLanguage.plist".
#pragma once

#include <string>

/// The string table: a dictionary from source text to an array of translations, one per language index.
inline constexpr const char* kStringTable = "MultiLanguage.plist";

/// The text of `key` in the current language. Re-reads the stored choice first ("IsLocalAppLanguage" true:
/// `LanguageID` = "MyLanguageCode") and the table on every call, so a choice made in between applies to the
/// next label. Index 11 shows entry 10. A missing or unreadable table, a missing key or a language the
/// key has no entry for gives the key itself, with one error line.
std::string QimMultiLanguageString(std::string key);
