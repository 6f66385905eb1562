#include "runtime/store/sqlite/SqliteKeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>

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
    if (openFile(reason)) {
        persistent_ = true;
        return;
    }
    if (fileExists(path_)) {
        moveAside();
        Log::error(format("settings store: \"%s\" is unreadable (%s); moved aside to \"%s\", starting fresh",
                          path_.c_str(), reason.c_str(), movedAside_.c_str()));
        if (openFile(reason)) {
            persistent_ = true;
            return;
        }
    }
    Log::error(format("settings store: cannot create \"%s\" (%s); settings are kept in memory for this run",
                      path_.c_str(), reason.c_str()));
    openInMemory();
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    flush();
    close();
}

bool SqliteKeyValueStore::openFile(std::string& reason) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
        return false;
    }
    // A store that is locked by a crashed writer's leftovers recovers on open; waiting a little covers a
    // second process of the game starting at the same moment.
    sqlite3_busy_timeout(db_, 2000);
    // quick_check reads every page, so random bytes, a truncated file or a damaged b-tree show up here
    // (and not later, in the middle of a level).
    bool ok = true;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        ok = false;
    } else {
        int step = sqlite3_step(check);
        if (step != SQLITE_ROW) {
            reason = sqlite3_errmsg(db_);
            ok = false;
        } else {
            const unsigned char* text = sqlite3_column_text(check, 0);
            std::string first = text ? reinterpret_cast<const char*>(text) : "";
            if (first != "ok") {
                reason = "integrity check: " + first;
                ok = false;
            }
        }
    }
    sqlite3_finalize(check);
    // A "settings" table we did not make is a foreign file: find out before anything is written to it.
    if (ok && !hasUsableTable(reason)) ok = false;
    if (ok)
        ok =
            exec("PRAGMA journal_mode=WAL", &reason) && exec("PRAGMA synchronous=FULL", &reason) &&
            exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                 &reason) &&
            prepare(reason);
    if (!ok) close();
    return ok;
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

void SqliteKeyValueStore::moveAside() {
    std::string target;
    for (int n = 1;; ++n) {
        target = path_ + ".corrupt-" + std::to_string(n);
        if (!fileExists(target)) break;
    }
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        // The bad file cannot be kept; removing it is the only way to start fresh.
        std::remove(path_.c_str());
        target += " (rename failed; removed)";
    }
    // A WAL left next to a fresh database would be replayed into it, so the companions move along. (After a
    // failed probe SQLite has usually removed the WAL itself; this covers files it never opened.)
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = path_ + suffix;
        if (fileExists(from) && std::rename(from.c_str(), (target + suffix).c_str()) != 0)
            std::remove(from.c_str());
    }
    movedAside_ = target;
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
