// The items of a list box or a combo box's list.
#include "ui/item_list.h"

#include <algorithm>

#include "base/case_fold.h"

namespace qvplat::ui {

// Keeps the items in one vector whose positions are the indexes callers use, so an insertion or
// removal shifts the later ones. Searches and sorted insertion ignore case. A sorted Add scans
// from the front and puts a text after its equals.
int ItemList::Add(std::u16string text, bool sorted) {
  auto at = items_.end();
  if (sorted) {
    at = items_.begin();
    while (at != items_.end() && CompareNoCase(at->text, text) <= 0) ++at;
  }
  at = items_.insert(at, ListItem{std::move(text)});
  return static_cast<int>(at - items_.begin());
}

int ItemList::Insert(int index, std::u16string text) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  items_.insert(items_.begin() + index, ListItem{std::move(text)});
  return index;
}

bool ItemList::Remove(int index) {
  if (!Has(index)) return false;
  items_.erase(items_.begin() + index);
  return true;
}

int ItemList::CopyText(int index, LPWSTR out) const {
  if (!Has(index)) return -1;
  const std::u16string& text = items_[index].text;
  if (out) {
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = u'\0';
  }
  return static_cast<int>(text.size());
}

int ItemList::Find(int start, std::u16string_view text, bool exact) const {
  const int n = Count();
  if (start < -1 || start >= n) start = -1;
  for (int step = 1; step <= n; ++step) {
    // The start item is tried last: 5 items and start 3 give 4, 0, 1, 2, 3. With no items the loop
    // does not run, so n is not zero here.
    const int i = (start + step) % n;
    const std::u16string& item = items_[i].text;
    if (exact ? EqualsNoCase(item, text)
              : item.size() >= text.size() && EqualsNoCase(std::u16string_view(item).substr(0, text.size()), text))
      return i;
  }
  return -1;
}

}  // namespace qvplat::ui
