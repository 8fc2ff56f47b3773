// A thin RAII layer over one SQLite connection: statements with bound
// parameters only, prepared once per connection and kept for the next use,
// and transactions that roll back unless committed.
// Failures throw SqlError; the registry turns them into Win32 codes at its
// boundary, so no exception leaves the platform layer.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qvplat {

class SqlError : public std::runtime_error {
 public:
  SqlError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

class SqlDb {
 public:
  // Opens (creating) the database file, in WAL mode with the busy timeout,
  // so readers never wait for a writer and writers wait for each other.
  explicit SqlDb(const std::string& path, int busy_timeout_ms);
  ~SqlDb();
  SqlDb(const SqlDb&) = delete;
  SqlDb& operator=(const SqlDb&) = delete;

  // Throws SqlError (SQLITE_CORRUPT) when the file fails SQLite's check of its pages.
  void CheckIntact();
  void Execute(const char* sql);
  sqlite3* handle() const { return db_; }

 private:
  friend class SqlStatement;

  // The kept statement of `sql`, or a new one when it is in use already (a
  // statement run again while an earlier run of it is still open). Kept
  // statements are found by the address of their text, which is why a
  // statement's SQL is a string literal.
  struct Kept {
    sqlite3_stmt* stmt = nullptr;
    bool in_use = false;
  };
  // Null `kept` when the statement is a new one, finalized after its run.
  sqlite3_stmt* Borrow(const char* sql, Kept*& kept);
  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, Kept> kept_;
};

// One run of a statement (`sql` a string literal, see SqlDb::Borrow): its parameters are cleared and it is reset when
// the run ends, so a kept statement holds no lock between runs.
class SqlStatement {
 public:
  SqlStatement(SqlDb& db, const char* sql);
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  // Parameters are numbered from 1, as in the SQL text (?1, ?2 ...).
  SqlStatement& Bind(int index, std::int64_t value);
  SqlStatement& Bind(int index, std::u16string_view text_as_blob);
  SqlStatement& Bind(int index, const std::vector<std::uint8_t>& blob);

  // True while a row is there; false when done.
  bool Step();
  void Run();  // steps a statement that gives no rows

  bool IsNull(int column) const;
  std::int64_t Int(int column) const;
  std::u16string Text(int column) const;  // a UTF-16 blob column
  std::vector<std::uint8_t> Blob(int column) const;

 private:
  SqlDb& db_;
  sqlite3_stmt* stmt_ = nullptr;
  SqlDb::Kept* kept_ = nullptr;
};

class SqlTransaction {
 public:
  enum class Kind { kRead, kWrite };
  // A write transaction takes the write lock at once (BEGIN IMMEDIATE), so
  // two writers never deadlock upgrading from read.
  SqlTransaction(SqlDb& db, Kind kind);
  ~SqlTransaction();
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;

  void Commit();

 private:
  SqlDb& db_;
  bool open_ = true;
};

}  // namespace qvplat
