// PointerList: the library's circular doubly linked list of element pointers
// around a sentinel node. Element traits decide what is stored (copy) and
// how an element goes (release); erasing through an iterator hands the
// element back without releasing it.
#pragma once

#include <cstddef>

#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

class PointerList {
  struct Node {
    Node* next;
    Node* previous;
    void* element;
  };

 public:
  struct Traits {
    void* (*copy)(void* element);  // the element to store, nullptr on failure
    void (*release)(void* element);
  };
  // Identity copy and no-op release: the list does not own its elements.
  static Traits borrowing_traits();

  class Iterator {
   public:
    void release() { delete this; }

   private:
    friend class PointerList;
    explicit Iterator(Node* node) : node_(node) {}
    Node* node_;
  };
  // Owns an iterator, released when it goes.
  using IteratorPtr = PmsPtr<Iterator>;

  explicit PointerList(Traits traits);
  // Releases every element through the traits.
  ~PointerList();
  PointerList(const PointerList&) = delete;
  PointerList& operator=(const PointerList&) = delete;

  int push_front(void* element) { return insert_after(&sentinel_, element); }
  int push_back(void* element) { return insert_after(sentinel_.previous, element); }
  void pop_front() { drop(sentinel_.next); }
  void pop_back() { drop(sentinel_.previous); }
  void clear();
  size_t count() const { return count_; }
  // Stands on the first node, or on the sentinel when the list is empty.
  Iterator* create_iterator(int* status = nullptr);
  void rewind(Iterator* iterator) { iterator->node_ = sentinel_.next; }
  void release_iterator(Iterator* iterator) { iterator->release(); }
  // nullptr on the sentinel.
  void* current(const Iterator* iterator) const;
  void advance(Iterator* iterator);
  // Removes the node under the iterator, which moves to the next node.
  void erase(Iterator* iterator);
  PointerList* self() { return this; }
  const Traits& traits() const { return traits_; }

 private:
  int insert_after(Node* position, void* element);
  // Unlinks a node; its element is returned, not released.
  void* unlink(Node* node);
  void drop(Node* node);

  Node sentinel_;
  size_t count_ = 0;
  Traits traits_;
};

}  // namespace devlink
