// The durable settings store: one SQLite database file (e.g. "settings.sqlite" in the writable directory).
//
// Durability: the database runs in WAL mode with synchronous=FULL. Writes made with set* collect in one open
// transaction; `flush` commits it, and with synchronous=FULL the commit returns only after the WAL has been
// fsync'ed. So a flushed value survives a killed process and a power cut, while an unflushed one may be lost.
// WAL (rather than a rollback journal) because a commit is then one append and one sync, and a crash in the
// middle of a commit leaves the previous state readable: SQLite ignores a torn WAL tail on the next open.
// synchronous=NORMAL would be faster but may drop the last commits on power loss, which a flush promises not
// to.
//
// Bad files: a file that SQLite reports as damaged (SQLITE_CORRUPT, SQLITE_NOTADB), that fails `PRAGMA
// quick_check` or that holds a settings table of the wrong shape is renamed to "<file>.corrupt-<n>" (the
// first unused n from 1; -wal/-shm companions still there move with it, so none of them is replayed into the
// new file), an error line is logged and a fresh, empty store is created in its place. It is never deleted.
// Every other failure (a full disk, a read-only directory, a -wal that cannot be opened, a damaged file that
// cannot be renamed) leaves the file untouched: the store keeps its values in memory for this run, logs one
// error line, and the next launch tries the file again.
#pragma once

#include <string>

#include "runtime/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cf {

class SqliteKeyValueStore : public KeyValueStore {
  public:
    /// Opens (or creates) the database at `path`. Never fails: see the file comment for bad files.
    explicit SqliteKeyValueStore(std::string path);
    /// Commits what was set but not flushed yet (a clean shutdown keeps everything), then closes the file.
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    int getInteger(const std::string& key) const override;
    void setInteger(const std::string& key, int value) override { write(key, value); }
    bool getBool(const std::string& key) const override { return getInteger(key) != 0; }
    void setBool(const std::string& key, bool value) override { write(key, value ? 1 : 0); }
    void flush() override;

    const std::string& path() const { return path_; }
    /// True when the values live in the file; false when the store fell back to memory.
    bool isPersistent() const { return persistent_; }
    /// The name the unreadable file was moved to at open, or "" when the file was fine (or absent).
    const std::string& movedAsidePath() const { return movedAside_; }

  private:
    enum class Open { Ok, Damaged, Failed };
    /// Opens `path_` and checks it; on failure fills `reason`, leaves nothing open and says whether the
    /// file itself is damaged.
    Open openFile(std::string& reason);
    /// False (with `reason`) when a "settings" table exists without the columns this store uses.
    bool hasUsableTable(std::string& reason);
    bool prepare(std::string& reason);
    void openInMemory();
    void close();
    /// Renames the damaged file (and companions); false with `why` when it cannot.
    bool moveAside(std::string& why);
    void write(const std::string& key, int value);
    bool exec(const char* sql, std::string* reason = nullptr);

    std::string path_;
    std::string movedAside_;
    bool persistent_ = false;
    bool inTransaction_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace cf
