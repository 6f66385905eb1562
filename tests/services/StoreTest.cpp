// The settings store: the same round trip on every backend, the SQLite file's recovery from bad files,
// the recording decorator, and durability of flushed values when the writer is killed at random moments.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "FaultVfs.h"
#include "ServiceTestSupport.h"
#include "runtime/store/memory/MemoryKeyValueStore.h"
#include "runtime/store/recording/RecordingKeyValueStore.h"
#include "runtime/store/sqlite/SqliteKeyValueStore.h"

using cftest::CapturingSink;
using cftest::LogCapture;
using cftest::ScratchDir;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// Runs one SQL statement on a database file with a connection of its own; returns the first column of
/// the first row ("" when none, "error: ..." on failure).
std::string queryFile(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        out = std::string("error: ") + sqlite3_errmsg(db);
    } else {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            out = std::string("error: ") + sqlite3_errmsg(db);
        } else if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)) {
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// Keys that would break a store that splices keys into SQL text.
const char* const kAwkwardKeys[] = {"levelNoSeq",  "it's",           "a\"b", "'; DROP TABLE settings; --", "",
                                    "clé ünïcode", "key with spaces"};

// ---- the same contract on every backend

struct Backend {
    const char* name;
    std::function<std::unique_ptr<cf::KeyValueStore>(const std::string& dir)> make;
};

class StoreContract : public ::testing::TestWithParam<Backend> {
  protected:
    ScratchDir dir;
};

TEST_P(StoreContract, AbsentKeysReadZeroAndFalse) {
    auto store = GetParam().make(dir.path());
    EXPECT_EQ(store->getInteger("levelNoSeq"), 0);
    EXPECT_FALSE(store->getBool("IsFirstTime"));
}

TEST_P(StoreContract, ValuesRoundTripAcrossKindsAndOverwrites) {
    auto store = GetParam().make(dir.path());
    struct Case {
        int value;
        bool asBool;
    };
    const Case cases[] = {{1, true}, {0, false}, {-1, true}, {INT_MAX, true}, {INT_MIN, true}, {12, true}};
    for (const Case& c : cases) {
        store->setInteger("levelNoSeq", c.value);
        EXPECT_EQ(store->getInteger("levelNoSeq"), c.value);
        EXPECT_EQ(store->getBool("levelNoSeq"), c.asBool) << c.value;
    }
    store->setBool("IsFirstTime", true);
    EXPECT_TRUE(store->getBool("IsFirstTime"));
    EXPECT_EQ(store->getInteger("IsFirstTime"), 1);
    store->setBool("IsFirstTime", false);
    EXPECT_FALSE(store->getBool("IsFirstTime"));
    // An integer written over a bool replaces it.
    store->setInteger("IsFirstTime", 7);
    EXPECT_EQ(store->getInteger("IsFirstTime"), 7);
    store->flush();
    EXPECT_EQ(store->getInteger("levelNoSeq"), 12);
}

TEST_P(StoreContract, AwkwardKeysAreKeptApart) {
    auto store = GetParam().make(dir.path());
    int n = 100;
    for (const char* key : kAwkwardKeys) store->setInteger(key, n++);
    store->flush();
    n = 100;
    for (const char* key : kAwkwardKeys) EXPECT_EQ(store->getInteger(key), n++) << "key: " << key;
}

INSTANTIATE_TEST_SUITE_P(
    Backends, StoreContract,
    ::testing::Values(Backend{"memory",
                              [](const std::string&) { return std::make_unique<cf::MemoryKeyValueStore>(); }},
                      Backend{"sqlite",
                              [](const std::string& d) {
                                  return std::make_unique<cf::SqliteKeyValueStore>(d + "/settings.sqlite");
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the SQLite file

TEST(SqliteStore, FlushedAndCleanlyClosedValuesSurviveReopen) {
    ScratchDir dir;
    const std::string path = dir.file("settings.sqlite");
    {
        cf::SqliteKeyValueStore store(path);
        EXPECT_TRUE(store.isPersistent());
        for (const char* key : kAwkwardKeys) store.setInteger(key, 42);
        store.setBool("IsFirstTime", true);
        store.flush();
        // Not flushed: a clean close still keeps it.
        store.setInteger("Photo_main", 3);
    }
    cf::SqliteKeyValueStore again(path);
    for (const char* key : kAwkwardKeys) EXPECT_EQ(again.getInteger(key), 42) << "key: " << key;
    EXPECT_TRUE(again.getBool("IsFirstTime"));
    EXPECT_EQ(again.getInteger("Photo_main"), 3);
    EXPECT_EQ(queryFile(path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(queryFile(path, "PRAGMA integrity_check"), "ok");
}

TEST(SqliteStore, FlushedValueIsVisibleToAnotherConnectionAtOnce) {
    ScratchDir dir;
    const std::string path = dir.file("settings.sqlite");
    cf::SqliteKeyValueStore store(path);
    store.setInteger("levelNoSeq", 5);
    store.flush();
    EXPECT_EQ(queryFile(path, "SELECT value FROM settings WHERE key = 'levelNoSeq'"), "5");
}

struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};

class SqliteBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(SqliteBadFile, IsMovedAsideAndTheStoreStartsFresh) {
    ScratchDir dir;
    const std::string path = dir.file("settings.sqlite");
    GetParam().make(path);
    const std::string badBytes = readFile(path);

    LogCapture log;
    {
        cf::SqliteKeyValueStore store(path);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_EQ(store.movedAsidePath(), path + ".corrupt-1");
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_TRUE(log.containsError("settings.sqlite")) << log.errors()[0];
        EXPECT_TRUE(log.containsError("moved aside")) << log.errors()[0];
        // Fresh and empty, and it works.
        EXPECT_EQ(store.getInteger("levelNoSeq"), 0);
        EXPECT_FALSE(store.getBool("IsFirstTime"));
        store.setInteger("levelNoSeq", 1);
        store.flush();
    }
    // The bad file is kept as it was.
    EXPECT_TRUE(readFile(path + ".corrupt-1") == badBytes);
    cf::SqliteKeyValueStore reopened(path);
    EXPECT_EQ(reopened.getInteger("levelNoSeq"), 1);
    EXPECT_EQ(reopened.movedAsidePath(), "");
    EXPECT_EQ(log.errors().size(), 1u);
}

void randomBytes(const std::string& path) {
    std::mt19937 rng(1234);
    std::string bytes(8192, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    writeFile(path, bytes);
}

void truncatedDatabase(const std::string& path) {
    {
        cf::SqliteKeyValueStore store(path);
        for (int i = 0; i < 2000; ++i) store.setInteger("key number " + std::to_string(i), i);
        store.flush();
    }
    std::string bytes = readFile(path);
    ASSERT_GT(bytes.size(), 8192u);
    writeFile(path, bytes.substr(0, bytes.size() / 2));
}

void damagedPages(const std::string& path) {
    {
        cf::SqliteKeyValueStore store(path);
        for (int i = 0; i < 2000; ++i) store.setInteger("key number " + std::to_string(i), i);
        store.flush();
    }
    std::string bytes = readFile(path);
    ASSERT_GT(bytes.size(), 16384u);
    // Keep the 100-byte header, scribble over the b-tree pages after it.
    for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
    writeFile(path, bytes);
}

void foreignTable(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE settings(a, b, c); INSERT INTO settings VALUES(1, 2, 3);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqliteBadFile,
    ::testing::Values(BadFile{"RandomBytes", randomBytes},
                      BadFile{"Text", [](const std::string& p) { writeFile(p, "levelNoSeq=3\n"); }},
                      BadFile{"TruncatedDatabase", truncatedDatabase}, BadFile{"DamagedPages", damagedPages},
                      BadFile{"ForeignTable", foreignTable}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStore, AStaleWalOfABadDatabaseNeverReachesTheFreshOne) {
    ScratchDir dir;
    const std::string path = dir.file("settings.sqlite");
    // A crashed writer's state: the last values still in the WAL, not yet checkpointed into the main file.
    {
        const std::string live = dir.file("live.sqlite");
        sqlite3* db = nullptr;
        sqlite3_open(live.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                     "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                     "PRAGMA wal_checkpoint(TRUNCATE);"
                     "INSERT INTO settings VALUES('levelNoSeq', 9);",
                     nullptr, nullptr, nullptr);
        writeFile(path, readFile(live));
        writeFile(path + "-wal", readFile(live + "-wal"));
        sqlite3_close(db);
    }
    ASSERT_FALSE(readFile(path + "-wal").empty());
    // Damage the main file's header: the database is unreadable, and its WAL must not be replayed into the
    // fresh one that replaces it.
    std::string bytes = readFile(path);
    for (int i = 0; i < 16; ++i) bytes[i] = 'x';
    writeFile(path, bytes);

    LogCapture log;
    {
        cf::SqliteKeyValueStore store(path);
        EXPECT_EQ(store.movedAsidePath(), path + ".corrupt-1");
        EXPECT_EQ(store.getInteger("levelNoSeq"), 0);
        store.setInteger("Photo_main", 1);
        store.flush();
    }
    // SQLite itself drops the WAL of an unreadable database when the probing connection closes; what
    // matters is that none of it reaches the fresh store.
    EXPECT_EQ(queryFile(path, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(cf::SqliteKeyValueStore(path).getInteger("levelNoSeq"), 0);
}

TEST(SqliteStore, EachBadFileKeepsItsOwnName) {
    ScratchDir dir;
    const std::string path = dir.file("settings.sqlite");
    LogCapture log;
    for (int round = 1; round <= 3; ++round) {
        writeFile(path, "not a database, round " + std::to_string(round));
        cf::SqliteKeyValueStore store(path);
        EXPECT_EQ(store.movedAsidePath(), path + ".corrupt-" + std::to_string(round));
    }
    EXPECT_EQ(readFile(path + ".corrupt-2"), "not a database, round 2");
}

TEST(SqliteStore, UnwritablePlaceFallsBackToMemoryWithAnError) {
    ScratchDir dir;
    LogCapture log;
    cf::SqliteKeyValueStore store(dir.file("no/such/dir/settings.sqlite"));
    EXPECT_FALSE(store.isPersistent());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.containsError("kept in memory for this run")) << log.errors()[0];
    store.setInteger("levelNoSeq", 4);
    store.flush();
    EXPECT_EQ(store.getInteger("levelNoSeq"), 4);
}

// A healthy store that cannot be opened for a reason outside the file: the file is left exactly as it was
// (not moved aside, not removed), the session runs on memory with one error line, and the next launch,
// with the trouble gone, finds the child's progress.
struct Trouble {
    const char* name;
    std::function<std::shared_ptr<void>(const std::string& dir, const std::string& path)> begin;
};

class SqliteTrouble : public ::testing::TestWithParam<Trouble> {};

TEST_P(SqliteTrouble, KeepsTheFileAndRunsOnMemoryUntilTheNextLaunch) {
    ScratchDir dir;
    const std::string path = dir.file("settings.sqlite");
    {
        cf::SqliteKeyValueStore store(path);
        store.setInteger("levelNoSeq", 7);
        store.setBool("IsFirstTime", true);
    }
    const std::string healthy = readFile(path);
    ASSERT_FALSE(healthy.empty());

    LogCapture log;
    {
        std::shared_ptr<void> trouble = GetParam().begin(dir.path(), path);
        if (!trouble) GTEST_SKIP() << "cannot set this trouble up here";
        {
            cf::SqliteKeyValueStore store(path);
            EXPECT_FALSE(store.isPersistent());
            EXPECT_EQ(store.movedAsidePath(), "");
            ASSERT_EQ(log.errors().size(), 1u);
            EXPECT_TRUE(log.containsError("settings.sqlite")) << log.errors()[0];
            EXPECT_TRUE(log.containsError("kept in memory for this run")) << log.errors()[0];
            // The session still plays: values set now are read back.
            store.setInteger("levelNoSeq", 8);
            store.flush();
            EXPECT_EQ(store.getInteger("levelNoSeq"), 8);
        }
        EXPECT_EQ(readFile(path), healthy);
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    }
    // The next launch.
    cf::SqliteKeyValueStore again(path);
    EXPECT_TRUE(again.isPersistent());
    EXPECT_EQ(again.getInteger("levelNoSeq"), 7);
    EXPECT_TRUE(again.getBool("IsFirstTime"));
    EXPECT_EQ(log.errors().size(), 1u);
}

/// Runs `undo` when the trouble ends.
std::shared_ptr<void> until(std::function<void()> undo) {
    return std::shared_ptr<void>(new int(0), [undo](void* p) {
        undo();
        delete static_cast<int*>(p);
    });
}

std::shared_ptr<void> fullDisk(const std::string&, const std::string&) {
    return std::make_shared<cftest::FaultVfs>(cftest::FaultVfs::Mode::FullDisk);
}

std::shared_ptr<void> readOnlyDirectoryShim(const std::string&, const std::string&) {
    return std::make_shared<cftest::FaultVfs>(cftest::FaultVfs::Mode::ReadOnlyDirectory);
}

// The real thing; root ignores directory permissions, so there the shim above stands in.
std::shared_ptr<void> readOnlyDirectory(const std::string& dir, const std::string&) {
    if (::geteuid() == 0) return nullptr;
    ::chmod(dir.c_str(), 0555);
    return until([dir] { ::chmod(dir.c_str(), 0755); });
}

std::shared_ptr<void> walIsADirectory(const std::string&, const std::string& path) {
    std::filesystem::create_directory(path + "-wal");
    return until([path] { std::filesystem::remove(path + "-wal"); });
}

INSTANTIATE_TEST_SUITE_P(Causes, SqliteTrouble,
                         ::testing::Values(Trouble{"FullDisk", fullDisk},
                                           Trouble{"ReadOnlyDirectoryShim", readOnlyDirectoryShim},
                                           Trouble{"ReadOnlyDirectory", readOnlyDirectory},
                                           Trouble{"WalIsADirectory", walIsADirectory}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- durability under SIGKILL

// The child writes rounds i = 1, 2, ...: "counter" = i, "slot<i % 7>" = i, "odd" = i is odd; flushes; then
// tells the parent that round i is durable. The parent kills it at a random moment and checks that the file
// holds exactly one whole round, no older than the last one acknowledged.
[[noreturn]] void writerChild(const std::string& path, int ackFd) {
    cf::Log::setSink([](cf::LogLevel, const std::string&) {});
    cf::SqliteKeyValueStore store(path);
    int start = store.getInteger("counter");
    for (int i = start + 1;; ++i) {
        store.setInteger("counter", i);
        store.setInteger("slot" + std::to_string(i % 7), i);
        store.setBool("odd", i % 2 == 1);
        store.flush();
        if (::write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
    }
}

int drainAcks(int fd, int last) {
    int v;
    while (::read(fd, &v, sizeof v) == static_cast<ssize_t>(sizeof v)) last = v;
    return last;
}

TEST(SqliteStore, FlushedValuesSurviveSigkillAtRandomMoments) {
    ScratchDir dir;
    const std::string path = dir.file("settings.sqlite");
    { cf::SqliteKeyValueStore create(path); }  // so that even a kill before the first round finds a database
    std::mt19937 rng(20261223);
    int acknowledged = 0;
    int killsDuringWork = 0;
    for (int run = 0; run < 25; ++run) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writerChild(path, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        int before = acknowledged;
        acknowledged = drainAcks(fds[0], acknowledged);
        ::close(fds[0]);
        if (acknowledged > before) ++killsDuringWork;

        ASSERT_EQ(queryFile(path, "PRAGMA integrity_check"), "ok") << "run " << run;
        LogCapture log;
        cf::SqliteKeyValueStore store(path);
        EXPECT_EQ(store.movedAsidePath(), "") << "run " << run;
        int counter = store.getInteger("counter");
        // Every acknowledged round is there; at most the round in flight went further.
        ASSERT_GE(counter, acknowledged) << "run " << run;
        ASSERT_LE(counter, acknowledged + 1) << "run " << run;
        // A whole round, never half of one.
        for (int slot = 0; slot < 7; ++slot) {
            int expected = 0;
            for (int i = counter; i >= 1 && i > counter - 7; --i)
                if (i % 7 == slot) expected = i;
            EXPECT_EQ(store.getInteger("slot" + std::to_string(slot)), expected)
                << "run " << run << " slot " << slot;
        }
        EXPECT_EQ(store.getBool("odd"), counter % 2 == 1) << "run " << run;
        EXPECT_TRUE(log.errors().empty());
        acknowledged = counter;
    }
    // The kills must have landed while rounds were being written, not only before the first one.
    EXPECT_GT(killsDuringWork, 5);
    EXPECT_GT(acknowledged, 25);
}

// ---- the recording decorator

TEST(RecordingStore, ReportsWritesAndFlushesAndForwardsThem) {
    cf::MemoryKeyValueStore inner;
    CapturingSink sink;
    cf::RecordingKeyValueStore store(inner, sink);
    store.setInteger("levelNoSeq", 4);
    store.setBool("IsFirstTime", true);
    store.flush();
    EXPECT_EQ(store.getInteger("levelNoSeq"), 4);
    EXPECT_TRUE(store.getBool("IsFirstTime"));
    EXPECT_FALSE(store.getBool("absent"));
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{
                                R"(store.set {"key":"levelNoSeq","kind":"int","value":4})",
                                R"(store.set {"key":"IsFirstTime","kind":"bool","value":true})",
                                "store.flush {}",
                            }));
    EXPECT_EQ(inner.getInteger("levelNoSeq"), 4);
    EXPECT_EQ(inner.flushCount(), 1);
}

TEST(RecordingStore, CanOwnItsInnerStore) {
    ScratchDir dir;
    CapturingSink sink;
    {
        cf::RecordingKeyValueStore store(std::make_unique<cf::SqliteKeyValueStore>(dir.file("s.sqlite")),
                                         sink);
        store.setInteger("MyLanguageCode", 3);
        store.flush();
    }
    EXPECT_EQ(cf::SqliteKeyValueStore(dir.file("s.sqlite")).getInteger("MyLanguageCode"), 3);
    EXPECT_EQ(sink.events.size(), 2u);
}

}  // namespace
