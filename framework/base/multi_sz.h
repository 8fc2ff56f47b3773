// Fixed-capacity lists of narrow strings in multi-string form (each string
// followed by its NUL, the list closed by one more NUL), with a read cursor.
// The credential prompt of the document events builds its parameters in a
// CMultiSzA and reads the answer, a password among it, into a CMultiSzPairA;
// so both wipe their buffer when destroyed and cannot be copied.
#pragma once

namespace Qvps {

class CMultiSzA {
 public:
  static constexpr int kBufferSize = 3072;

  CMultiSzA();
  virtual ~CMultiSzA();
  CMultiSzA(const CMultiSzA&) = delete;
  CMultiSzA& operator=(const CMultiSzA&) = delete;

  // Moves the cursor to the string after the current one and answers it;
  // null when there is none.
  virtual const char* Next();
  // Appends a non-empty string when it fits with its NUL and the list's.
  virtual bool Add(const char* text);
  // Exact, case-sensitive match of a whole string.
  virtual bool Contains(const char* text) const;
  // Appends the strings of a multi-string list up to its first empty string,
  // all or none.
  virtual bool AppendList(const char* list);
  // The index-th string from the buffer start; the cursor does not move.
  virtual const char* GetAt(int index) const;

  // The list in multi-string form, always closed.
  const char* GetBuffer() const { return buffer_; }
  int GetCount() const { return count_; }

 protected:
  // Empties the list: count 0, cursor and end at the start, buffer zeroed.
  void Clear();
  // Bytes of the strings of `list` up to its first empty string, NULs
  // included, and how many strings that is.
  static int MeasureList(const char* list, int& strings);

  char buffer_[kBufferSize] = {};
  int count_ = 0;
  int cursor_ = 0;  // offset of the current string of an iteration
  int end_ = 0;     // offset of the NUL that closes the list
};

// Key/value list. With separator 0 keys and values are separate strings that
// alternate; with a separator each string is one entry "key<sep>value" and
// counts for two.
class CMultiSzPairA : public CMultiSzA {
 public:
  explicit CMultiSzPairA(char separator);

  // With separator 0 steps over the current key and its value.
  const char* Next() override;
  // Entries come only through Assign.
  bool Add(const char* text) override;
  bool Contains(const char* text) const override;
  bool AppendList(const char* list) override;
  // The index-th entry (it begins with its key); an index below 0 gives the
  // first.
  const char* GetAt(int index) const override;
  // The first field (key or value) equal to `text`, as a pointer into the
  // buffer; null when none.
  virtual const char* FindKey(const char* text) const;

  // Replaces the list with a multi-string list; one too large for the buffer
  // leaves it empty.
  void Assign(const char* list);
  // The value of the key; null when the key is missing or the match is a
  // value.
  const char* GetValue(const char* key) const;

 private:
  int StringIndexAt(const char* at) const;

  char separator_;
};

}  // namespace Qvps
