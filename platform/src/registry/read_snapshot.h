// The read transaction a registry connection keeps from one read to the
// next for as long as no process writes: reads then cost no lock of the
// database file and no transaction of their own. A read made after a write
// of any process returned sees that write, since the write changed the
// shared change counter and the kept transaction is ended and begun anew.
//
// While kept, the transaction holds a WAL read mark, so a checkpoint cannot
// start the WAL over until this process reads again (or ends).
#pragma once

#include <cstdint>

#include "registry/change_counter.h"
#include "registry/sqlite_db.h"

namespace qvplat {

class ReadSnapshot {
 public:
  ReadSnapshot(SqlDb& db, const ChangeCounter& changes) : db_(db), changes_(changes) {}
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  // Before a read: a transaction is open that shows every write that
  // returned before this call.
  void Begin();
  // After the read: the transaction is kept only when no write was in
  // progress when it began.
  void Finish();
  // Before a write of this connection and after a failure. A connection
  // closed with a transaction still open rolls it back by itself.
  void End() noexcept;

  // Changes whenever a new transaction begins: what was read in one view
  // holds for as long as the view does.
  std::uint64_t view() const { return view_; }

 private:
  SqlDb& db_;
  const ChangeCounter& changes_;
  bool open_ = false;
  std::uint64_t seen_ = 0;  // the change counter just before the transaction began
  std::uint64_t view_ = 0;
};

}  // namespace qvplat
