// The registry database of one machine root: keys and typed values in one
// SQLite file (<root>/registry.db). Each write is one transaction, so several
// processes share the file and a process killed while writing leaves the
// last committed state. Reads share one read transaction that is kept while
// no process writes (registry/read_snapshot.h). Operations answer Win32
// codes; none throws.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <win/winerror.h>

#include "registry/change_counter.h"
#include "registry/read_snapshot.h"
#include "registry/sqlite_db.h"

namespace qvplat {

using RegKeyId = std::int64_t;
// The names of a key path below a base key, each a view of the caller's
// text for the length of one call.
using KeyPath = std::vector<std::u16string_view>;

struct RegValueData {
  DWORD type = 0;
  std::vector<std::uint8_t> bytes;
};

struct RegSubKey {
  std::u16string name;
  ULONGLONG last_write = 0;  // FILETIME ticks
};

struct RegKeyInfo {
  DWORD sub_keys = 0;
  DWORD max_sub_key_name = 0;  // UTF-16 units, without the NUL
  DWORD values = 0;
  DWORD max_value_name = 0;
  DWORD max_value_bytes = 0;
  ULONGLONG last_write = 0;
};

enum class RegHive { kLocalMachine, kUsers };

// What the reads of one view of the registry found: key paths walked and
// values read, by the key's number and the folded names. Nothing in the
// database changes within a view, so each holds until the view ends; a
// process that reads ever new names within one view starts over at a bound.
class ViewMemo {
 public:
  struct Walked {
    LONG rc;
    RegKeyId key;
    std::size_t resolved;
  };
  struct Read {
    LONG rc;
    RegValueData value;
  };

  // Forgets what another view found.
  void Enter(std::uint64_t view);
  // Into `name`: the key's number, then each name after a backslash, which
  // no key name holds (a value name may: it comes last, alone). Names are
  // taken as they are spelt: another spelling of the same name is looked up
  // once more.
  static void Name(RegKeyId key, const KeyPath& path, std::u16string& name);
  static void Name(RegKeyId key, std::u16string_view value_name, std::u16string& name);

  const Walked* FindWalk(const std::u16string& name) const;
  void AddWalk(std::u16string name, const Walked& walked);
  const Read* FindRead(const std::u16string& name) const;
  void AddRead(std::u16string name, const Read& read);

 private:
  void MakeRoom(std::size_t bytes);

  std::uint64_t view_ = 0;
  std::unordered_map<std::u16string, Walked> walks_;
  std::unordered_map<std::u16string, Read> reads_;
  std::size_t read_bytes_ = 0;
};

class RegistryStore {
 public:
  // The store of the current machine root, opened on first use; null when no
  // machine root is set or the database cannot be opened. A store stays
  // alive while a key handle of it is open, even when the machine root
  // changes afterwards.
  static std::shared_ptr<RegistryStore> Current(LONG& error);

  ~RegistryStore();
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  // False in a child process that inherited the store: a SQLite connection
  // must not be used across fork.
  bool UsableHere() const;

  LONG Hive(RegHive hive, RegKeyId& key);
  // The user's own key under HKEY_USERS, created when it is missing.
  LONG UserKey(std::u16string_view user, RegKeyId& key);

  LONG OpenPath(RegKeyId base, const KeyPath& path, RegKeyId& key);
  // Reads a value of the key `path` names below `base`, finding the key and
  // reading in one transaction. On ERROR_FILE_NOT_FOUND `resolved` tells how
  // many names of the path were found (all of them: the value is missing).
  LONG GetValueAt(RegKeyId base, const KeyPath& path, std::u16string_view name, RegValueData& value,
                  std::size_t& resolved);
  // Creates the missing keys of the path in one transaction; `created` tells
  // whether the last one is new. `may_create` false refuses to add keys.
  LONG CreatePath(RegKeyId base, const KeyPath& path, bool may_create, RegKeyId& key, bool& created);
  // Deletes the key `path` names below `base` when it has no sub-keys, with
  // its values, finding it and deleting it in one transaction.
  LONG DeleteKeyAt(RegKeyId base, const KeyPath& path);
  // Deletes the key's values and every sub-key below it, in one
  // transaction; the key itself too when `including_key`.
  LONG DeleteTree(RegKeyId key, bool including_key);

  LONG SetValue(RegKeyId key, std::u16string_view name, const RegValueData& value);
  // Writes a value unless the key holds one of that name with the same type
  // and size, deciding and writing in one transaction; ERROR_FILE_EXISTS when
  // it does. A value of another type or size is no record of its kind, and
  // is replaced.
  LONG AddValue(RegKeyId key, std::u16string_view name, const RegValueData& value);
  LONG GetValue(RegKeyId key, std::u16string_view name, RegValueData& value);
  LONG DeleteValue(RegKeyId key, std::u16string_view name);

  LONG EnumSubKey(RegKeyId key, DWORD index, RegSubKey& sub_key);
  LONG EnumValue(RegKeyId key, DWORD index, std::u16string& name, RegValueData& value);
  LONG QueryInfo(RegKeyId key, RegKeyInfo& info);

 private:
  RegistryStore(std::string root, std::unique_ptr<SqlDb> db, std::unique_ptr<ChangeCounter> changes, int link_probe);

  template <typename Operation>
  LONG Run(SqlTransaction::Kind kind, Operation operation);

  LONG StoreValue(RegKeyId key, std::u16string_view name, const RegValueData& value, const char* insert);
  void CreateSchema();
  void RefoldNames(const char* select, const char* update);
  bool KeyExists(RegKeyId key);
  // Follows the path's names from `base`; `resolved` counts those found.
  LONG Walk(RegKeyId base, const KeyPath& path, RegKeyId& key, std::size_t& resolved);
  // Walk and ReadValue in a read transaction: what was looked up before in
  // the same view is answered again without a statement.
  LONG WalkInView(RegKeyId base, const KeyPath& path, RegKeyId& key, std::size_t& resolved);
  LONG ReadValueInView(RegKeyId key, std::u16string_view name, RegValueData& value);
  RegKeyId FindChild(RegKeyId parent, std::u16string_view name);
  LONG ReadValue(RegKeyId key, std::u16string_view name, RegValueData& value);
  RegKeyId AddChild(RegKeyId parent, std::u16string_view name, ULONGLONG now);
  void Touch(RegKeyId key, ULONGLONG now);
  LONG DropKey(RegKeyId key);

  std::string root_;
  std::unique_ptr<SqlDb> db_;
  std::unique_ptr<ChangeCounter> changes_;
  ReadSnapshot snapshot_;
  pid_t owner_;
  int link_probe_;                    // a descriptor of the database file, to tell it still exists
  std::atomic<bool> retired_{false};  // the file lost its name: no more writes
  RegKeyId hives_[2] = {};            // by RegHive; fixed once the schema is made
  ViewMemo memo_;
  // The value EnumValue answered last, in the view it was read in.
  struct EnumCursor {
    std::uint64_t view = 0;
    RegKeyId key = 0;
    DWORD index = 0;
    std::int64_t id = 0;
  };
  EnumCursor value_cursor_;
  std::u16string memo_name_;  // the memo name of the look-up at hand, under lock_
  std::mutex lock_;

  friend struct StoreSlot;
};

// Now as FILETIME ticks: the test clock when one is set, else the real one.
ULONGLONG RegistryNow();

}  // namespace qvplat
