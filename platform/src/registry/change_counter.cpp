// A number every process of one registry sees, kept in a small file mapped into
// each of them (<root>/registry.db-changes), that changes with every write
// transaction.
#include "registry/change_counter.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "registry/sqlite_db.h"

namespace qvplat {

namespace {

// The counter is shared with other processes through the mapping, so its
// atomic operations must not depend on a lock of this process.
static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);

constexpr off_t kFileSize = sizeof(std::uint64_t);

std::atomic_ref<std::uint64_t> Shared(std::uint64_t* value) { return std::atomic_ref<std::uint64_t>(*value); }

}  // namespace

ChangeCounter::ChangeCounter(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw SqlError(SQLITE_CANTOPEN, "the registry's change counter cannot be opened");
  struct stat info {};
  // Two processes creating the file at once both grow it to the same size;
  // a file of the right size is never cut, so no count is lost.
  const bool sized = fstat(fd, &info) == 0 && (info.st_size >= kFileSize || ftruncate(fd, kFileSize) == 0);
  void* mapped = sized ? mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  close(fd);
  if (mapped == MAP_FAILED) throw SqlError(SQLITE_CANTOPEN, "the registry's change counter cannot be mapped");
  value_ = static_cast<std::uint64_t*>(mapped);
}

ChangeCounter::~ChangeCounter() { munmap(value_, kFileSize); }

std::uint64_t ChangeCounter::Load() const { return Shared(value_).load(std::memory_order_acquire); }

// Writers hold the database's write lock here, so no two of them change the
// number at once.
ChangeCounter::WriteMark::WriteMark(ChangeCounter& counter) : counter_(counter) {
  const std::uint64_t now = counter_.Load();
  Shared(counter_.value_).store((now + 1) | 1, std::memory_order_seq_cst);
}

ChangeCounter::WriteMark::~WriteMark() {
  Shared(counter_.value_).store(counter_.Load() + 1, std::memory_order_release);
}

}  // namespace qvplat
