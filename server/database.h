// A thin RAII layer over SQLite for the server's store: a connection, prepared
// statements with bound parameters (the only way values reach SQL), and
// transactions that roll back unless committed. Failures throw DbError.
//
// Statements are prepared once per connection and reused: Prepare hands out a
// cached statement when one with the same text is free, and a Statement
// returns itself to its connection's cache, reset, when it goes out of scope.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lantern::server {

struct DbError : std::runtime_error {
  DbError(const std::string& what, int code = 0) : std::runtime_error(what), code(code) {}
  // True when another connection held the lock the call needed.
  bool Busy() const;
  int code;  // SQLite's primary result code, 0 when none
};

class Database;

class Statement {
 public:
  Statement(Statement&& other) noexcept;
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& operator=(Statement&&) = delete;

  // Parameters are numbered from 1, as in SQLite.
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& Bind(int index, std::optional<int64_t> value);
  Statement& BindNull(int index);

  // Runs one step: true while a row is available.
  bool Step();
  // Runs the statement to its end (for writes).
  void Run();

  int64_t Int(int column) const;
  std::optional<int64_t> OptInt(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

 private:
  friend class Database;
  Statement(Database* owner, sqlite3_stmt* stmt, const std::string* sql)
      : owner_(owner), stmt_(stmt), sql_(sql) {}
  Database* owner_;
  sqlite3_stmt* stmt_;
  const std::string* sql_;  // the cache key, owned by the connection's cache
};

struct DatabaseOptions {
  // The SQLite VFS to open the file through; empty: the default one. Tests
  // pass one that simulates power failures.
  std::string vfs;
};

class Database {
 public:
  // Opens (creating if needed) the file, in WAL mode with a busy timeout so
  // other connections (the server's workers, the admin command) can work
  // beside it.
  explicit Database(const std::string& path, const DatabaseOptions& options = {});
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void Exec(std::string_view sql);
  Statement Prepare(std::string_view sql);
  int64_t LastInsertId() const;
  int Changes() const;
  // Statements prepared so far on this connection (each reused afterwards).
  size_t PreparedCount() const { return prepared_; }

 private:
  friend class Statement;
  void Return(const std::string* sql, sqlite3_stmt* stmt);
  sqlite3* db_ = nullptr;
  // Free statements by their text.
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>> cache_;
  size_t prepared_ = 0;
};

// Opens a transaction on creation; ROLLBACK on destruction unless Commit ran.
// Deferred transactions read without taking the write lock (readers run side
// by side in WAL mode) and take it at their first write; immediate ones take
// it at once.
class Transaction {
 public:
  enum class Mode { Deferred, Immediate };
  explicit Transaction(Database& db, Mode mode = Mode::Immediate);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace lantern::server
