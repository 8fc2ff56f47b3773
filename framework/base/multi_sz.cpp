// Fixed-capacity lists of narrow strings in multi-string form (each string
// followed by its NUL, the list closed by one more NUL), with a read cursor.
#include "framework/base/multi_sz.h"

#include <string.h>

namespace Qvps {

namespace {

// Offset of the string after the one that starts at `at`.
int NextString(const char* buffer, int at) { return at + static_cast<int>(strlen(buffer + at)) + 1; }

}  // namespace

CMultiSzA::CMultiSzA() = default;

CMultiSzA::~CMultiSzA() { explicit_bzero(buffer_, sizeof buffer_); }

void CMultiSzA::Clear() {
  explicit_bzero(buffer_, sizeof buffer_);
  count_ = 0;
  cursor_ = 0;
  end_ = 0;
}

int CMultiSzA::MeasureList(const char* list, int& strings) {
  // Stops once the list is larger than any buffer, so an oversized list is
  // not read to its end.
  int bytes = 0;
  strings = 0;
  for (const char* at = list; bytes <= kBufferSize && *at; at = list + bytes) {
    bytes += static_cast<int>(strnlen(at, kBufferSize + 1)) + 1;
    ++strings;
  }
  return bytes;
}

const char* CMultiSzA::Next() {
  if (buffer_[cursor_] == '\0') return nullptr;
  cursor_ = NextString(buffer_, cursor_);
  return buffer_[cursor_] ? buffer_ + cursor_ : nullptr;
}

bool CMultiSzA::Add(const char* text) {
  if (!text || !*text) return false;
  const size_t length = strlen(text);
  if (static_cast<size_t>(end_) + length + 2 > kBufferSize) return false;
  memcpy(buffer_ + end_, text, length + 1);
  end_ += static_cast<int>(length) + 1;
  buffer_[end_] = '\0';
  ++count_;
  return true;
}

bool CMultiSzA::Contains(const char* text) const {
  if (!text) return false;
  for (int at = 0; buffer_[at]; at = NextString(buffer_, at))
    if (strcmp(buffer_ + at, text) == 0) return true;
  return false;
}

bool CMultiSzA::AppendList(const char* list) {
  if (!list) return false;
  int strings = 0;
  const int bytes = MeasureList(list, strings);
  if (bytes + 1 > kBufferSize - end_) return false;
  memcpy(buffer_ + end_, list, static_cast<size_t>(bytes));
  end_ += bytes;
  buffer_[end_] = '\0';
  count_ += strings;
  return true;
}

const char* CMultiSzA::GetAt(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  int at = 0;
  for (int i = 0; i < index && buffer_[at]; ++i) at = NextString(buffer_, at);
  return buffer_[at] ? buffer_ + at : nullptr;
}

CMultiSzPairA::CMultiSzPairA(char separator) : separator_(separator) {}

void CMultiSzPairA::Assign(const char* list) {
  Clear();
  if (!list || !*list) return;
  int strings = 0;
  const int bytes = MeasureList(list, strings);
  if (bytes + 1 > kBufferSize) return;
  memcpy(buffer_, list, static_cast<size_t>(bytes));
  end_ = bytes;
  count_ = separator_ ? 2 * strings : strings;
}

const char* CMultiSzPairA::FindKey(const char* text) const {
  // A text holding the separator is no single field.
  if (!text || (separator_ && strchr(text, separator_))) return nullptr;
  const size_t length = strlen(text);
  for (int at = 0; buffer_[at]; at = NextString(buffer_, at)) {
    if (!separator_) {
      if (strcmp(buffer_ + at, text) == 0) return buffer_ + at;
      continue;
    }
    // Every field of the entry, left to right; an empty last field is never
    // a match.
    for (const char* field = buffer_ + at; *field;) {
      if (strncmp(field, text, length) == 0 && (field[length] == separator_ || field[length] == '\0')) return field;
      field = strchr(field, separator_);
      if (!field) break;
      ++field;
    }
  }
  return nullptr;
}

int CMultiSzPairA::StringIndexAt(const char* at) const {
  int index = 0;
  for (int offset = 0; buffer_ + offset < at; offset = NextString(buffer_, offset)) ++index;
  return index;
}

const char* CMultiSzPairA::GetValue(const char* key) const {
  const char* found = FindKey(key);
  if (!found) return nullptr;
  const size_t length = strlen(key);
  if (found[length] != separator_) return nullptr;
  // With separator 0 the value is the next string, and only a key (an even
  // position) has one.
  if (!separator_ && StringIndexAt(found) % 2 != 0) return nullptr;
  return found + length + 1;
}

bool CMultiSzPairA::Contains(const char* text) const { return FindKey(text) != nullptr; }

const char* CMultiSzPairA::Next() {
  if (separator_) return CMultiSzA::Next();
  if (buffer_[cursor_] == '\0') return nullptr;
  cursor_ = NextString(buffer_, cursor_);
  if (buffer_[cursor_]) cursor_ = NextString(buffer_, cursor_);
  return buffer_[cursor_] ? buffer_ + cursor_ : nullptr;
}

const char* CMultiSzPairA::GetAt(int index) const {
  if (index < 0) index = 0;
  if (index >= count_ / 2) return nullptr;
  const int strings_per_entry = separator_ ? 1 : 2;
  int at = 0;
  for (int i = 0; i < index * strings_per_entry && buffer_[at]; ++i) at = NextString(buffer_, at);
  return buffer_[at] ? buffer_ + at : nullptr;
}

bool CMultiSzPairA::Add(const char*) { return false; }

bool CMultiSzPairA::AppendList(const char*) { return false; }

}  // namespace Qvps
