// A thin RAII layer over one SQLite connection.
#include "registry/sqlite_db.h"

#include <sqlite3.h>

#include <cstring>

namespace qvplat {

namespace {

[[noreturn]] void ThrowSqlError(sqlite3* db, int code) {
  throw SqlError(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

void Check(sqlite3* db, int code) {
  if (code != SQLITE_OK) ThrowSqlError(db, code);
}

}  // namespace

SqlDb::SqlDb(const std::string& path, int busy_timeout_ms) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    const std::string what = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw SqlError(rc, what);
  }
  try {
    sqlite3_extended_result_codes(db_, 1);
    Check(db_, sqlite3_busy_timeout(db_, busy_timeout_ms));
    // A file that is not a database fails here, at the first read.
    Execute("PRAGMA journal_mode=WAL");
    // The log and its index stay when the last connection closes: a new
    // one finds the index's room taken already, so a full disk still lets
    // the registry be read (making the index anew needs room on the disk).
    // The log kept is cut back to nothing at each restart, so that a new
    // connection has no old frames to read again.
    int persist = 1;
    Check(db_, sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist));
    Execute("PRAGMA journal_size_limit=0");
    // A commit is durable against a killed process at once; against a power
    // failure after the next checkpoint, as Windows flushes its hives lazily.
    Execute("PRAGMA synchronous=NORMAL");
    CheckIntact();
  } catch (const SqlError&) {
    sqlite3_close_v2(db_);
    throw;
  }
}

SqlDb::~SqlDb() {
  for (auto& [sql, kept] : kept_) sqlite3_finalize(kept.stmt);
  sqlite3_close_v2(db_);
}

sqlite3_stmt* SqlDb::Borrow(const char* sql, Kept*& kept) {
  auto [it, added] = kept_.try_emplace(sql);
  Kept& entry = it->second;
  kept = entry.in_use ? nullptr : &entry;
  if (kept && entry.stmt) {
    entry.in_use = true;
    return entry.stmt;
  }
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql, -1, kept ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    if (added) kept_.erase(it);
    kept = nullptr;
    ThrowSqlError(db_, rc);
  }
  if (kept) entry = {stmt, true};
  return stmt;
}

// A damaged page reads back as keys and values that are missing, not as an
// error: the file is checked whole once a connection, before anything
// trusts it (a few hundred microseconds for a machine's registry).
void SqlDb::CheckIntact() {
  std::string verdict;
  char* message = nullptr;
  const auto first_row = [](void* out, int, char** values, char**) {
    *static_cast<std::string*>(out) = values[0] ? values[0] : "";
    return 0;
  };
  const int rc = sqlite3_exec(db_, "PRAGMA quick_check(1)", first_row, &verdict, &message);
  const std::string what = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  if (rc != SQLITE_OK) throw SqlError(rc, what);
  if (verdict != "ok") throw SqlError(SQLITE_CORRUPT, verdict);
}

void SqlDb::Execute(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return;
  const std::string what = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  throw SqlError(rc, what);
}

SqlStatement::SqlStatement(SqlDb& db, const char* sql) : db_(db) { stmt_ = db_.Borrow(sql, kept_); }

SqlStatement::~SqlStatement() {
  if (!kept_) {
    sqlite3_finalize(stmt_);
    return;
  }
  // Every run binds all of a statement's parameters, so they need no
  // clearing; the reset ends the run and lets go of its read lock.
  sqlite3_reset(stmt_);
  kept_->in_use = false;
}

SqlStatement& SqlStatement::Bind(int index, std::int64_t value) {
  Check(db_.handle(), sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, std::u16string_view text) {
  // An empty name is a zero-length blob, never NULL.
  const int bytes = static_cast<int>(text.size() * sizeof(char16_t));
  const int rc = bytes == 0 ? sqlite3_bind_zeroblob(stmt_, index, 0)
                            : sqlite3_bind_blob(stmt_, index, text.data(), bytes, SQLITE_TRANSIENT);
  Check(db_.handle(), rc);
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, const std::vector<std::uint8_t>& blob) {
  const int bytes = static_cast<int>(blob.size());
  const int rc = bytes == 0 ? sqlite3_bind_zeroblob(stmt_, index, 0)
                            : sqlite3_bind_blob(stmt_, index, blob.data(), bytes, SQLITE_TRANSIENT);
  Check(db_.handle(), rc);
  return *this;
}

bool SqlStatement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  ThrowSqlError(db_.handle(), rc);
}

void SqlStatement::Run() {
  while (Step()) {
  }
}

bool SqlStatement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::int64_t SqlStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::u16string SqlStatement::Text(int column) const {
  const void* data = sqlite3_column_blob(stmt_, column);
  const int bytes = sqlite3_column_bytes(stmt_, column);
  std::u16string text(static_cast<std::size_t>(bytes) / sizeof(char16_t), u'\0');
  if (data && !text.empty()) std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
  return text;
}

std::vector<std::uint8_t> SqlStatement::Blob(int column) const {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  const int bytes = sqlite3_column_bytes(stmt_, column);
  if (!data || bytes <= 0) return {};
  return std::vector<std::uint8_t>(data, data + bytes);
}

SqlTransaction::SqlTransaction(SqlDb& db, Kind kind) : db_(db) {
  SqlStatement(db_, kind == Kind::kWrite ? "BEGIN IMMEDIATE" : "BEGIN").Run();
}

SqlTransaction::~SqlTransaction() {
  if (!open_) return;
  sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqlTransaction::Commit() {
  SqlStatement(db_, "COMMIT").Run();
  open_ = false;
}

}  // namespace qvplat
