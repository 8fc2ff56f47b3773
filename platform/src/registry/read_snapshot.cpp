// The read transaction a registry connection keeps from one read to the next
// for as long as no process writes.
#include "registry/read_snapshot.h"

#include <sqlite3.h>

namespace qvplat {

void ReadSnapshot::Begin() {
  if (open_ && changes_.Load() == seen_) return;
  End();
  // Read before the transaction takes its view: a write that lands in
  // between changes the counter again, and the next read looks anew.
  seen_ = changes_.Load();
  SqlStatement(db_, "BEGIN").Run();
  open_ = true;
  ++view_;
}

void ReadSnapshot::Finish() {
  if (!ChangeCounter::IsSettled(seen_)) End();
}

void ReadSnapshot::End() noexcept {
  if (!open_) return;
  sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  open_ = false;
}

}  // namespace qvplat
