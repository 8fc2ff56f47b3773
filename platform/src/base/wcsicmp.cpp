// Wide-text comparisons without regard to case.
#include <win/wcsicmp.h>

#include <string_view>

#include "base/case_fold.h"

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
  return qvplat::CompareNoCase(std::u16string_view(a), std::u16string_view(b));
}
