// PointerList.
#include "devlink/snmp/base/pointer_list.h"

#include <new>

#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

PointerList::Traits PointerList::borrowing_traits() {
  return {[](void* element) { return element; }, [](void*) {}};
}

// The sentinel linked to itself is the empty list, so inserting and unlinking need no null checks
// at the ends.
PointerList::PointerList(Traits traits) : sentinel_{&sentinel_, &sentinel_, nullptr}, traits_(traits) {}

PointerList::~PointerList() { clear(); }

int PointerList::insert_after(Node* position, void* element) {
  // Null is refused because current() uses it to mean the end.
  if (!element) return kErrInvalidArg;
  void* stored = traits_.copy(element);
  if (!stored) return kErrNoMemory;
  Node* node = new (std::nothrow) Node{position->next, position, stored};
  if (!node) {
    // Only a separate copy is released; with an identity copy the element still belongs to the
    // caller when the insertion fails.
    if (stored != element) traits_.release(stored);
    return kErrNoMemory;
  }
  // The old successor must be relinked before position->next is overwritten.
  position->next->previous = node;
  position->next = node;
  ++count_;
  return kOk;
}

void* PointerList::unlink(Node* node) {
  node->previous->next = node->next;
  node->next->previous = node->previous;
  void* element = node->element;
  delete node;
  --count_;
  return element;
}

void PointerList::drop(Node* node) {
  // Popping from an empty list lands on the sentinel, which is a member and must not be deleted.
  if (node == &sentinel_) return;
  traits_.release(unlink(node));
}

void PointerList::clear() {
  while (count_ > 0) pop_front();
}

PointerList::Iterator* PointerList::create_iterator(int* status) {
  Iterator* iterator = new (std::nothrow) Iterator(sentinel_.next);
  put_status(status, iterator ? kOk : kErrNoMemory);
  return iterator;
}

void* PointerList::current(const Iterator* iterator) const {
  return iterator->node_ == &sentinel_ ? nullptr : iterator->node_->element;
}

void PointerList::advance(Iterator* iterator) {
  if (iterator->node_ != &sentinel_) iterator->node_ = iterator->node_->next;
}

void PointerList::erase(Iterator* iterator) {
  Node* node = iterator->node_;
  if (node == &sentinel_) return;
  // Moves on before unlink deletes the node. Another iterator standing on that node would be left
  // dangling, and an owned element must be fetched with current() beforehand or it is lost.
  iterator->node_ = node->next;
  unlink(node);
}

}  // namespace devlink
