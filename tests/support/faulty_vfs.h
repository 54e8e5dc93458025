// A SQLite VFS that wraps the default one and, on demand, fails the way a real disk does: full, an
// I/O error, or a file the process may not write. Installed as the default VFS, so the store under
// test opens through it without knowing. Only for tests; one instance per process.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>

class FaultyVfs {
 public:
  enum class Fault { None, DiskFull, IoError, ReadOnly };

  // ReadOnly applies to files opened after it is set (reopen the store); the others at once. A
  // full disk also refuses to grow the shared memory of a store opened while it lasts.
  static void Set(Fault fault) { State().fault = fault; }
  static int FailedWrites() { return State().failedWrites; }

  static void Install() {
    S& s = State();
    if (s.installed) return;
    s.real = sqlite3_vfs_find(nullptr);
    s.vfs = *s.real;
    s.vfs.zName = "faulty";
    s.vfs.szOsFile = static_cast<int>(sizeof(File)) + s.real->szOsFile;
    s.vfs.pAppData = nullptr;
    s.vfs.xOpen = Open;
    // Every other VFS call goes to the real one with the real one as its VFS.
    s.vfs.xDelete = [](sqlite3_vfs*, const char* n, int sync) {
      return State().real->xDelete(State().real, n, sync);
    };
    s.vfs.xAccess = [](sqlite3_vfs*, const char* n, int flags, int* out) {
      return State().real->xAccess(State().real, n, flags, out);
    };
    s.vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out) {
      return State().real->xFullPathname(State().real, n, size, out);
    };
    s.vfs.xDlOpen = [](sqlite3_vfs*, const char* n) {
      return State().real->xDlOpen(State().real, n);
    };
    s.vfs.xDlError = [](sqlite3_vfs*, int n, char* out) {
      State().real->xDlError(State().real, n, out);
    };
    s.vfs.xDlSym = [](sqlite3_vfs*, void* h, const char* n) {
      return State().real->xDlSym(State().real, h, n);
    };
    s.vfs.xDlClose = [](sqlite3_vfs*, void* h) { State().real->xDlClose(State().real, h); };
    s.vfs.xRandomness = [](sqlite3_vfs*, int n, char* out) {
      return State().real->xRandomness(State().real, n, out);
    };
    s.vfs.xSleep = [](sqlite3_vfs*, int us) { return State().real->xSleep(State().real, us); };
    s.vfs.xCurrentTime = [](sqlite3_vfs*, double* out) {
      return State().real->xCurrentTime(State().real, out);
    };
    s.vfs.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
      return State().real->xGetLastError(State().real, n, out);
    };
    s.vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
      return State().real->xCurrentTimeInt64(State().real, out);
    };
    s.vfs.iVersion = 2;  // no system-call overrides: they would bypass the faults
    sqlite3_vfs_register(&s.vfs, 1);
    s.installed = true;
  }

  static void Uninstall() {
    S& s = State();
    if (!s.installed) return;
    sqlite3_vfs_unregister(&s.vfs);
    sqlite3_vfs_register(s.real, 1);
    s.installed = false;
    s.fault = Fault::None;
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the real VFS's file, right after this struct
    bool shmMapped;      // this connection's shared memory has a region
  };
  struct S {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    sqlite3_io_methods methods{};
    bool installed = false;
    std::atomic<Fault> fault{Fault::None};
    std::atomic<int> failedWrites{0};
  };
  static S& State() {
    static S s;
    return s;
  }
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  // An error for a write, or SQLITE_OK to let it through.
  static int WriteFault(int ioError) {
    switch (State().fault.load()) {
      case Fault::DiskFull:
        ++State().failedWrites;
        return SQLITE_FULL;
      case Fault::IoError:
        ++State().failedWrites;
        return ioError;
      default:
        return SQLITE_OK;
    }
  }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out) {
    S& s = State();
    File* f = reinterpret_cast<File*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->shmMapped = false;
    if (s.fault == Fault::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) {
      // What a write-protected file gives: SQLite falls back to reading it, and every write of
      // the connection then fails as "attempt to write a readonly database".
      if (flags & SQLITE_OPEN_MAIN_DB) {
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
      }
    }
    const int rc = s.real->xOpen(s.real, name, f->real, flags, out);
    if (rc != SQLITE_OK || !f->real->pMethods) {
      file->pMethods = nullptr;
      return rc;
    }
    s.methods = *f->real->pMethods;
    s.methods.xClose = [](sqlite3_file* x) { return Real(x)->pMethods->xClose(Real(x)); };
    s.methods.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) {
      return Real(x)->pMethods->xRead(Real(x), b, n, o);
    };
    s.methods.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
      if (int rc = WriteFault(SQLITE_IOERR_WRITE)) return rc;
      return Real(x)->pMethods->xWrite(Real(x), b, n, o);
    };
    s.methods.xTruncate = [](sqlite3_file* x, sqlite3_int64 size) {
      if (int rc = WriteFault(SQLITE_IOERR_TRUNCATE)) return rc;
      return Real(x)->pMethods->xTruncate(Real(x), size);
    };
    s.methods.xSync = [](sqlite3_file* x, int flags) {
      if (State().fault == Fault::IoError) return SQLITE_IOERR_FSYNC;
      return Real(x)->pMethods->xSync(Real(x), flags);
    };
    s.methods.xFileSize = [](sqlite3_file* x, sqlite3_int64* out) {
      return Real(x)->pMethods->xFileSize(Real(x), out);
    };
    s.methods.xLock = [](sqlite3_file* x, int l) { return Real(x)->pMethods->xLock(Real(x), l); };
    s.methods.xUnlock = [](sqlite3_file* x, int l) {
      return Real(x)->pMethods->xUnlock(Real(x), l);
    };
    s.methods.xCheckReservedLock = [](sqlite3_file* x, int* out) {
      return Real(x)->pMethods->xCheckReservedLock(Real(x), out);
    };
    s.methods.xFileControl = [](sqlite3_file* x, int op, void* arg) {
      return Real(x)->pMethods->xFileControl(Real(x), op, arg);
    };
    s.methods.xSectorSize = [](sqlite3_file* x) { return Real(x)->pMethods->xSectorSize(Real(x)); };
    s.methods.xDeviceCharacteristics = [](sqlite3_file* x) {
      return Real(x)->pMethods->xDeviceCharacteristics(Real(x));
    };
    s.methods.xShmMap = [](sqlite3_file* x, int region, int size, int extend, void volatile** p) {
      File* own = reinterpret_cast<File*>(x);
      // A full disk cannot grow a fresh shared-memory file, so a WAL store opened on one cannot
      // be read at all; a connection that mapped its memory earlier goes on reading.
      if (extend && !own->shmMapped && State().fault == Fault::DiskFull) {
        ++State().failedWrites;
        return SQLITE_FULL;
      }
      const int rc = Real(x)->pMethods->xShmMap(Real(x), region, size, extend, p);
      if (rc == SQLITE_OK && *p) own->shmMapped = true;
      return rc;
    };
    s.methods.xShmLock = [](sqlite3_file* x, int offset, int n, int flags) {
      return Real(x)->pMethods->xShmLock(Real(x), offset, n, flags);
    };
    s.methods.xShmBarrier = [](sqlite3_file* x) { Real(x)->pMethods->xShmBarrier(Real(x)); };
    s.methods.xShmUnmap = [](sqlite3_file* x, int del) {
      return Real(x)->pMethods->xShmUnmap(Real(x), del);
    };
    // Memory-mapped reads would bypass xRead; without xFetch SQLite reads through the file.
    s.methods.iVersion = 2;
    file->pMethods = &s.methods;
    return SQLITE_OK;
  }
};
