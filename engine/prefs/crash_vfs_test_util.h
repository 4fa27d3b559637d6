// For durability tests: an SQLite VFS that simulates a power failure, so a
// test can tell a store that syncs from one that only looks durable (killing
// the process cannot: the page cache survives a kill).
//
// It wraps the default VFS. Every write and truncate of a database, WAL or
// journal file since that file's last sync is remembered with the bytes it
// replaced (the sync itself is not passed on: only the model's disk
// matters). The power fails at the n-th write, truncate or sync after
// ArmAfter(n): that call and every later one fails as an I/O error, as on a
// machine that went dark, so nothing after it is acknowledged. Restore(seed)
// then puts each file back as a disk would hold it when the power came back:
// what it held at its last sync, plus, in order, each later write whole,
// dropped, or torn at a random byte (and each later truncate done or not).
//
//   auto& vfs = CrashVfs::Get();          // registered as "crash"
//   open the database with vfs "crash"; vfs.ArmAfter(17);
//   write until a write fails; close it
//   vfs.Restore(seed);                   // then reopen and check
//
// Thread-safe: connections on several threads may share it (one lock
// around every tracked call).
#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace lantern::testing {

class CrashVfs {
 public:
  static constexpr const char* kName = "crash";

  // The VFS, registered on first use; a fresh model with the power on.
  static CrashVfs& Get() {
    static CrashVfs* vfs = new CrashVfs();  // lives as long as SQLite may call it
    return *vfs;
  }

  // The power fails at the `ops`-th write, truncate or sync from now.
  void ArmAfter(uint64_t ops) {
    std::lock_guard lock(mu_);
    countdown_ = ops;
  }
  // Writes, truncates and syncs done so far (to pick a point to fail at).
  uint64_t Ops() const {
    std::lock_guard lock(mu_);
    return ops_;
  }
  bool PoweredOff() const {
    std::lock_guard lock(mu_);
    return off_;
  }
  // Brings every tracked file to what a disk would hold after the failure
  // (see the top) and turns the power on again. Call it once every
  // connection is closed.
  void Restore(uint32_t seed) {
    std::lock_guard lock(mu_);
    std::mt19937 rng(seed);
    for (auto& [path, f] : files_) {
      if (f.pending.empty()) continue;
      int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) continue;
      // Back to the last sync: undo in reverse order.
      for (auto it = f.pending.rbegin(); it != f.pending.rend(); ++it) {
        if (it->truncate) {
          if (::ftruncate(fd, it->old_size) != 0) break;
          PWrite(fd, it->old_bytes, it->offset);
        } else {
          PWrite(fd, it->old_bytes, it->offset);
          if (::ftruncate(fd, it->old_size) != 0) break;
        }
      }
      // Then a random part of what came after.
      for (const Pending& p : f.pending) {
        const int fate = int(rng() % 3);  // 0 lost, 1 whole, 2 torn
        if (fate == 0) continue;
        if (p.truncate) {
          if (::ftruncate(fd, p.new_size) != 0) break;
          continue;
        }
        std::string bytes = p.new_bytes;
        if (fate == 2 && !bytes.empty()) bytes.resize(rng() % bytes.size());
        PWrite(fd, bytes, p.offset);
      }
      ::close(fd);
      f.pending.clear();
    }
    files_.clear();
    off_ = false;
    countdown_ = 0;
    ops_ = 0;
  }

 private:
  struct Pending {
    bool truncate = false;
    int64_t offset = 0;     // where the write went / the new size of a truncate
    int64_t old_size = 0;   // the file's size before
    int64_t new_size = 0;   // truncate: the size it set
    std::string old_bytes;  // what the write replaced / what the truncate cut off
    std::string new_bytes;
  };
  struct Tracked {
    std::vector<Pending> pending;  // since the last sync
  };
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    Tracked* tracked;  // null for files a crash does not touch (temporary files)
  };

  CrashVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.iVersion = 2;
    vfs_.zName = kName;
    vfs_.pAppData = this;
    vfs_.pNext = nullptr;
    vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &Open;
    vfs_.xDelete = &Delete;
    vfs_.xAccess = [](sqlite3_vfs*, const char* n, int f, int* out) {
      return Get().real_->xAccess(Get().real_, n, f, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out) {
      return Get().real_->xFullPathname(Get().real_, n, size, out);
    };
    vfs_.xRandomness = [](sqlite3_vfs*, int n, char* out) {
      return Get().real_->xRandomness(Get().real_, n, out);
    };
    vfs_.xSleep = [](sqlite3_vfs*, int us) { return Get().real_->xSleep(Get().real_, us); };
    vfs_.xCurrentTime = [](sqlite3_vfs*, double* t) { return Get().real_->xCurrentTime(Get().real_, t); };
    vfs_.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
      return Get().real_->xGetLastError(Get().real_, n, out);
    };
    vfs_.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) {
      return Get().real_->xCurrentTimeInt64(Get().real_, t);
    };
    vfs_.xDlOpen = nullptr;
    vfs_.xDlError = nullptr;
    vfs_.xDlSym = nullptr;
    vfs_.xDlClose = nullptr;
    sqlite3_vfs_register(&vfs_, 0);
  }

  static void PWrite(int fd, const std::string& bytes, int64_t offset) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(offset + int64_t(done)));
      if (n <= 0) return;
      done += size_t(n);
    }
  }

  // Counts one write, truncate or sync; false when the power is off (or
  // fails now).
  bool PowerOn() {
    if (off_) return false;
    ++ops_;
    if (countdown_ > 0 && --countdown_ == 0) {
      off_ = true;
      return false;
    }
    return true;
  }

  static File* F(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
  static int64_t SizeOf(File* f) {
    sqlite3_int64 size = 0;
    f->real->pMethods->xFileSize(f->real, &size);
    return size;
  }
  // `len` bytes of the file from `off`; empty when there are none.
  static std::string ReadAt(File* f, int64_t off, int64_t len) {
    std::string out;
    if (len <= 0) return out;
    out.resize(size_t(len));
    f->real->pMethods->xRead(f->real, out.data(), int(len), off);
    return out;
  }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    CrashVfs& v = Get();
    File* f = F(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->tracked = nullptr;
    file->pMethods = nullptr;
    int rc = v.real_->xOpen(v.real_, name, f->real, flags, out_flags);
    if (rc != SQLITE_OK) {
      if (f->real->pMethods) f->real->pMethods->xClose(f->real);
      return rc;
    }
    if (name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL))) {
      std::lock_guard lock(v.mu_);
      f->tracked = &v.files_[name];
    }
    file->pMethods = &kMethods;
    return SQLITE_OK;
  }

  static int Delete(sqlite3_vfs*, const char* name, int sync_dir) {
    CrashVfs& v = Get();
    {
      std::lock_guard lock(v.mu_);
      if (v.off_) return SQLITE_IOERR_DELETE;
      // A delete counts as done at once; nothing of the file is restored.
      if (auto it = v.files_.find(name); it != v.files_.end()) it->second.pending.clear();
    }
    return v.real_->xDelete(v.real_, name, sync_dir);
  }

  static int Close(sqlite3_file* file) {
    File* f = F(file);
    return f->real->pMethods->xClose(f->real);
  }
  static int Read(sqlite3_file* file, void* buf, int amt, sqlite3_int64 off) {
    CrashVfs& v = Get();
    {
      std::lock_guard lock(v.mu_);
      if (v.off_) return SQLITE_IOERR_READ;
    }
    File* f = F(file);
    return f->real->pMethods->xRead(f->real, buf, amt, off);
  }
  static int Write(sqlite3_file* file, const void* buf, int amt, sqlite3_int64 off) {
    CrashVfs& v = Get();
    File* f = F(file);
    std::lock_guard lock(v.mu_);
    if (!v.PowerOn()) return SQLITE_IOERR_WRITE;
    if (f->tracked) {
      Pending p;
      p.offset = off;
      p.old_size = SizeOf(f);
      p.old_bytes = ReadAt(f, off, std::min<sqlite3_int64>(amt, p.old_size - off));
      p.new_bytes.assign(static_cast<const char*>(buf), size_t(amt));
      f->tracked->pending.push_back(std::move(p));
    }
    return f->real->pMethods->xWrite(f->real, buf, amt, off);
  }
  static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    CrashVfs& v = Get();
    File* f = F(file);
    std::lock_guard lock(v.mu_);
    if (!v.PowerOn()) return SQLITE_IOERR_TRUNCATE;
    if (f->tracked) {
      Pending p;
      p.truncate = true;
      p.offset = size;
      p.new_size = size;
      p.old_size = SizeOf(f);
      p.old_bytes = ReadAt(f, size, p.old_size - size);
      f->tracked->pending.push_back(std::move(p));
    }
    return f->real->pMethods->xTruncate(f->real, size);
  }
  static int Sync(sqlite3_file* file, int) {
    CrashVfs& v = Get();
    File* f = F(file);
    std::lock_guard lock(v.mu_);
    if (!v.PowerOn()) return SQLITE_IOERR_FSYNC;
    if (f->tracked) f->tracked->pending.clear();
    return SQLITE_OK;
  }
  static int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    File* f = F(file);
    return f->real->pMethods->xFileSize(f->real, size);
  }
  static int Lock(sqlite3_file* file, int level) {
    File* f = F(file);
    return f->real->pMethods->xLock(f->real, level);
  }
  static int Unlock(sqlite3_file* file, int level) {
    File* f = F(file);
    return f->real->pMethods->xUnlock(f->real, level);
  }
  static int CheckReservedLock(sqlite3_file* file, int* out) {
    File* f = F(file);
    return f->real->pMethods->xCheckReservedLock(f->real, out);
  }
  static int FileControl(sqlite3_file* file, int op, void* arg) {
    File* f = F(file);
    return f->real->pMethods->xFileControl(f->real, op, arg);
  }
  static int SectorSize(sqlite3_file* file) {
    File* f = F(file);
    return f->real->pMethods->xSectorSize(f->real);
  }
  static int DeviceCharacteristics(sqlite3_file* file) {
    File* f = F(file);
    return f->real->pMethods->xDeviceCharacteristics(f->real);
  }
  static int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    File* f = F(file);
    return f->real->pMethods->xShmMap(f->real, page, size, extend, out);
  }
  static int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    File* f = F(file);
    return f->real->pMethods->xShmLock(f->real, offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* file) {
    File* f = F(file);
    f->real->pMethods->xShmBarrier(f->real);
  }
  static int ShmUnmap(sqlite3_file* file, int delete_flag) {
    File* f = F(file);
    return f->real->pMethods->xShmUnmap(f->real, delete_flag);
  }

  // Version 2: shared memory for WAL, no memory-mapped I/O (every write
  // passes xWrite).
  static constexpr sqlite3_io_methods kMethods = {2,
                                                  &Close,
                                                  &Read,
                                                  &Write,
                                                  &Truncate,
                                                  &Sync,
                                                  &FileSize,
                                                  &Lock,
                                                  &Unlock,
                                                  &CheckReservedLock,
                                                  &FileControl,
                                                  &SectorSize,
                                                  &DeviceCharacteristics,
                                                  &ShmMap,
                                                  &ShmLock,
                                                  &ShmBarrier,
                                                  &ShmUnmap,
                                                  nullptr,
                                                  nullptr};

  mutable std::mutex mu_;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  std::map<std::string, Tracked> files_;
  uint64_t countdown_ = 0;
  uint64_t ops_ = 0;
  bool off_ = false;
};

}  // namespace lantern::testing
