// IPmsList: the typed lists of the SNMP layers over PointerList, owning their
// elements (released through each element's release operation): the address
// list of a name lookup, the packet list of a broadcast and the PDU list of a
// table walk or a split request.
#pragma once

#include <new>

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/base/pointer_list.h"

namespace devlink {

using PmsListIterator = PointerList::Iterator;

template <class T>
class IPmsList {
 public:
  virtual int push_front(T* element) = 0;
  virtual int push_back(T* element) = 0;
  virtual void pop_front() = 0;
  virtual void pop_back() = 0;
  virtual void clear() = 0;
  virtual size_t count() const = 0;
  // On the first element, at the end when the list is empty.
  virtual PmsListIterator* begin(int* status = nullptr) = 0;
  virtual void rewind(PmsListIterator* iterator) = 0;
  virtual void release_iterator(PmsListIterator* iterator) = 0;
  // Lends the element under the iterator, nullptr at the end.
  virtual T* element_at(const PmsListIterator* iterator) const = 0;
  virtual void advance(PmsListIterator* iterator) = 0;
  // Removes the node under the iterator without releasing its element.
  virtual void erase_at(PmsListIterator* iterator) = 0;
  virtual const PointerList::Traits& element_policy() const = 0;
  virtual void release() = 0;

 protected:
  ~IPmsList() = default;
};

template <class T>
class CPmsList final : public IPmsList<T> {
 public:
  CPmsList() : list_({store, release_element}) {}

  int push_front(T* element) override { return list_.push_front(element); }
  int push_back(T* element) override { return list_.push_back(element); }
  void pop_front() override { list_.pop_front(); }
  void pop_back() override { list_.pop_back(); }
  void clear() override { list_.clear(); }
  size_t count() const override { return list_.count(); }
  PmsListIterator* begin(int* status) override { return list_.create_iterator(status); }
  void rewind(PmsListIterator* iterator) override { list_.rewind(iterator); }
  void release_iterator(PmsListIterator* iterator) override { list_.release_iterator(iterator); }
  T* element_at(const PmsListIterator* iterator) const override { return static_cast<T*>(list_.current(iterator)); }
  void advance(PmsListIterator* iterator) override { list_.advance(iterator); }
  void erase_at(PmsListIterator* iterator) override { list_.erase(iterator); }
  const PointerList::Traits& element_policy() const override { return list_.traits(); }
  void release() override { delete this; }

 private:
  static void* store(void* element) { return element; }
  static void release_element(void* element) { static_cast<T*>(element)->release(); }

  PointerList list_;
};

// Walks a list from its first element and owns the iterator, so that the
// walk gives it back however it ends.
template <class T>
class PmsListCursor {
 public:
  explicit PmsListCursor(IPmsList<T>* list, int* status = nullptr) : list_(list), iterator_(list->begin(status)) {}

  // False when the iterator could not be made (the status says why).
  explicit operator bool() const { return iterator_ != nullptr; }
  // The element under the cursor, nullptr at the end.
  T* current() const { return list_->element_at(iterator_.get()); }
  void advance() { list_->advance(iterator_.get()); }
  void rewind() { list_->rewind(iterator_.get()); }
  // Removes the element under the cursor without releasing it.
  void erase() { list_->erase_at(iterator_.get()); }

 private:
  IPmsList<T>* list_;
  PmsPtr<PmsListIterator> iterator_;
};

template <class T>
IPmsList<T>* create_list(int* status = nullptr) {
  IPmsList<T>* list = new (std::nothrow) CPmsList<T>;
  put_status(status, list ? kOk : kErrNoMemory);
  return list;
}

}  // namespace devlink
