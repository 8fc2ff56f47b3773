// CredentialText: a binding's own copy of one text of an SNMPv3 credential
// object, held where the exported layouts keep a text pointer. A binding
// that only pointed into the credential object would change user and pass
// phrases when the object is later reset for another binding, while its
// level and protocols stay. The copy is wiped before it is freed, since it
// may be a pass phrase.
#pragma once

#include <cstddef>

namespace devlink {

class CredentialText {
 public:
  CredentialText() = default;
  CredentialText(const CredentialText& other) { assign(other.text_); }
  CredentialText& operator=(const CredentialText& other);
  ~CredentialText() { clear(); }

  // Copies the text (none: empty); false when memory runs out, the text
  // then empty.
  bool assign(const char* text);
  // The text; never null.
  const char* get() const { return text_ ? text_ : ""; }

 private:
  void clear();

  char* text_ = nullptr;
};
static_assert(sizeof(CredentialText) == sizeof(const char*));

}  // namespace devlink
