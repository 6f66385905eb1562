/*
 * Translates a source text by a chain of lookups: the language index, the string table, the key's
 * array, then the element at that index. Each failing step leaves through fallBack(), which logs
 * the reason and returns the key, so a label still has its source text to show. No parsed table is
 * kept, so every label costs a full parse.
 */
#include "game/menus/QimMultiLanguageString.h"

#include "game/app/App.h"
#include "game/app/StoredKeys.h"
#include "runtime/base/Log.h"
#include "runtime/render/PropertyList.h"
#include "runtime/scene/Director.h"

namespace {

/// The language index whose texts stand in for index 11.
constexpr int kLastTranslatedIndex = 10;

std::string fallBack(const std::string& key, const std::string& why) {
    cf::Log::error(cf::format("strings: %s; showing \"%s\" as it is", why.c_str(), key.c_str()));
    return key;
}

}  // namespace

std::string QimMultiLanguageString(std::string key) {
    App* app = App::current();
    if (!app) return fallBack(key, "no application to read the language from");
    // A reference, so a stored choice written through it changes the language for everything that
    // reads this game state, not just for this lookup.
    GameState& st = app->state();
    // 1. The stored choice wins over whatever changed LanguageID in between.
    if (app->store().getBool(stored_key::kIsLocalAppLanguage))
        st.LanguageID = app->store().getInteger(stored_key::kMyLanguageCode);

    // 2. The table is read afresh on every lookup.
    cf::Director* director = cf::Director::current();
    std::string text;
    if (!director || !director->getFileUtils().readAsset(kStringTable, text))
        return fallBack(key, std::string("the string table ") + kStringTable + " is missing");
    cf::PlistValue table;
    std::string error;
    if (!cf::parsePropertyList(text, table, error))
        return fallBack(key,
                        std::string("the string table ") + kStringTable + " is unreadable (" + error + ")");
    if (!table.isDict())
        return fallBack(key, std::string("the string table ") + kStringTable + " is no dictionary");

    // 3.
    const cf::PlistValue& entries = table[key];
    // An entry that holds a single value instead of an array counts as missing too.
    if (!entries.isArray()) return fallBack(key, "no entry \"" + key + "\" in " + kStringTable);

    // 5. Index 11 has no texts of its own.
    const int index = st.LanguageID == 11 ? kLastTranslatedIndex : st.LanguageID;
    // With 3 entries, indices 0 to 2 are valid and 3 falls back. Language 11 needs at least 11
    // entries, since it reads entry 10.
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return fallBack(key, cf::format("\"%s\" has no text for language %d", key.c_str(), st.LanguageID));
    std::string result = entries.at(static_cast<size_t>(index)).asString();

    // 4.
    cf::Log::debug(cf::format("String %s", result.c_str()));
    cf::Log::debug(cf::format("LanguageID %d", index));
    return result;
}
