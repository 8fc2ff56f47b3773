// The registry database of one machine root.
#include "registry/registry_store.h"

#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <string>
#include <utility>

#include "base/case_fold.h"
#include "base/machine_settings.h"
#include "base/time_convert.h"

namespace qvplat {

namespace {

constexpr int kBusyTimeoutMs = 10000;
constexpr char16_t kLocalMachineName[] = u"HKEY_LOCAL_MACHINE";
constexpr char16_t kUsersName[] = u"HKEY_USERS";

// The layout's version, kept in the database's user_version. 1: names folded
// by the full simple upper-case table (a database of version 0 folded a few
// blocks only and has its folded names rebuilt once when it is opened).
constexpr int kSchemaVersion = 1;

// What one view remembers at most.
constexpr std::size_t kMaxRemembered = 1024;
constexpr std::size_t kMaxRememberedBytes = 1 << 20;

// This process's id, kept current in a forked child, so that telling an
// inherited store costs no system call per registry call.
std::atomic<pid_t> this_process{getpid()};
void ForkedChild() { this_process.store(getpid(), std::memory_order_relaxed); }
[[maybe_unused]] const int fork_hook = pthread_atfork(nullptr, nullptr, ForkedChild);

// Names compare the way Windows compares key names: upper-cased unit by unit
// (base/case_fold.h). The upper-cased name is kept as big-endian UTF-16, so
// that SQLite's byte order of the column is the order of the UTF-16 units.
std::vector<std::uint8_t> FoldedKey(std::u16string_view name) {
  const std::u16string folded = Upcase(name);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(folded.size() * 2);
  for (char16_t c : folded) {
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    bytes.push_back(static_cast<std::uint8_t>(c & 0xff));
  }
  return bytes;
}

LONG FromSqlError(int code, SqlTransaction::Kind kind) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return ERROR_BADDB;
    case SQLITE_NOMEM: return ERROR_OUTOFMEMORY;
    case SQLITE_FULL: return ERROR_DISK_FULL;
    case SQLITE_READONLY: return ERROR_ACCESS_DENIED;
    default: return kind == SqlTransaction::Kind::kWrite ? ERROR_CANTWRITE : ERROR_CANTREAD;
  }
}

// True while the open file still has a name. A database deleted (its machine
// root removed) or replaced since it was opened takes no more writes, and the
// next call opens the one that now has the name.
bool StillLinked(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && info.st_nlink > 0;
}

// A store that has been used (its change counter is there) and whose file
// is now empty lost its contents: SQLite would take the empty file for a new
// database and the machine would start over with no printer.
bool EmptiedStore(const std::string& path) {
  struct stat db {
  }, counter{};
  return stat(path.c_str(), &db) == 0 && db.st_size == 0 && stat((path + "-changes").c_str(), &counter) == 0;
}

}  // namespace

void ViewMemo::Enter(std::uint64_t view) {
  if (view == view_) return;
  walks_.clear();
  reads_.clear();
  read_bytes_ = 0;
  view_ = view;
}

namespace {

// Starts the name with the key's number; the text keeps its room from one
// look-up to the next.
void MemoName(RegKeyId key, std::u16string& name) {
  constexpr std::size_t kKeyUnits = sizeof key / sizeof(char16_t);
  name.assign(reinterpret_cast<const char16_t*>(&key), kKeyUnits);
}

}  // namespace

void ViewMemo::Name(RegKeyId key, const KeyPath& path, std::u16string& name) {
  MemoName(key, name);
  for (std::u16string_view part : path) name.append(1, u'\\').append(part);
}

void ViewMemo::Name(RegKeyId key, std::u16string_view value_name, std::u16string& name) {
  MemoName(key, name);
  name.append(1, u'\\').append(value_name);
}

const ViewMemo::Walked* ViewMemo::FindWalk(const std::u16string& name) const {
  const auto found = walks_.find(name);
  return found == walks_.end() ? nullptr : &found->second;
}

void ViewMemo::AddWalk(std::u16string name, const Walked& walked) {
  MakeRoom(0);
  walks_.emplace(std::move(name), walked);
}

const ViewMemo::Read* ViewMemo::FindRead(const std::u16string& name) const {
  const auto found = reads_.find(name);
  return found == reads_.end() ? nullptr : &found->second;
}

void ViewMemo::AddRead(std::u16string name, const Read& read) {
  const std::size_t bytes = read.value.bytes.size();
  if (bytes > kMaxRememberedBytes) return;
  MakeRoom(bytes);
  read_bytes_ += bytes;
  reads_.emplace(std::move(name), read);
}

void ViewMemo::MakeRoom(std::size_t bytes) {
  if (walks_.size() + reads_.size() < kMaxRemembered && read_bytes_ + bytes <= kMaxRememberedBytes) return;
  walks_.clear();
  reads_.clear();
  read_bytes_ = 0;
}

ULONGLONG RegistryNow() {
  if (const auto fixed = FixedClockNow()) return fixed->utc_filetime;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count() / 100;
  return kUnixEpochAsFiletime + static_cast<ULONGLONG>(ticks);
}

// The process keeps the store of one machine root at a time: a process works
// in one machine, and only tests move between roots.
struct StoreSlot {
  std::mutex lock;
  std::shared_ptr<RegistryStore> store;
  // The change counter when the file last had a name. While no process has
  // written since, the answer stands without a system call per registry
  // call; a write of this process or another makes the next call look.
  std::uint64_t linked_at = 0;

  bool Fits(const std::string& root) {
    if (!store || store->root_ != root || !store->UsableHere() || store->retired_) return false;
    const std::uint64_t changes = store->changes_->Load();
    if (changes == linked_at) return true;
    if (!StillLinked(store->link_probe_)) return false;
    linked_at = changes;
    return true;
  }
};

std::shared_ptr<RegistryStore> RegistryStore::Current(LONG& error) {
  static StoreSlot slot;
  const std::string root = MachineRoot();
  if (root.empty()) {
    error = ERROR_CANTOPEN;
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(slot.lock);
  if (slot.Fits(root)) return slot.store;
  const std::string path = root + "/registry.db";
  if (EmptiedStore(path)) {
    error = ERROR_BADDB;
    return nullptr;
  }
  try {
    auto db = std::make_unique<SqlDb>(path, kBusyTimeoutMs);
    auto changes = std::make_unique<ChangeCounter>(path + "-changes");
    // Opened after SQLite's own descriptor and closed only after the
    // connection: closing a descriptor of the file drops the process's
    // POSIX locks on it.
    const int probe = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (probe < 0) {
      error = ERROR_CANTOPEN;
      return nullptr;
    }
    std::shared_ptr<RegistryStore> store(new RegistryStore(root, std::move(db), std::move(changes), probe));
    store->CreateSchema();
    slot.store = store;
    slot.linked_at = store->changes_->Load();
    return store;
  } catch (const SqlError& e) {
    const LONG mapped = FromSqlError(e.code(), SqlTransaction::Kind::kRead);
    error = mapped == ERROR_CANTREAD ? ERROR_CANTOPEN : mapped;
  } catch (const std::bad_alloc&) {
    error = ERROR_OUTOFMEMORY;
  }
  return nullptr;
}

RegistryStore::RegistryStore(std::string root, std::unique_ptr<SqlDb> db, std::unique_ptr<ChangeCounter> changes,
                             int link_probe)
    : root_(std::move(root)),
      db_(std::move(db)),
      changes_(std::move(changes)),
      snapshot_(*db_, *changes_),
      owner_(this_process.load(std::memory_order_relaxed)),
      link_probe_(link_probe) {}

RegistryStore::~RegistryStore() {
  // Closing an inherited connection could check-point or delete the WAL the
  // parent is using; the child leaves it alone.
  if (!UsableHere()) {
    static_cast<void>(db_.release());
    return;
  }
  db_.reset();
  close(link_probe_);
}

bool RegistryStore::UsableHere() const { return owner_ == this_process.load(std::memory_order_relaxed); }

template <typename Operation>
LONG RegistryStore::Run(SqlTransaction::Kind kind, Operation operation) {
  if (!UsableHere()) return ERROR_INVALID_HANDLE;
  std::lock_guard<std::mutex> guard(lock_);
  try {
    if (kind == SqlTransaction::Kind::kRead) {
      snapshot_.Begin();
      const LONG result = operation();
      snapshot_.Finish();
      return result;
    }
    // A connection writes only outside a read transaction of its own.
    snapshot_.End();
    if (!StillLinked(link_probe_)) {
      retired_ = true;
      return ERROR_KEY_DELETED;
    }
    SqlTransaction transaction(*db_, kind);
    const ChangeCounter::WriteMark mark(*changes_);
    const LONG result = operation();
    if (result == ERROR_SUCCESS) transaction.Commit();
    return result;
  } catch (const SqlError& e) {
    snapshot_.End();
    return FromSqlError(e.code(), kind);
  } catch (const std::bad_alloc&) {
    snapshot_.End();
    return ERROR_OUTOFMEMORY;
  }
}

void RegistryStore::CreateSchema() {
  SqlTransaction transaction(*db_, SqlTransaction::Kind::kWrite);
  const ChangeCounter::WriteMark mark(*changes_);
  std::int64_t stored_version = 0;
  {
    SqlStatement version(*db_, "PRAGMA user_version");
    if (version.Step()) stored_version = version.Int(0);
  }
  db_->Execute(
      "CREATE TABLE IF NOT EXISTS reg_key("
      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " parent INTEGER NOT NULL,"
      " name BLOB NOT NULL,"
      " folded BLOB NOT NULL,"
      " last_write INTEGER NOT NULL);"
      "CREATE UNIQUE INDEX IF NOT EXISTS reg_key_by_parent ON reg_key(parent, folded);"
      "CREATE TABLE IF NOT EXISTS reg_value("
      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " key INTEGER NOT NULL,"
      " name BLOB NOT NULL,"
      " folded BLOB NOT NULL,"
      " type INTEGER NOT NULL,"
      " data BLOB NOT NULL);"
      "CREATE UNIQUE INDEX IF NOT EXISTS reg_value_by_key ON reg_value(key, folded);"
      // A key's values in the order they were made, which enumeration walks.
      "CREATE INDEX IF NOT EXISTS reg_value_in_order ON reg_value(key);");
  if (stored_version < kSchemaVersion) {
    RefoldNames("SELECT id, name FROM reg_key ORDER BY id", "UPDATE OR IGNORE reg_key SET folded = ?2 WHERE id = ?1");
    RefoldNames("SELECT id, name FROM reg_value ORDER BY id",
                "UPDATE OR IGNORE reg_value SET folded = ?2 WHERE id = ?1");
    db_->Execute(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
  }
  const char16_t* const names[] = {kLocalMachineName, kUsersName};
  for (int hive : {static_cast<int>(RegHive::kLocalMachine), static_cast<int>(RegHive::kUsers)}) {
    hives_[hive] = FindChild(0, names[hive]);
    if (!hives_[hive]) hives_[hive] = AddChild(0, names[hive], RegistryNow());
  }
  transaction.Commit();
}

// Folds every name again with the current table. Two names that only the
// new table finds equal cannot share a folded name: the later one keeps its
// old folding, so it is still listed, read by its exact name and deleted with
// its tree; nothing is lost.
void RegistryStore::RefoldNames(const char* select, const char* update) {
  std::vector<std::pair<std::int64_t, std::u16string>> rows;
  {
    SqlStatement query(*db_, select);
    while (query.Step()) rows.emplace_back(query.Int(0), query.Text(1));
  }
  for (const auto& [id, name] : rows) {
    SqlStatement refold(*db_, update);
    refold.Bind(1, id).Bind(2, FoldedKey(name)).Run();
  }
}

bool RegistryStore::KeyExists(RegKeyId key) {
  SqlStatement query(*db_, "SELECT 1 FROM reg_key WHERE id = ?1");
  query.Bind(1, key);
  return query.Step();
}

RegKeyId RegistryStore::FindChild(RegKeyId parent, std::u16string_view name) {
  SqlStatement query(*db_, "SELECT id FROM reg_key WHERE parent = ?1 AND folded = ?2");
  query.Bind(1, parent).Bind(2, FoldedKey(name));
  return query.Step() ? query.Int(0) : 0;
}

RegKeyId RegistryStore::AddChild(RegKeyId parent, std::u16string_view name, ULONGLONG now) {
  SqlStatement insert(*db_, "INSERT INTO reg_key(parent, name, folded, last_write) VALUES (?1, ?2, ?3, ?4)");
  insert.Bind(1, parent).Bind(2, name).Bind(3, FoldedKey(name)).Bind(4, static_cast<std::int64_t>(now));
  insert.Run();
  if (parent) Touch(parent, now);
  return sqlite3_last_insert_rowid(db_->handle());
}

void RegistryStore::Touch(RegKeyId key, ULONGLONG now) {
  SqlStatement update(*db_, "UPDATE reg_key SET last_write = ?2 WHERE id = ?1");
  update.Bind(1, key).Bind(2, static_cast<std::int64_t>(now));
  update.Run();
}

LONG RegistryStore::Hive(RegHive hive, RegKeyId& key) {
  key = hives_[static_cast<int>(hive)];
  return key ? ERROR_SUCCESS : ERROR_BADDB;
}

LONG RegistryStore::UserKey(std::u16string_view user, RegKeyId& key) {
  RegKeyId users = 0;
  if (LONG rc = Hive(RegHive::kUsers, users); rc != ERROR_SUCCESS) return rc;
  bool created = false;
  return CreatePath(users, KeyPath{user}, true, key, created);
}

LONG RegistryStore::Walk(RegKeyId base, const KeyPath& path, RegKeyId& key, std::size_t& resolved) {
  resolved = 0;
  // The hives are never deleted; any other base may have been.
  const bool hive = base == hives_[0] || base == hives_[1];
  if (!hive && !KeyExists(base)) return ERROR_KEY_DELETED;
  RegKeyId at = base;
  for (std::u16string_view part : path) {
    at = FindChild(at, part);
    if (!at) return ERROR_FILE_NOT_FOUND;
    ++resolved;
  }
  key = at;
  return ERROR_SUCCESS;
}

LONG RegistryStore::WalkInView(RegKeyId base, const KeyPath& path, RegKeyId& key, std::size_t& resolved) {
  memo_.Enter(snapshot_.view());
  ViewMemo::Name(base, path, memo_name_);
  if (const ViewMemo::Walked* walked = memo_.FindWalk(memo_name_)) {
    key = walked->key;
    resolved = walked->resolved;
    return walked->rc;
  }
  const LONG rc = Walk(base, path, key, resolved);
  memo_.AddWalk(memo_name_, {rc, rc == ERROR_SUCCESS ? key : 0, resolved});
  return rc;
}

LONG RegistryStore::OpenPath(RegKeyId base, const KeyPath& path, RegKeyId& key) {
  std::size_t resolved = 0;
  return Run(SqlTransaction::Kind::kRead, [&] { return WalkInView(base, path, key, resolved); });
}

LONG RegistryStore::GetValueAt(RegKeyId base, const KeyPath& path, std::u16string_view name, RegValueData& value,
                               std::size_t& resolved) {
  return Run(SqlTransaction::Kind::kRead, [&]() -> LONG {
    RegKeyId key = 0;
    if (LONG rc = WalkInView(base, path, key, resolved); rc != ERROR_SUCCESS) return rc;
    return ReadValueInView(key, name, value);
  });
}

LONG RegistryStore::CreatePath(RegKeyId base, const KeyPath& path, bool may_create, RegKeyId& key, bool& created) {
  // Most creates find every key there already: answered from a read, they
  // take no write lock and leave other processes' views standing.
  created = false;
  std::size_t resolved = 0;
  if (Run(SqlTransaction::Kind::kRead, [&] { return WalkInView(base, path, key, resolved); }) == ERROR_SUCCESS)
    return ERROR_SUCCESS;
  return Run(SqlTransaction::Kind::kWrite, [&]() -> LONG {
    if (!KeyExists(base)) return ERROR_KEY_DELETED;
    const ULONGLONG now = RegistryNow();
    RegKeyId at = base;
    created = false;
    for (std::u16string_view part : path) {
      const RegKeyId child = FindChild(at, part);
      created = child == 0;
      if (created && !may_create) return ERROR_ACCESS_DENIED;
      at = created ? AddChild(at, part, now) : child;
    }
    key = at;
    return ERROR_SUCCESS;
  });
}

// Removes a key that has no sub-keys left, with its values.
LONG RegistryStore::DropKey(RegKeyId key) {
  SqlStatement parent_of(*db_, "SELECT parent FROM reg_key WHERE id = ?1");
  parent_of.Bind(1, key);
  if (!parent_of.Step()) return ERROR_KEY_DELETED;
  const RegKeyId parent = parent_of.Int(0);
  // The hives and the users' own keys are the roots of the registry.
  if (parent == 0 || parent == hives_[static_cast<int>(RegHive::kUsers)]) return ERROR_ACCESS_DENIED;
  SqlStatement children(*db_, "SELECT 1 FROM reg_key WHERE parent = ?1 LIMIT 1");
  children.Bind(1, key);
  if (children.Step()) return ERROR_ACCESS_DENIED;
  SqlStatement drop_values(*db_, "DELETE FROM reg_value WHERE key = ?1");
  drop_values.Bind(1, key).Run();
  SqlStatement drop_key(*db_, "DELETE FROM reg_key WHERE id = ?1");
  drop_key.Bind(1, key).Run();
  Touch(parent, RegistryNow());
  return ERROR_SUCCESS;
}

LONG RegistryStore::DeleteKeyAt(RegKeyId base, const KeyPath& path) {
  return Run(SqlTransaction::Kind::kWrite, [&]() -> LONG {
    RegKeyId key = 0;
    std::size_t resolved = 0;
    if (LONG rc = Walk(base, path, key, resolved); rc != ERROR_SUCCESS) return rc;
    return DropKey(key);
  });
}

LONG RegistryStore::DeleteTree(RegKeyId key, bool including_key) {
  return Run(SqlTransaction::Kind::kWrite, [&]() -> LONG {
    if (!KeyExists(key)) return ERROR_KEY_DELETED;
    SqlStatement drop_values(*db_,
                             "WITH RECURSIVE below(id) AS ("
                             " SELECT ?1 UNION ALL SELECT k.id FROM reg_key k JOIN below b ON k.parent = b.id)"
                             " DELETE FROM reg_value WHERE key IN (SELECT id FROM below)");
    drop_values.Bind(1, key).Run();
    SqlStatement drop_keys(*db_,
                           "WITH RECURSIVE below(id) AS ("
                           " SELECT id FROM reg_key WHERE parent = ?1"
                           " UNION ALL SELECT k.id FROM reg_key k JOIN below b ON k.parent = b.id)"
                           " DELETE FROM reg_key WHERE id IN (SELECT id FROM below)");
    drop_keys.Bind(1, key).Run();
    if (including_key) return DropKey(key);
    Touch(key, RegistryNow());
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::StoreValue(RegKeyId key, std::u16string_view name, const RegValueData& value, const char* insert) {
  return Run(SqlTransaction::Kind::kWrite, [&]() -> LONG {
    if (!KeyExists(key)) return ERROR_KEY_DELETED;
    SqlStatement statement(*db_, insert);
    statement.Bind(1, key).Bind(2, name).Bind(3, FoldedKey(name)).Bind(4, value.type).Bind(5, value.bytes);
    statement.Run();
    if (sqlite3_changes(db_->handle()) == 0) return ERROR_FILE_EXISTS;
    Touch(key, RegistryNow());
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::SetValue(RegKeyId key, std::u16string_view name, const RegValueData& value) {
  // An existing value keeps its name and its place in the value order.
  return StoreValue(key, name, value,
                    "INSERT INTO reg_value(key, name, folded, type, data) VALUES (?1, ?2, ?3, ?4, ?5)"
                    " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
}

LONG RegistryStore::AddValue(RegKeyId key, std::u16string_view name, const RegValueData& value) {
  return StoreValue(key, name, value,
                    "INSERT INTO reg_value(key, name, folded, type, data) VALUES (?1, ?2, ?3, ?4, ?5)"
                    " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data"
                    " WHERE reg_value.type <> excluded.type OR length(reg_value.data) <> length(excluded.data)");
}

// The key and its value in one look-up: no row when the key is gone, a row
// without a type when the value is missing.
LONG RegistryStore::ReadValue(RegKeyId key, std::u16string_view name, RegValueData& value) {
  SqlStatement query(*db_,
                     "SELECT v.type, v.data FROM reg_key k LEFT JOIN reg_value v ON v.key = k.id AND v.folded = ?2"
                     " WHERE k.id = ?1");
  query.Bind(1, key).Bind(2, FoldedKey(name));
  if (!query.Step()) return ERROR_KEY_DELETED;
  if (query.IsNull(0)) return ERROR_FILE_NOT_FOUND;
  value.type = static_cast<DWORD>(query.Int(0));
  value.bytes = query.Blob(1);
  return ERROR_SUCCESS;
}

LONG RegistryStore::ReadValueInView(RegKeyId key, std::u16string_view name, RegValueData& value) {
  memo_.Enter(snapshot_.view());
  ViewMemo::Name(key, name, memo_name_);
  if (const ViewMemo::Read* read = memo_.FindRead(memo_name_)) {
    if (read->rc == ERROR_SUCCESS) value = read->value;
    return read->rc;
  }
  const LONG rc = ReadValue(key, name, value);
  memo_.AddRead(memo_name_, {rc, rc == ERROR_SUCCESS ? value : RegValueData{}});
  return rc;
}

LONG RegistryStore::GetValue(RegKeyId key, std::u16string_view name, RegValueData& value) {
  return Run(SqlTransaction::Kind::kRead, [&] { return ReadValueInView(key, name, value); });
}

LONG RegistryStore::DeleteValue(RegKeyId key, std::u16string_view name) {
  return Run(SqlTransaction::Kind::kWrite, [&]() -> LONG {
    if (!KeyExists(key)) return ERROR_KEY_DELETED;
    SqlStatement drop(*db_, "DELETE FROM reg_value WHERE key = ?1 AND folded = ?2");
    drop.Bind(1, key).Bind(2, FoldedKey(name)).Run();
    if (sqlite3_changes(db_->handle()) == 0) return ERROR_FILE_NOT_FOUND;
    Touch(key, RegistryNow());
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::EnumSubKey(RegKeyId key, DWORD index, RegSubKey& sub_key) {
  return Run(SqlTransaction::Kind::kRead, [&]() -> LONG {
    if (!KeyExists(key)) return ERROR_KEY_DELETED;
    SqlStatement query(*db_,
                       "SELECT name, last_write FROM reg_key WHERE parent = ?1 ORDER BY folded LIMIT 1 OFFSET ?2");
    query.Bind(1, key).Bind(2, static_cast<std::int64_t>(index));
    if (!query.Step()) return ERROR_NO_MORE_ITEMS;
    sub_key.name = query.Text(0);
    sub_key.last_write = static_cast<ULONGLONG>(query.Int(1));
    return ERROR_SUCCESS;
  });
}

LONG RegistryStore::EnumValue(RegKeyId key, DWORD index, std::u16string& name, RegValueData& value) {
  return Run(SqlTransaction::Kind::kRead, [&]() -> LONG {
    if (!KeyExists(key)) return ERROR_KEY_DELETED;
    // A listing asks for index after index in one view: the value after the
    // one answered last is found from its id, so a key's values are listed
    // in one pass. The id is otherwise picked from the order index alone,
    // so the values skipped over are never read.
    const auto answer = [&](SqlStatement& query) -> LONG {
      if (!query.Step()) return ERROR_NO_MORE_ITEMS;
      value_cursor_ = {snapshot_.view(), key, index, query.Int(0)};
      name = query.Text(1);
      value.type = static_cast<DWORD>(query.Int(2));
      value.bytes = query.Blob(3);
      return ERROR_SUCCESS;
    };
    if (value_cursor_.view == snapshot_.view() && value_cursor_.key == key && value_cursor_.index + 1 == index) {
      SqlStatement next(*db_,
                        "SELECT id, name, type, data FROM reg_value WHERE key = ?1 AND id > ?2 ORDER BY id LIMIT 1");
      next.Bind(1, key).Bind(2, value_cursor_.id);
      return answer(next);
    }
    SqlStatement at(*db_,
                    "SELECT id, name, type, data FROM reg_value WHERE id ="
                    " (SELECT id FROM reg_value WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2)");
    at.Bind(1, key).Bind(2, static_cast<std::int64_t>(index));
    return answer(at);
  });
}

LONG RegistryStore::QueryInfo(RegKeyId key, RegKeyInfo& info) {
  return Run(SqlTransaction::Kind::kRead, [&]() -> LONG {
    SqlStatement own(*db_, "SELECT last_write FROM reg_key WHERE id = ?1");
    own.Bind(1, key);
    if (!own.Step()) return ERROR_KEY_DELETED;
    info.last_write = static_cast<ULONGLONG>(own.Int(0));
    SqlStatement keys(*db_, "SELECT count(*), coalesce(max(length(name)), 0) / 2 FROM reg_key WHERE parent = ?1");
    keys.Bind(1, key).Step();
    info.sub_keys = static_cast<DWORD>(keys.Int(0));
    info.max_sub_key_name = static_cast<DWORD>(keys.Int(1));
    SqlStatement values(*db_,
                        "SELECT count(*), coalesce(max(length(name)), 0) / 2, coalesce(max(length(data)), 0)"
                        " FROM reg_value WHERE key = ?1");
    values.Bind(1, key).Step();
    info.values = static_cast<DWORD>(values.Int(0));
    info.max_value_name = static_cast<DWORD>(values.Int(1));
    info.max_value_bytes = static_cast<DWORD>(values.Int(2));
    return ERROR_SUCCESS;
  });
}

}  // namespace qvplat
