#include "devlink/snmp/message/pms_text.h"

#include <cstring>
#include <new>

#include "devlink/snmp/base/status_codes.h"

namespace devlink {

int CPmsText::assign(const char* text, size_t count) {
  try {
    text_.assign(text ? text : "", text ? count : 0);
    return kOk;
  } catch (const std::bad_alloc&) {
    text_.clear();
    return kErrNoMemory;
  }
}

int CPmsText::assign(const char* text) { return assign(text, text ? std::strlen(text) : 0); }

int CPmsText::append(const char* text, size_t count) {
  if (!text || count == 0) return kOk;
  try {
    text_.append(text, count);
    return kOk;
  } catch (const std::bad_alloc&) {
    text_.clear();
    return kErrNoMemory;
  }
}

int CPmsText::append(const char* text) { return append(text, text ? std::strlen(text) : 0); }

void CPmsText::erase(size_t pos, size_t count) {
  if (pos >= text_.size()) return;
  text_.erase(pos, count);
}

}  // namespace devlink
