// IPmsVarBindList.
#include "devlink/snmp/message/pms_var_bind_list.h"

#include <new>
#include <vector>

#include "devlink/snmp/message/pms_value_factory.h"

namespace devlink {

namespace {

// Keeps the varbinds in a vector of owning pointers, in PDU order. Additions at either end meet in
// insert, which adopts a varbind only once it is stored, and removals move the pointer out before
// erasing its slot. Copies clone each varbind, while take_front moves them to the new list and
// shortens this one.
constexpr size_t kFirstCapacity = 16;

class CPmsVarBindList final : public IPmsVarBindList {
 public:
  void release() override { delete this; }
  IPmsVarBindList* clone(int* status) const override { return copy_range_of(0, items_.size(), status); }
  bool equals(const IPmsVarBindList* other) const override;
  size_t count() const override { return items_.size(); }
  int reserve(size_t count) override;
  int add(IPmsOid* name, IPmsValue* value) override { return add_at(items_.size(), name, value); }
  int push_back(IPmsVarBind* varbind) override { return insert(items_.size(), varbind); }
  int add_front(IPmsOid* name, IPmsValue* value) override { return add_at(0, name, value); }
  int push_front(IPmsVarBind* varbind) override { return insert(0, varbind); }
  int remove_at(size_t position, IPmsVarBind** out) override;
  bool pop_front_parts(IPmsOid** name, IPmsValue** value) override;
  IPmsVarBind* pop_front() override;
  IPmsVarBind* at(size_t position) const override;
  IPmsVarBindList* copy_range(size_t start, size_t count, int* status) const override;
  IPmsVarBindList* take_front(size_t count, int* status) override;
  void mark_error(int status, int64_t index) override;
  void mark_all(int status) override;

 private:
  int insert(size_t position, IPmsVarBind* varbind);
  int add_at(size_t position, IPmsOid* name, IPmsValue* value);
  IPmsVarBindList* copy_range_of(size_t start, size_t count, int* status) const;

  std::vector<PmsPtr<IPmsVarBind>> items_;
};

// Order matters: position i is compared with position i of the other list.
bool CPmsVarBindList::equals(const IPmsVarBindList* other) const {
  if (!other || other->count() != items_.size()) return false;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!same_or_none<IPmsVarBind>(items_[i].get(), other->at(i))) return false;
  }
  return true;
}

// A capacity reserved here also switches off the first-time reserve in insert: after reserve(3)
// the list starts with room for 3, not 16.
int CPmsVarBindList::reserve(size_t count) {
  return guard_alloc([&] {
    items_.reserve(count);
    return kOk;
  });
}

int CPmsVarBindList::insert(size_t position, IPmsVarBind* varbind) {
  if (!varbind) return kErrInvalidArg;
  return guard_alloc([&] {
    // Varbinds are mostly added one by one: room for a table row's at
    // once, rather than growing at every power of two.
    if (items_.capacity() == 0) items_.reserve(kFirstCapacity);
    if (position == items_.size()) {
      // The vector builds the owning pointer from the raw one in its own storage, so a failed
      // allocation leaves the varbind with the caller.
      items_.emplace_back(varbind);
    } else {
      // Every later pointer shifts by one place, so adding at the front costs time in proportion
      // to the list's length.
      items_.emplace(items_.begin() + static_cast<std::ptrdiff_t>(position), varbind);
    }
    return kOk;
  });
}

int CPmsVarBindList::add_at(size_t position, IPmsOid* name, IPmsValue* value) {
  if (!name) return kErrInvalidArg;
  int status = kOk;
  PmsPtr<IPmsVarBind> varbind(create_varbind(&status));
  if (!varbind) return status;
  // The value is created before the parts change hands, so a failure leaves
  // them with the caller.
  PmsPtr<IPmsValue> null_value;
  if (!value) {
    null_value.reset(create_value_by_asn_type(kPmsNull, &status));
    if (!null_value) return status;
  }
  // The varbind goes in still empty, because this is the last step that can fail. The caller's
  // name and value are adopted only after it.
  if ((status = insert(position, varbind.get())) != kOk) return status;
  // The list already owns the varbind, so the local pointer must let go of it. The value passed is
  // not null here, so set returns kOk and its result can be ignored.
  varbind.release()->set(name, value ? value : null_value.release());
  return kOk;
}

int CPmsVarBindList::remove_at(size_t position, IPmsVarBind** out) {
  if (position >= items_.size()) return kErrInvalidArg;
  // Moving the pointer out first keeps erase from releasing the varbind. Without an out-parameter,
  // the local owner releases it on return.
  PmsPtr<IPmsVarBind> varbind = std::move(items_[position]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
  if (out) *out = varbind.release();
  return kOk;
}

bool CPmsVarBindList::pop_front_parts(IPmsOid** name, IPmsValue** value) {
  if (items_.empty()) return false;
  PmsPtr<IPmsVarBind> varbind(pop_front());
  if (varbind) varbind->take(name, value);
  return true;
}

// On an empty list remove_at refuses position 0 and leaves its out-parameter alone, so the initial
// nullptr is returned.
IPmsVarBind* CPmsVarBindList::pop_front() {
  IPmsVarBind* varbind = nullptr;
  remove_at(0, &varbind);
  return varbind;
}

IPmsVarBind* CPmsVarBindList::at(size_t position) const {
  return position < items_.size() ? items_[position].get() : nullptr;
}

// A start at or past the end is refused, so any range of an empty list fails, whereas clone
// bypasses this check and gives an empty copy.
IPmsVarBindList* CPmsVarBindList::copy_range(size_t start, size_t count, int* status) const {
  if (start >= items_.size()) {
    put_status(status, kErrInvalidArg);
    return nullptr;
  }
  return copy_range_of(start, count, status);
}

IPmsVarBindList* CPmsVarBindList::copy_range_of(size_t start, size_t count, int* status) const {
  int result = kOk;
  PmsPtr<IPmsVarBindList> copy(create_varbind_list(&result));
  // Comparing with what is left avoids an overflow in start + count, but needs start to be no
  // greater than the size. With 10 items and start 7, a count of 2 ends at 9 and a count of 5 ends
  // at 10.
  const size_t end = count < items_.size() - start ? start + count : items_.size();
  for (size_t i = start; copy && result == kOk && i < end; ++i) {
    PmsPtr<IPmsVarBind> varbind(items_[i] ? items_[i]->clone(&result) : nullptr);
    if (result == kOk) result = varbind ? copy->push_back(varbind.get()) : kErrInvalidArg;
    // The new list owns the clone only after a successful push_back; until then the local pointer
    // releases it. One failure ends the loop and discards the whole copy.
    if (result == kOk) varbind.release();
  }
  put_status(status, result);
  return result == kOk ? copy.release() : nullptr;
}

IPmsVarBindList* CPmsVarBindList::take_front(size_t count, int* status) {
  int result = kOk;
  // The cast holds because create_varbind_list makes no other class; it gives direct access to the
  // vector.
  auto* taken = static_cast<CPmsVarBindList*>(create_varbind_list(&result));
  if (taken) {
    const size_t n = count < items_.size() ? count : items_.size();
    result = guard_alloc([&] {
      // With the room reserved up front, the moves below allocate nothing. A failure can thus only
      // come before the first move and leaves this list whole.
      taken->items_.reserve(n);
      return kOk;
    });
    if (result == kOk) {
      for (size_t i = 0; i < n; ++i) taken->items_.push_back(std::move(items_[i]));
      // The first n slots are empty after the moves; erasing them brings the remaining varbinds to
      // the front.
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(n));
    } else {
      taken->release();
      taken = nullptr;
    }
  }
  put_status(status, result);
  return taken;
}

void CPmsVarBindList::mark_error(int status, int64_t index) {
  // Position i matches index i + 1. With three varbinds, index 2 and status 5, the marks become
  // 100, 5, 100. An index of 0 or past the end marks them all kVarBindNotFailed.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]) items_[i]->set_status(static_cast<int64_t>(i) + 1 == index ? status : kVarBindNotFailed);
  }
}

void CPmsVarBindList::mark_all(int status) {
  for (auto& varbind : items_) {
    if (varbind) varbind->set_status(status);
  }
}

}  // namespace

IPmsVarBindList* create_varbind_list(int* status) {
  IPmsVarBindList* list = new (std::nothrow) CPmsVarBindList;
  put_status(status, list ? kOk : kErrNoMemory);
  return list;
}

}  // namespace devlink
