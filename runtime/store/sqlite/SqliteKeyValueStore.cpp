#include "runtime/store/sqlite/SqliteKeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/base/Log.h"

namespace cf {

namespace {

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(std::string path) : path_(std::move(path)) {
    std::string reason;
    Open result = openFile(reason);
    if (result == Open::Ok) {
        persistent_ = true;
        return;
    }
    if (result == Open::Damaged) {
        std::string why;
        if (!moveAside(why)) {
            Log::error(
                format("settings store: \"%s\" is damaged (%s) and cannot be moved aside (%s); settings "
                       "are kept in memory for this run",
                       path_.c_str(), reason.c_str(), why.c_str()));
            openInMemory();
            return;
        }
        std::string first = reason;
        if (openFile(reason) == Open::Ok) {
            persistent_ = true;
            Log::error(format("settings store: \"%s\" is damaged (%s); moved aside to \"%s\", starting fresh",
                              path_.c_str(), first.c_str(), movedAside_.c_str()));
            return;
        }
        Log::error(
            format("settings store: \"%s\" is damaged (%s); moved aside to \"%s\", but a fresh store "
                   "cannot be made (%s); settings are kept in memory for this run",
                   path_.c_str(), first.c_str(), movedAside_.c_str(), reason.c_str()));
        openInMemory();
        return;
    }
    // Not the file's fault (a full disk, a read-only directory, a companion file that is in the way): the
    // file stays as it is and is tried again at the next launch.
    Log::error(
        format("settings store: cannot open \"%s\" (%s); settings are kept in memory for this run, the "
               "file is left as it is",
               path_.c_str(), reason.c_str()));
    openInMemory();
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    flush();
    close();
}

namespace {
/// SQLite's own verdict that the bytes are not a sound database.
bool isDamage(int code) {
    code &= 0xFF;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}
}  // namespace

SqliteKeyValueStore::Open SqliteKeyValueStore::openFile(std::string& reason) {
    Open verdict = Open::Failed;
    auto fail = [&](int code) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        verdict = isDamage(code) ? Open::Damaged : Open::Failed;
        close();
        return verdict;
    };
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // A store that is locked by a crashed writer's leftovers recovers on open; waiting a little covers a
    // second process of the game starting at the same moment.
    sqlite3_busy_timeout(db_, 2000);
    // quick_check reads every page, so random bytes, a truncated file or a damaged b-tree show up here
    // (and not later, in the middle of a level).
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        sqlite3_finalize(check);
        return fail(sqlite3_extended_errcode(db_));
    }
    int step = sqlite3_step(check);
    if (step != SQLITE_ROW) {
        int code = sqlite3_extended_errcode(db_);
        sqlite3_finalize(check);
        return fail(code);
    }
    const unsigned char* text = sqlite3_column_text(check, 0);
    std::string first = text ? reinterpret_cast<const char*>(text) : "";
    sqlite3_finalize(check);
    if (first != "ok") {
        close();
        reason = "integrity check: " + first;
        return Open::Damaged;
    }
    // A "settings" table we did not make is a foreign file: find out before anything is written to it. It is
    // moved aside like a damaged one (renamed, so nothing in it is lost).
    if (!hasUsableTable(reason)) {
        close();
        return Open::Damaged;
    }
    if (!exec("PRAGMA journal_mode=WAL", &reason) || !exec("PRAGMA synchronous=FULL", &reason) ||
        !exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
              &reason) ||
        !prepare(reason)) {
        std::string why = reason;
        fail(sqlite3_extended_errcode(db_));
        reason = why;
        return verdict;
    }
    return Open::Ok;
}

bool SqliteKeyValueStore::hasUsableTable(std::string& reason) {
    sqlite3_stmt* st = nullptr;
    bool exists = false;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'", -1,
                           &st, nullptr) == SQLITE_OK)
        exists = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (!exists) return true;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM settings LIMIT 0", -1, &st, nullptr) != SQLITE_OK) {
        reason = std::string("foreign settings table: ") + sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return false;
    }
    sqlite3_finalize(st);
    return true;
}

bool SqliteKeyValueStore::prepare(std::string& reason) {
    // Keys are always bound as parameters: a key is data, never SQL text.
    // Preparing also proves the table has the columns we use (a foreign "settings" table fails here).
    if (sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE key = ?1", -1, &select_, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1, &upsert_,
                           nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void SqliteKeyValueStore::openInMemory() {
    std::string reason;
    persistent_ = false;
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
        !exec("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)", &reason) ||
        !prepare(reason)) {
        // Without even an in-memory database every read answers 0 / false and writes are dropped.
        Log::error("settings store: no in-memory database either; settings are not kept");
        close();
    }
}

void SqliteKeyValueStore::close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    inTransaction_ = false;
}

bool SqliteKeyValueStore::moveAside(std::string& why) {
    std::string target;
    for (int n = 1;; ++n) {
        target = path_ + ".corrupt-" + std::to_string(n);
        if (!fileExists(target)) break;
    }
    // The damaged file is only ever renamed: whatever can still be read from it stays on disk.
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // A WAL left next to a fresh database would be replayed into it, so the companions move along. (After a
    // failed probe SQLite has usually removed the WAL itself; this covers files it never opened.)
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = path_ + suffix;
        if (fileExists(from) && std::rename(from.c_str(), (target + suffix).c_str()) != 0) {
            // Put the main file back: better the damaged store in memory than its WAL in a fresh one.
            why = from + ": " + std::strerror(errno);
            std::rename(target.c_str(), path_.c_str());
            return false;
        }
    }
    movedAside_ = target;
    return true;
}

bool SqliteKeyValueStore::exec(const char* sql, std::string* reason) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    std::string message = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    if (reason) *reason = message;
    return false;
}

int SqliteKeyValueStore::getInteger(const std::string& key) const {
    if (!select_) return 0;
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int value = 0;
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        value = sqlite3_column_int(select_, 0);
    } else if (rc != SQLITE_DONE) {
        Log::error(format("settings store: cannot read \"%s\": %s", key.c_str(), sqlite3_errmsg(db_)));
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return value;
}

void SqliteKeyValueStore::write(const std::string& key, int value) {
    if (!upsert_) return;
    if (!inTransaction_) {
        std::string reason;
        if (!exec("BEGIN IMMEDIATE", &reason)) {
            Log::error(format("settings store: cannot write \"%s\": %s", key.c_str(), reason.c_str()));
            return;
        }
        inTransaction_ = true;
    }
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, value);
    if (sqlite3_step(upsert_) != SQLITE_DONE)
        Log::error(format("settings store: cannot write \"%s\": %s", key.c_str(), sqlite3_errmsg(db_)));
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
}

void SqliteKeyValueStore::flush() {
    if (!inTransaction_) return;
    std::string reason;
    if (!exec("COMMIT", &reason)) {
        Log::error(format("settings store: flush failed: %s", reason.c_str()));
        // A failed COMMIT may leave the transaction open; roll it back so later writes start clean.
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    }
    inTransaction_ = false;
}

}  // namespace cf
