// What the capability-cache tests of the sample printer prepare: the user's
// key that holds the user's entries, and forms added at a time that already
// lies in the past when the cache reads the forms key.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <win/testing.h>
#include <win/windows.h>

#include "framework/devmode/stores/printer_user_registry.h"

namespace qvtest {

// The printer's per-user key, as the first store of the user's settings
// makes it.
inline void EnsureUserKey(HANDLE printer) {
  std::u16string key;
  EXPECT_TRUE(Qvpf::GetPrinterUserKeyPath(printer, key));
  EXPECT_TRUE(Qvpf::EnsurePrinterUserKey(printer, key));
}

// A form of 100 x 150 mm. The clock then moves on a second: the forms key
// counts only once its time lies in the past.
inline void AddPastForm(HANDLE printer, const std::u16string& name) {
  std::u16string text = name;
  FORM_INFO_1W form{};
  form.pName = reinterpret_cast<LPWSTR>(text.data());
  form.Size = {100000, 150000};
  form.ImageableArea = {0, 0, 100000, 150000};
  ASSERT_TRUE(AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form)));
  AdvanceClock(1000);
}

}  // namespace qvtest
