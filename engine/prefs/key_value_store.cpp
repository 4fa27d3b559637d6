/*
 * Keeps texts and integers in one SQLite table, a row per key, with a kind column that says which
 * value column counts. The public methods hand an SQL text and two callbacks to Impl::Run, which
 * prepares, binds, steps and finalizes, so error handling and recovery sit in one place. Opening
 * falls through three stages: the file, a fresh file once the old one is renamed, then a database
 * in memory. The constructor goes through these stages before any other method can use the
 * connection.
 */
#include "engine/prefs/key_value_store.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

#include "engine/log/log.h"

namespace lantern::prefs {

namespace fs = std::filesystem;

namespace {

enum Kind : int { kInt = 1, kString = 2 };

// SQLite can return extended codes with detail above the low byte, so the mask brings them back to
// the primary code: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11, SQLITE_CORRUPT. Errors such as a full
// disk must stay false here, because true makes Run rename the file away.
bool IsBroken(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// A free name beside `file` ending in ".corrupt-<time>" (and a counter).
fs::path AsideName(const fs::path& file) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  fs::path base = file;
  base += std::string(".corrupt-") + stamp;
  fs::path candidate = base;
  std::error_code ec;
  // Two files set aside within one second share a stamp, so this tries base, then base-1, base-2
  // and so on until a name is free. An error from exists reads as false and ends the loop.
  for (int n = 1; fs::exists(candidate, ec); ++n) {
    candidate = base;
    candidate += std::string(1, '-').append(std::to_string(n));
  }
  return candidate;
}

}  // namespace

struct KeyValueStore::Impl {
  fs::path path;
  StoreOptions options;
  sqlite3* db = nullptr;
  bool memory_only = false;

  ~Impl() { Close(); }

  // Clearing the pointer makes a second call do nothing; TryOpen and Run close early and the
  // destructor closes again.
  void Close() {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  // Opens the file and checks that it is a sound store; false with the
  // reason when it is not.
  bool TryOpen(const std::string& name, std::string& why) {
    const bool memory = name == ":memory:";
    // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one store at
    // the same time.
    int rc =
        sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        memory || options.vfs.empty() ? nullptr : options.vfs.c_str());
    // SQLite usually hands back a handle even when opening fails, so its message is copied before
    // Close releases it.
    if (rc != SQLITE_OK) {
      why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      Close();
      return false;
    }
    sqlite3_busy_timeout(db, 2000);
    // WAL with a sync at every commit: a write that returned survives a
    // crash of the process or of the machine.
    const std::string setup =
        std::string("PRAGMA journal_mode=WAL;") +
        (options.sync ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=OFF;") +
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
        " ivalue INTEGER, svalue BLOB) WITHOUT ROWID;";
    char* err = nullptr;
    // Opening does not read the file's content yet, so garbage in it first shows up as a failure
    // here.
    if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      why = err ? err : sqlite3_errmsg(db);
      sqlite3_free(err);
      Close();
      return false;
    }
    // A sound file yields one row with the text "ok"; otherwise the first row describes a problem
    // and becomes the reason.
    sqlite3_stmt* st = nullptr;
    bool sound = false;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* r = sqlite3_column_text(st, 0);
      sound = r && std::string_view(reinterpret_cast<const char*>(r)) == "ok";
      if (!sound) why = r ? reinterpret_cast<const char*>(r) : "integrity check failed";
    } else {
      why = sqlite3_errmsg(db);
    }
    // The statement goes before the connection, since sqlite3_close_v2 keeps a connection alive
    // while a statement on it is unfinalized.
    sqlite3_finalize(st);
    if (!sound) Close();
    return sound;
  }

  // The connection must be closed before this runs, as the path is about to belong to a new
  // database.
  void SetAside() {
    fs::path aside = AsideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    // SQLite finds the WAL by the database's name, so one left behind would be taken for the fresh
    // file's. Giving both side files the same new stem also keeps them paired with the old
    // database.
    for (const char* suffix : {"-wal", "-shm"}) {
      fs::path side = path;
      side += suffix;
      if (!fs::exists(side, ec)) continue;
      fs::path side_aside = aside;
      side_aside += suffix;
      fs::rename(side, side_aside, ec);
    }
    Log::Warning("Key-value store " + path.string() + " is unreadable; set aside as " + aside.string() +
                 ", starting a fresh one");
  }

  void Open() {
    std::string why;
    if (TryOpen(path.string(), why)) return;
    std::error_code ec;
    // With no file at the path there is nothing to set aside, and the fallback follows directly.
    if (fs::exists(path, ec)) {
      Log::Warning("Key-value store " + path.string() + ": " + why);
      SetAside();
      if (TryOpen(path.string(), why)) return;
    }
    Log::Error("Key-value store " + path.string() + " cannot be opened (" + why +
               "); settings are kept in memory only");
    // Set for good: Run checks it so that an error in the memory database does not rename files on
    // disk.
    memory_only = true;
    TryOpen(":memory:", why);
  }

  // Runs one statement; `bind` fills its parameters and `row` reads each
  // result row. A store found broken on the way is set aside and the
  // statement tried once more on the fresh one.
  template <class Bind, class Row>
  bool Run(const char* sql, Bind bind, Row row) {
    // The second pass calls bind again on a new statement, so bind must be repeatable. After
    // recovery the table is empty: a write lands in the fresh store, while a read finds no row.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!db) return false;
      sqlite3_stmt* st = nullptr;
      int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
      if (rc == SQLITE_OK) {
        bind(st);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
      }
      sqlite3_finalize(st);
      if (rc == SQLITE_DONE) return true;
      if (IsBroken(rc) && !memory_only && attempt == 0) {
        Close();
        SetAside();
        Open();
        continue;
      }
      Log::Error(std::string("Key-value store ") + path.string() + ": " + sqlite3_errstr(rc));
      return false;
    }
    return false;
  }

  // The key is always parameter 1. Its length is passed because a string_view need not end in a
  // zero byte.
  static void BindKey(sqlite3_stmt* st, std::string_view key) {
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  }
};

KeyValueStore::KeyValueStore(const fs::path& folder, std::string_view file_name, StoreOptions options)
    : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  // A failure here is not reported on its own; Open then fails too and falls back to memory.
  std::error_code ec;
  fs::create_directories(folder, ec);
  impl_->path = folder / file_name;
  impl_->Open();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
KeyValueStore::~KeyValueStore() = default;

const fs::path& KeyValueStore::path() const {
  return impl_->path;
}

bool KeyValueStore::HasKey(std::string_view key) const {
  bool found = false;
  impl_->Run(
      "SELECT 1 FROM prefs WHERE key=?1", [&](sqlite3_stmt* st) { Impl::BindKey(st, key); },
      [&](sqlite3_stmt*) { found = true; });
  return found;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
  std::string out(def);
  impl_->Run(
      "SELECT svalue FROM prefs WHERE key=?1 AND kind=2", [&](sqlite3_stmt* st) { Impl::BindKey(st, key); },
      [&](sqlite3_stmt* st) {
        // SQLite returns a null pointer for an empty blob, so a stored empty text must be turned
        // into "" and not into the default.
        const void* p = sqlite3_column_blob(st, 0);
        int n = sqlite3_column_bytes(st, 0);
        out.assign(p ? static_cast<const char*>(p) : "", size_t(n));
      });
  return out;
}

// A text under this key fails the kind=1 condition, so no row arrives and out keeps the default.
int64_t KeyValueStore::GetInt(std::string_view key, int64_t def) const {
  int64_t out = def;
  impl_->Run(
      "SELECT ivalue FROM prefs WHERE key=?1 AND kind=1", [&](sqlite3_stmt* st) { Impl::BindKey(st, key); },
      [&](sqlite3_stmt* st) { out = sqlite3_column_int64(st, 0); });
  return out;
}

// REPLACE swaps the whole row, so a text written over an integer also changes the kind and clears
// ivalue.
bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
  return impl_->Run(
      "INSERT OR REPLACE INTO prefs(key, kind, ivalue, svalue) VALUES(?1, 2, NULL, ?2)",
      [&](sqlite3_stmt* st) {
        Impl::BindKey(st, key);
        // A blob keeps any bytes, also those that are not UTF-8.
        sqlite3_bind_blob(st, 2, value.data(), int(value.size()), SQLITE_TRANSIENT);
      },
      [](sqlite3_stmt*) {});
}

bool KeyValueStore::SetInt(std::string_view key, int64_t value) {
  return impl_->Run(
      "INSERT OR REPLACE INTO prefs(key, kind, ivalue, svalue) VALUES(?1, 1, ?2, NULL)",
      [&](sqlite3_stmt* st) {
        Impl::BindKey(st, key);
        sqlite3_bind_int64(st, 2, value);
      },
      [](sqlite3_stmt*) {});
}

// Deleting an absent key still ends in SQLITE_DONE and so returns true.
bool KeyValueStore::DeleteKey(std::string_view key) {
  return impl_->Run(
      "DELETE FROM prefs WHERE key=?1", [&](sqlite3_stmt* st) { Impl::BindKey(st, key); },
      [](sqlite3_stmt*) {});
}

bool KeyValueStore::DeleteAll() {
  return impl_->Run(
      "DELETE FROM prefs", [](sqlite3_stmt*) {}, [](sqlite3_stmt*) {});
}

}  // namespace lantern::prefs
