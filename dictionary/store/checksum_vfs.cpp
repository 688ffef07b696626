/*
 * Puts a layer between SQLite and its default VFS that writes a checksum into the tail of each
 * whole database page and compares it when the page is read back. checksumVfsName() registers the
 * layer once; a connection opened under that name comes through checkedOpen, which gives main
 * databases the kCheckedMethods table and hands other files straight to the base VFS. Whole pages
 * then pass through pageChecksum in checkedRead and checkedWrite, while other calls on the file
 * are forwarded. The callbacks share g_base, so registration has to come before any use.
 */
#include "dictionary/store/checksum_vfs.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <vector>

namespace lexora {

namespace {

// Set inside checksumVfsName() before the VFS is registered and not written again, so the
// callbacks read it without a lock.
sqlite3_vfs* g_base = nullptr;

// A page checksum over 64-bit words, seeded so that a page of zeros (a
// hole, a wiped sector) never matches the zero bytes it carries.
uint64_t pageChecksum(const unsigned char* page, int size) {
    // The constants, the rotations and the order of the steps are part of the file format:
    // changing one makes the sums already stored in databases mismatch, and their pages fail to
    // read.
    constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
    constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
    auto rotl = [](uint64_t x, int r) { return (x << r) | (x >> (64 - r)); };
    uint64_t a = 0x6C65786F72612D31ULL ^ uint64_t(size);
    uint64_t b = 0x66756C6C74657874ULL;
    // The tail that holds the sum is left out, since a sum cannot cover itself. A 4096-byte page
    // gives (4096 - 8) / 8 = 511 words: 255 pairs go through the loop, and word 510 is left for
    // the step after it.
    const int words = (size - kChecksumBytes) / 8;
    int i = 0;
    for (; i + 1 < words; i += 2) {
        uint64_t w0, w1;
        // memcpy puts no alignment demand on the buffer; the value follows the machine's byte
        // order.
        std::memcpy(&w0, page + 8 * i, 8);
        std::memcpy(&w1, page + 8 * i + 8, 8);
        a = rotl(a + w0 * kPrime2, 31) * kPrime1;
        b = rotl(b + w1 * kPrime2, 31) * kPrime1;
    }
    if (i < words) {
        uint64_t w;
        std::memcpy(&w, page + 8 * i, 8);
        a = rotl(a + w * kPrime2, 31) * kPrime1;
    }
    uint64_t h = a ^ rotl(b, 17);
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime1;
    h ^= h >> 32;
    return h;
}

// A read or write of one whole page: SQLite's pages are powers of two from
// 512 bytes to 64 KiB and sit at multiples of their size.
bool isWholePage(int amount, sqlite3_int64 offset) {
    // amount & (amount - 1) is zero for a power of two: 4096 & 4095 gives 0, while 4100 & 4099
    // gives 4096. The lower bound is tested first, so the remainder never divides by zero.
    // SQLite's 100-byte read of the database header is too short to count as a page and passes
    // unchecked.
    return amount >= 512 && amount <= 65536 && (amount & (amount - 1)) == 0 && offset % amount == 0;
}

// SQLite allocates one block per file handle. This struct takes the front and the base VFS's own
// handle lies directly behind it, at this + 1. The casts from sqlite3_file need base to stay the
// first member.
struct CheckedFile {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

CheckedFile* checked(sqlite3_file* f) {
    return reinterpret_cast<CheckedFile*>(f);
}

sqlite3_file* realOf(sqlite3_file* f) {
    return checked(f)->real();
}

int checkedClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    // Nothing is freed here: both handles lie in the block SQLite allocated.
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}

int checkedRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* r = realOf(f);
    const int rc = r->pMethods->xRead(r, buffer, amount, offset);
    // A short read past the end of the file returns its own code before any comparison, which lets
    // SQLite open a new, empty database.
    if (rc != SQLITE_OK || !isWholePage(amount, offset))
        return rc;
    const auto* page = static_cast<const unsigned char*>(buffer);
    const uint64_t sum = pageChecksum(page, amount);
    if (std::memcmp(&sum, page + amount - kChecksumBytes, kChecksumBytes) != 0)
        return SQLITE_IOERR_DATA;
    return SQLITE_OK;
}

int checkedWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* r = realOf(f);
    if (!isWholePage(amount, offset))
        return r->pMethods->xWrite(r, buffer, amount, offset);
    // The page's reserved tail is the VFS's own; the caller's buffer stays as it is.
    thread_local std::vector<unsigned char> copy;
    // assign reuses the vector's capacity from earlier pages, and a buffer per thread needs no
    // lock.
    copy.assign(static_cast<const unsigned char*>(buffer),
                static_cast<const unsigned char*>(buffer) + amount);
    const uint64_t sum = pageChecksum(copy.data(), amount);
    std::memcpy(copy.data() + amount - kChecksumBytes, &sum, kChecksumBytes);
    return r->pMethods->xWrite(r, copy.data(), amount, offset);
}

int checkedTruncate(sqlite3_file* f, sqlite3_int64 size) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xTruncate(r, size);
}

int checkedSync(sqlite3_file* f, int flags) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xSync(r, flags);
}

int checkedFileSize(sqlite3_file* f, sqlite3_int64* size) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xFileSize(r, size);
}

int checkedLock(sqlite3_file* f, int level) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xLock(r, level);
}

int checkedUnlock(sqlite3_file* f, int level) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xUnlock(r, level);
}

int checkedCheckReservedLock(sqlite3_file* f, int* out) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xCheckReservedLock(r, out);
}

int checkedFileControl(sqlite3_file* f, int op, void* arg) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xFileControl(r, op, arg);
}

int checkedSectorSize(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xSectorSize(r);
}

int checkedDeviceCharacteristics(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xDeviceCharacteristics(r);
}

// Version 1: no shared memory (these files use a rollback journal) and no
// memory-mapped pages, so every page is read through checkedRead.
const sqlite3_io_methods kCheckedMethods = {
    1,
    checkedClose,
    checkedRead,
    checkedWrite,
    checkedTruncate,
    checkedSync,
    checkedFileSize,
    checkedLock,
    checkedUnlock,
    checkedCheckReservedLock,
    checkedFileControl,
    checkedSectorSize,
    checkedDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int checkedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    // Journals and temporary files get the base VFS's handle at the very start of the block, with
    // its own methods, so realOf must not be applied to them.
    if (!(flags & SQLITE_OPEN_MAIN_DB))
        return g_base->xOpen(g_base, name, file, flags, outFlags);
    CheckedFile* c = checked(file);
    // SQLite calls xClose on a handle whose pMethods is set, even after a failed open. Keeping it
    // null until the base open succeeds means a failure is cleaned up here and not a second time
    // by SQLite.
    c->base.pMethods = nullptr;
    const int rc = g_base->xOpen(g_base, name, c->real(), flags, outFlags);
    if (rc == SQLITE_OK)
        c->base.pMethods = &kCheckedMethods;
    else if (c->real()->pMethods)
        c->real()->pMethods->xClose(c->real());
    return rc;
}

// The base functions are given g_base, not the VFS SQLite passed in, because they may read fields
// of their own object. The forwards below do the same.
int baseDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return g_base->xDelete(g_base, name, syncDir);
}
int baseAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_base->xAccess(g_base, name, flags, out);
}
int baseFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_base->xFullPathname(g_base, name, size, out);
}
void* baseDlOpen(sqlite3_vfs*, const char* name) {
    return g_base->xDlOpen(g_base, name);
}
void baseDlError(sqlite3_vfs*, int size, char* out) {
    g_base->xDlError(g_base, size, out);
}
void (*baseDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_base->xDlSym(g_base, handle, symbol);
}
void baseDlClose(sqlite3_vfs*, void* handle) {
    g_base->xDlClose(g_base, handle);
}
int baseRandomness(sqlite3_vfs*, int size, char* out) {
    return g_base->xRandomness(g_base, size, out);
}
int baseSleep(sqlite3_vfs*, int micros) {
    return g_base->xSleep(g_base, micros);
}
int baseCurrentTime(sqlite3_vfs*, double* out) {
    return g_base->xCurrentTime(g_base, out);
}
int baseGetLastError(sqlite3_vfs*, int size, char* out) {
    return g_base->xGetLastError ? g_base->xGetLastError(g_base, size, out) : 0;
}
int baseCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    // The field exists only from version 2 of the struct, so the version is tested before the
    // pointer is read.
    if (g_base->iVersion >= 2 && g_base->xCurrentTimeInt64)
        return g_base->xCurrentTimeInt64(g_base, out);
    // The fallback turns days into milliseconds: 2440587.5 days become 210866760000000.
    double days = 0;
    const int rc = g_base->xCurrentTime(g_base, &days);
    *out = sqlite3_int64(days * 86400000.0);
    return rc;
}

constexpr const char* kName = "lexora-checksum";

} // namespace

const char* checksumVfsName() {
    static std::once_flag once;
    // SQLite keeps the pointer it is given at registration, so the object must outlive every
    // connection.
    static sqlite3_vfs vfs;
    std::call_once(once, [] {
        sqlite3_initialize();
        g_base = sqlite3_vfs_find(nullptr);
        vfs = sqlite3_vfs{};
        vfs.iVersion = 2;
        // Room for both handles in one block; a smaller size would let the base VFS write past its
        // end.
        vfs.szOsFile = int(sizeof(CheckedFile)) + g_base->szOsFile;
        vfs.mxPathname = g_base->mxPathname;
        vfs.zName = kName;
        vfs.xOpen = checkedOpen;
        vfs.xDelete = baseDelete;
        vfs.xAccess = baseAccess;
        vfs.xFullPathname = baseFullPathname;
        vfs.xDlOpen = baseDlOpen;
        vfs.xDlError = baseDlError;
        vfs.xDlSym = baseDlSym;
        vfs.xDlClose = baseDlClose;
        vfs.xRandomness = baseRandomness;
        vfs.xSleep = baseSleep;
        vfs.xCurrentTime = baseCurrentTime;
        vfs.xGetLastError = baseGetLastError;
        vfs.xCurrentTimeInt64 = baseCurrentTimeInt64;
        // The 0 leaves the default VFS as it was: only connections that name this one are checked.
        sqlite3_vfs_register(&vfs, 0);
    });
    return kName;
}

bool reserveChecksumBytes(sqlite3* db) {
    // A variable, because SQLite writes the previous setting back through the pointer.
    int reserve = kChecksumBytes;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve) == SQLITE_OK;
}

int reservedBytes(sqlite3* db) {
    int reserve = -1; // asks without changing it
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve) != SQLITE_OK)
        return -1;
    return reserve;
}

} // namespace lexora
