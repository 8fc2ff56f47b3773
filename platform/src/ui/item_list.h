// The items of a list box or a combo box's list: texts with their data,
// kept in order or sorted, found by prefix or whole text.
#pragma once

#include <string>
#include <vector>

#include <win/types.h>

namespace qvplat::ui {

struct ListItem {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

class ItemList {
 public:
  // The index of the new item: at the end, or in sorted place.
  int Add(std::u16string text, bool sorted);
  // At `index`, or at the end for -1; -1 when the index is past the end.
  int Insert(int index, std::u16string text);
  bool Remove(int index);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  bool Has(int index) const { return index >= 0 && index < Count(); }
  ListItem& At(int index) { return items_[index]; }
  const ListItem& At(int index) const { return items_[index]; }
  // The first item after `start` (-1 for the whole list) whose text starts
  // with, or equals, `text` ignoring case, wrapping round; -1 for none.
  int Find(int start, std::u16string_view text, bool exact) const;
  // The item's text and NUL into a buffer the caller sized by the text's
  // length (LB_GETTEXT, CB_GETLBTEXT); the length, or -1 for no such item.
  int CopyText(int index, LPWSTR out) const;

 private:
  std::vector<ListItem> items_;
};

}  // namespace qvplat::ui
