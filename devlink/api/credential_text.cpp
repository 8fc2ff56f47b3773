// CredentialText.
#include "devlink/api/credential_text.h"

#include <cstdlib>
#include <cstring>

namespace devlink {

// Keeps one owned text: assign wipes and frees the old copy before duplicating, hence the
// self-assignment check, without which the source would be gone before strdup.
CredentialText& CredentialText::operator=(const CredentialText& other) {
  if (this != &other) assign(other.text_);
  return *this;
}

bool CredentialText::assign(const char* text) {
  clear();
  if (!text) return true;
  text_ = strdup(text);
  return text_ != nullptr;
}

void CredentialText::clear() {
  if (!text_) return;
  explicit_bzero(text_, strlen(text_));
  free(text_);
  text_ = nullptr;
}

}  // namespace devlink
