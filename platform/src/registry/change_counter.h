// A number every process of one registry sees, kept in a small file mapped
// into each of them (<root>/registry.db-changes), that changes with every
// write transaction. A reader compares it with the number it saw when its
// read snapshot began: equal means no process has written since, so the
// snapshot still shows the registry as it is, at the cost of one load from
// memory and no system call.
//
// A writer makes the number odd while it holds the write lock and even again
// once its commit returned. An odd number means a write may be in progress,
// or a writer died between the two steps: readers then keep no snapshot, and
// the next writer sets the number right again.
#pragma once

#include <cstdint>
#include <string>

namespace qvplat {

class ChangeCounter {
 public:
  // Maps the file, creating it when it is missing; throws SqlError with
  // SQLITE_CANTOPEN when it cannot.
  explicit ChangeCounter(const std::string& path);
  ~ChangeCounter();
  ChangeCounter(const ChangeCounter&) = delete;
  ChangeCounter& operator=(const ChangeCounter&) = delete;

  std::uint64_t Load() const;
  static bool IsSettled(std::uint64_t value) { return value % 2 == 0; }

  // Marks a write transaction of this process, from just after it took the
  // write lock until its commit or rollback has returned.
  class WriteMark {
   public:
    explicit WriteMark(ChangeCounter& counter);
    ~WriteMark();
    WriteMark(const WriteMark&) = delete;
    WriteMark& operator=(const WriteMark&) = delete;

   private:
    ChangeCounter& counter_;
  };

 private:
  std::uint64_t* value_ = nullptr;  // in the shared mapping
};

}  // namespace qvplat
