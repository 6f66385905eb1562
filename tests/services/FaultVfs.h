// A SQLite file system that misbehaves on purpose, installed as the default for as long as it lives. It
// wraps the real one and fails in the ways a device does: a full disk (writes and shared-memory growth fail
// with SQLITE_FULL), or a read-only directory (no new file can be made there, existing files stay writable).
#pragma once

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>

namespace cftest {

// Puts a layer between SQLite and its default file system. SQLite calls open, which places a small
// File wrapper in front of the real file object and points it at methods_; later calls arrive at
// the static functions, which either return an error for the current mode or forward to the real
// file. The mode and the real VFS are static, so one instance at a time may be in use. Connections
// opened through it must be closed before it is destroyed, because SQLite keeps the address of
// vfs_.
class FaultVfs {
  public:
    enum class Mode { FullDisk, ReadOnlyDirectory };

    explicit FaultVfs(Mode mode) {
        // Must come before the registration below, or the default found would be this wrapper and
        // calls would forward to themselves.
        real() = sqlite3_vfs_find(nullptr);
        mode_() = mode;
        std::memset(&vfs_, 0, sizeof vfs_);
        // Starting from a copy keeps the real entries that aren't replaced, such as xAccess and
        // xFullPathname, along with the data pointer they may use.
        vfs_ = *real();
        vfs_.zName = "campfire-fault";
        // SQLite allocates this many bytes for each file, so it has to cover the wrapper and the
        // real file object behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real()->szOsFile;
        vfs_.xOpen = open;
        vfs_.xDelete = remove;
        // The copied link belongs to the real VFS's place in SQLite's list; registration sets a
        // new one.
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultVfs() {
        sqlite3_vfs_unregister(&vfs_);
        // The real VFS was never unregistered; registering it again with 1 just makes it the
        // default once more.
        sqlite3_vfs_register(real(), 1);
    }
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

  private:
    // base has to stay the first member, because SQLite passes a sqlite3_file pointer that is cast
    // straight to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_vfs*& real() {
        static sqlite3_vfs* v = nullptr;
        return v;
    }
    static Mode& mode_() {
        static Mode m = Mode::FullDisk;
        return m;
    }
    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        File* f = reinterpret_cast<File*>(file);
        // SQLite calls xClose after a failed open if pMethods is set, so it is null until there is
        // a real file to close.
        f->base.pMethods = nullptr;
        // The real object starts right after the wrapper in the same allocation: with 8-byte
        // pointers File takes 16 bytes, so it begins at byte 16.
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        struct stat st;
        // Refuses just the creation of a named file that doesn't exist yet. Temporary files come
        // with a null name and pass through.
        if (mode_() == Mode::ReadOnlyDirectory && name && (flags & SQLITE_OPEN_CREATE) &&
            ::stat(name, &st) != 0)
            return SQLITE_CANTOPEN;
        int rc = real()->xOpen(real(), name, f->real, flags, outFlags);
        // Tests pMethods rather than rc, since a failed open may still leave a file that SQLite
        // must close through the wrapper.
        if (f->real->pMethods) {
            // The copy carries over iVersion, which tells SQLite which methods exist. Each open
            // rewrites this shared table, but calls are forwarded through the file's own real
            // pointer, not through the table.
            methods_ = *f->real->pMethods;
            methods_.xClose = close;
            methods_.xRead = read;
            methods_.xWrite = write;
            methods_.xTruncate = truncate;
            methods_.xSync = sync;
            methods_.xFileSize = fileSize;
            methods_.xLock = lock;
            methods_.xUnlock = unlock;
            methods_.xCheckReservedLock = checkReserved;
            methods_.xFileControl = fileControl;
            methods_.xSectorSize = sectorSize;
            methods_.xDeviceCharacteristics = characteristics;
            methods_.xShmMap = shmMap;
            methods_.xShmLock = shmLock;
            methods_.xShmBarrier = shmBarrier;
            methods_.xShmUnmap = shmUnmap;
            methods_.xFetch = fetch;
            methods_.xUnfetch = unfetch;
            f->base.pMethods = &methods_;
        }
        return rc;
    }
    static int remove(sqlite3_vfs*, const char* name, int syncDir) {
        // Removing a file changes its directory, so this fails even for files that can be written.
        if (mode_() == Mode::ReadOnlyDirectory) return SQLITE_IOERR_DELETE;
        return real()->xDelete(real(), name, syncDir);
    }

    // Frees nothing, as both objects lie in memory that SQLite owns.
    static int close(sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); }
    static int read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        return inner(f)->pMethods->xRead(inner(f), p, n, at);
    }
    static int write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        // Overwriting existing bytes fails too, not just growth; reads, truncation and syncs still
        // go through.
        if (mode_() == Mode::FullDisk) return SQLITE_FULL;
        return inner(f)->pMethods->xWrite(inner(f), p, n, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        return inner(f)->pMethods->xTruncate(inner(f), size);
    }
    static int sync(sqlite3_file* f, int flags) { return inner(f)->pMethods->xSync(inner(f), flags); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        return inner(f)->pMethods->xFileSize(inner(f), size);
    }
    static int lock(sqlite3_file* f, int level) { return inner(f)->pMethods->xLock(inner(f), level); }
    static int unlock(sqlite3_file* f, int level) { return inner(f)->pMethods->xUnlock(inner(f), level); }
    static int checkReserved(sqlite3_file* f, int* out) {
        return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        return inner(f)->pMethods->xFileControl(inner(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
    static int characteristics(sqlite3_file* f) {
        return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
    }
    // With extend 0 SQLite asks only for a region that already exists, so that request is
    // forwarded in both modes.
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        // The shared-memory file is made and grown outside xOpen/xWrite: fail it the way the device would.
        if (extend) return mode_() == Mode::FullDisk ? SQLITE_IOERR_SHMSIZE : SQLITE_READONLY_CANTINIT;
        return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) {
        return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
    }
    static int fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return inner(f)->pMethods->xFetch(inner(f), at, n, out);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
        return inner(f)->pMethods->xUnfetch(inner(f), at, p);
    }

    // Open files point at this table, so it is static and outlasts them.
    static inline sqlite3_io_methods methods_{};
    sqlite3_vfs vfs_;
};

}  // namespace cftest
