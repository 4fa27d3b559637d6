/*
 * Wraps an SQLite connection so that failures become DbError exceptions and resources are released
 * by destructors. Prepare lends out a compiled statement, the caller binds, steps and reads it,
 * and its destructor hands it back to the connection's cache for the next use of the same SQL.
 * Transaction runs on the same cache and rolls back unless it was committed. Statements and
 * transactions point back to their Database, so they must be gone before it is.
 */
#include "server/database.h"

#include <sqlite3.h>

namespace lantern::server {

namespace {
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
  // The low byte is the primary result code, which Busy compares against. An extended code such as
  // 517 (SQLITE_BUSY_SNAPSHOT) becomes 5, SQLITE_BUSY.
  int code = db ? (sqlite3_extended_errcode(db) & 0xff) : 0;
  throw DbError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"), code);
}
}  // namespace

bool DbError::Busy() const {
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

Statement::Statement(Statement&& other) noexcept
    : owner_(other.owner_), stmt_(other.stmt_), sql_(other.sql_) {
  // Leaves the source without a handle, so its destructor does nothing and the statement is
  // returned only once.
  other.stmt_ = nullptr;
}

Statement::~Statement() {
  if (!stmt_) return;
  if (owner_) {
    owner_->Return(sql_, stmt_);
  } else {
    sqlite3_finalize(stmt_);
  }
}

Statement& Statement::Bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(sqlite3_db_handle(stmt_), "bind");
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's buffer may go
  // away before Step. Parameter indexes start at 1, result columns at 0.
  if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK) {
    Fail(sqlite3_db_handle(stmt_), "bind");
  }
  return *this;
}

Statement& Statement::Bind(int index, std::optional<int64_t> value) {
  return value ? Bind(index, *value) : BindNull(index);
}

Statement& Statement::BindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(sqlite3_db_handle(stmt_), "bind");
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(sqlite3_db_handle(stmt_), "step");
}

// Steps to the end and drops any rows, for statements that are run for their effect.
void Statement::Run() {
  while (Step()) {
  }
}

int64_t Statement::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::optional<int64_t> Statement::OptInt(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Int(column);
}

std::string Statement::Text(int column) const {
  const unsigned char* t = sqlite3_column_text(stmt_, column);
  // The size is asked for after the text, because fetching the text may convert the value and
  // change its length. Using the size keeps embedded zero bytes; NULL comes back as an empty
  // string.
  int n = sqlite3_column_bytes(stmt_, column);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : std::string();
}

bool Statement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

namespace {
// SQLite counts every allocation under one global lock unless told not to,
// which serialises connections that would otherwise run side by side. This
// must happen before SQLite initialises; later it is refused, harmlessly.
void ConfigureOnce() {
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)configured;
}
}  // namespace

Database::Database(const std::string& path, const DatabaseOptions& options) {
  ConfigureOnce();
  int rc =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      options.vfs.empty() ? nullptr : options.vfs.c_str());
  if (rc != SQLITE_OK) {
    std::string msg = std::string("open ") + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    // SQLite can hand out a handle even when opening fails, and ~Database does not run for a
    // constructor that throws, so it is closed here.
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError(msg, rc);
  }
  // A locked database is retried for up to 5000 ms before a call fails as busy.
  sqlite3_busy_timeout(db_, 5000);
  try {
    Exec("PRAGMA foreign_keys = ON");
    if (path != ":memory:") Exec("PRAGMA journal_mode = WAL");
    // A commit reaches the disk before its reply goes out: with NORMAL a
    // power failure loses answered requests since the last checkpoint.
    Exec("PRAGMA synchronous = FULL");
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

Database::~Database() {
  for (auto& [sql, free] : cache_) {
    for (sqlite3_stmt* s : free) sqlite3_finalize(s);
  }
  sqlite3_close(db_);
}

// Each SQL text has a list of idle statements. Two live statements with the same text get separate
// handles, and both are idle afterwards, so nested use is possible. prepared_ counts compilations,
// not reuse.
Statement Database::Prepare(std::string_view sql) {
  auto it = cache_.find(std::string(sql));
  if (it == cache_.end()) it = cache_.emplace(std::string(sql), std::vector<sqlite3_stmt*>{}).first;
  if (!it->second.empty()) {
    sqlite3_stmt* s = it->second.back();
    it->second.pop_back();
    return Statement(this, s, &it->first);
  }
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s,
                         nullptr) != SQLITE_OK) {
    Fail(db_, "prepare");
  }
  ++prepared_;
  return Statement(this, s, &it->first);
}

void Database::Return(const std::string* sql, sqlite3_stmt* stmt) {
  // The reset ends a read left half way, which could otherwise hold its lock; it keeps the
  // bindings, so these are cleared separately.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  // Keys of an unordered_map stay where they are, so the pointer finds its list.
  cache_.find(*sql)->second.push_back(stmt);
}

void Database::Exec(std::string_view sql) {
  std::string s(sql);
  char* err = nullptr;
  if (sqlite3_exec(db_, s.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    throw DbError("exec: " + msg, sqlite3_extended_errcode(db_) & 0xff);
  }
}

int64_t Database::LastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}

int Database::Changes() const {
  return sqlite3_changes(db_);
}

// Transaction statements go through the statement cache like any other.
Transaction::Transaction(Database& db, Mode mode) : db_(db) {
  // Immediate takes the write lock here, so a busy database shows up before any work is done;
  // deferred waits until the first statement needs a lock.
  db_.Prepare(mode == Mode::Immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED").Run();
}

Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.Prepare("ROLLBACK").Run();
    } catch (...) {
      // The connection already rolled back (a failed COMMIT does that).
    }
  }
}

void Transaction::Commit() {
  db_.Prepare("COMMIT").Run();
  // Reached only when COMMIT succeeded; if it throws, the destructor still tries to roll back.
  done_ = true;
}

}  // namespace lantern::server
