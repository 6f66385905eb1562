// The settings store kept as one text (the browser's page storage): round trips through the text, saves
// only on flush, and an unreadable or refused text never loses anything.
#include <climits>
#include <memory>
#include <optional>

#include "ServiceTestSupport.h"
#include "runtime/store/serialized/SerializedKeyValueStore.h"

using cf::SerializedKeyValueStore;
using cftest::LogCapture;

namespace {

/// A page-storage stand-in: one text, a switch that refuses saves, and what was set aside.
struct FakeSlot {
    // Without a value, nothing was ever saved, which is a first run. An empty string is different:
    // it counts as unreadable.
    std::optional<std::string> text;
    bool refuse = false;
    int saves = 0;
    // Texts handed over for safekeeping, oldest first. Their number also gives the name returned
    // for the latest one.
    std::vector<std::string> asides;

    // Supplies what a store needs from its storage: a way to load, to save and to set aside, and
    // the name used in error lines. The functions capture this, so the FakeSlot must outlive its
    // stores and stay where it is. Two stores made from one FakeSlot act like a page before and
    // after a reload.
    SerializedKeyValueStore::Slot slot() {
        return {[this] { return text; },
                [this](const std::string& t) {
                    // A refusal leaves the old text and the count untouched.
                    if (refuse) return false;
                    text = t;
                    ++saves;
                    return true;
                },
                [this](const std::string& t) {
                    asides.push_back(t);
                    return "campfire.settings.unreadable-" + std::to_string(asides.size());
                },
                "campfire.settings"};
    }
};

// The stored text separates fields by spaces and entries by line breaks, so keys that contain
// these must be escaped, and so must the percent sign that begins an escape. The last two keys are
// words of the format itself.
const char* const kAwkwardKeys[] = {"levelNoSeq",      "it's",        "a\"b", "", "%", "clé ünïcode",
                                    "key with spaces", "line\nbreak", "end",  "i"};

}  // namespace

// The text is examined twice: first parsed directly, which shows the kinds, then read through a
// second store as the game would.
TEST(SerializedStore, ValuesAndTheirKindsSurviveAReload) {
    FakeSlot storage;
    {
        SerializedKeyValueStore store(storage.slot());
        // The numbers run on from 100, so keys that got mixed up would show: levelNoSeq is 100,
        // the next key 101, and so on.
        int n = 100;
        for (const char* key : kAwkwardKeys) store.setInteger(key, n++);
        store.setInteger("max", INT_MAX);
        store.setInteger("min", INT_MIN);
        store.setBool("IsFirstTime", true);
        store.setBool("off", false);
        store.flush();
    }
    ASSERT_TRUE(storage.text);
    SerializedKeyValueStore::Values values;
    std::string error;
    ASSERT_TRUE(SerializedKeyValueStore::parse(*storage.text, values, error)) << error << "\n"
                                                                              << *storage.text;
    // The first member tells a bool from an integer, the second holds the number. getInteger alone
    // would not reveal a lost kind.
    EXPECT_EQ(values.at("IsFirstTime"), (SerializedKeyValueStore::Value{true, 1}));
    EXPECT_EQ(values.at("off"), (SerializedKeyValueStore::Value{true, 0}));
    EXPECT_EQ(values.at("levelNoSeq"), (SerializedKeyValueStore::Value{false, 100}));

    LogCapture log;
    SerializedKeyValueStore again(storage.slot());
    // Counting starts again at 100 and follows the same key order as the writing loop.
    int n = 100;
    for (const char* key : kAwkwardKeys) EXPECT_EQ(again.getInteger(key), n++) << "key: " << key;
    EXPECT_EQ(again.getInteger("max"), INT_MAX);
    EXPECT_EQ(again.getInteger("min"), INT_MIN);
    EXPECT_TRUE(again.getBool("IsFirstTime"));
    EXPECT_EQ(again.getInteger("absent"), 0);
    EXPECT_TRUE(log.errors().empty());
}

// Follows the number of saves: the first flush makes one, the repeated flush and the repeated
// value make none, and the change of kind makes the second.
TEST(SerializedStore, SavesOnlyWhenFlushedAndChanged) {
    FakeSlot storage;
    SerializedKeyValueStore store(storage.slot());
    store.setInteger("levelNoSeq", 2);
    EXPECT_FALSE(storage.text) << "nothing is saved before a flush";
    store.flush();
    store.flush();
    EXPECT_EQ(storage.saves, 1);
    store.setInteger("levelNoSeq", 2);  // the same value: nothing to save
    store.flush();
    EXPECT_EQ(storage.saves, 1);
    store.setBool("levelNoSeq", true);  // same number, other kind: a change
    store.flush();
    EXPECT_EQ(storage.saves, 2);
}

// A refused save must not mark the values as saved. If it did, the later flush would find nothing
// to do and the level would be lost.
TEST(SerializedStore, RefusedSaveIsLoggedAndTriedAgain) {
    FakeSlot storage;
    LogCapture log;
    SerializedKeyValueStore store(storage.slot());
    storage.refuse = true;
    store.setInteger("levelNoSeq", 4);
    store.flush();
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("cannot save \"campfire.settings\""), std::string::npos)
        << log.errors()[0];
    // The value stays readable in memory while the storage refuses it.
    EXPECT_EQ(store.getInteger("levelNoSeq"), 4);
    storage.refuse = false;
    // Nothing was set since the refusal, so this save comes purely from the change still being
    // pending.
    store.flush();
    SerializedKeyValueStore again(storage.slot());
    EXPECT_EQ(again.getInteger("levelNoSeq"), 4);
}

// Reading is all or nothing. One bad line rejects the entire text, which is then set aside
// unchanged and reported in a single error.
TEST(SerializedStore, UnreadableTextIsKeptAsideAndTheStoreStartsFresh) {
    // The shape of a valid text: a header with the version, one line per entry with kind, key and
    // number, and a closing line with the number of entries, here 2.
    const std::string good = "campfire-settings 1\ni levelNoSeq 3\nb IsFirstTime 1\nend 2\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // Each row breaks one rule. The closing count exposes lost entries, as in one entry followed
    // by end 2. 2147483648 is one more than INT_MAX, and G is not a hexadecimal digit.
    const Case cases[] = {
        {"not a settings text", "{\"levelNoSeq\":3}"},
        {"empty", ""},
        {"another version", "campfire-settings 2\nend 0\n"},
        {"torn before the end", "campfire-settings 1\ni levelNoSeq 3\nb IsFirst"},
        {"no closing line", "campfire-settings 1\ni levelNoSeq 3\n"},
        {"count does not match", "campfire-settings 1\ni levelNoSeq 3\nend 2\n"},
        {"not a number", "campfire-settings 1\ni levelNoSeq three\nend 1\n"},
        {"out of range", "campfire-settings 1\ni levelNoSeq 2147483648\nend 1\n"},
        {"a bool that is neither", "campfire-settings 1\nb IsFirstTime 2\nend 1\n"},
        {"unknown kind", "campfire-settings 1\ns name 1\nend 1\n"},
        {"a key twice", "campfire-settings 1\ni a 1\ni a 2\nend 2\n"},
        {"bad escape", "campfire-settings 1\ni a%G1 1\nend 1\n"},
        {"raw byte in a key", "campfire-settings 1\ni a'b 1\nend 1\n"},
        {"extra field", "campfire-settings 1\ni a 1 2\nend 1\n"},
        {"text after the end", good + "i b 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new slot per case keeps the numbering at 1, which the error line is checked for.
        FakeSlot storage;
        storage.text = c.text;
        LogCapture log;
        {
            SerializedKeyValueStore store(storage.slot());
            // Holds even where a good entry came first: the torn text contains a complete
            // levelNoSeq 3, and it is still not used.
            EXPECT_EQ(store.getInteger("levelNoSeq"), 0);
            EXPECT_FALSE(store.getBool("IsFirstTime"));
            ASSERT_EQ(log.errors().size(), 1u);
            EXPECT_NE(log.errors()[0].find("unreadable"), std::string::npos) << log.errors()[0];
            EXPECT_NE(log.errors()[0].find("campfire.settings.unreadable-1"), std::string::npos)
                << log.errors()[0];
            ASSERT_EQ(storage.asides.size(), 1u);
            EXPECT_EQ(storage.asides[0], c.text) << "the unreadable text is kept as it was";
            // The first flush replaces the unreadable text, even with nothing set.
            store.flush();
        }
        SerializedKeyValueStore::Values values;
        std::string error;
        // The flush at the end of the block must have left a readable text without entries, so the
        // next start reports no error.
        ASSERT_TRUE(storage.text);
        EXPECT_TRUE(SerializedKeyValueStore::parse(*storage.text, values, error)) << error;
        EXPECT_TRUE(values.empty());
    }
    // The good text itself reads.
    FakeSlot storage;
    storage.text = good;
    LogCapture log;
    SerializedKeyValueStore store(storage.slot());
    EXPECT_EQ(store.getInteger("levelNoSeq"), 3);
    EXPECT_TRUE(store.getBool("IsFirstTime"));
    EXPECT_TRUE(log.errors().empty());
    EXPECT_TRUE(storage.asides.empty());
}

// With no text at all there is nothing to preserve or replace, so a flush without changes saves
// nothing. After an unreadable text the same flush does save.
TEST(SerializedStore, NothingStoredIsAFirstRunNotAnError) {
    FakeSlot storage;
    LogCapture log;
    SerializedKeyValueStore store(storage.slot());
    EXPECT_EQ(store.getInteger("levelNoSeq"), 0);
    EXPECT_TRUE(log.errors().empty());
    store.flush();
    EXPECT_EQ(storage.saves, 0) << "nothing set, nothing to save";
}
