// Reading and fixing the user, clock and locale a run of the host is told
// to take, before its command runs.
#include "host/machine/machine_facts.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <win/testing.h>

namespace qvhost {

namespace {

// Checks the text of a command-line option and passes the result to the platform layer as the user
// name, clock or locale. FixMachineFact looks the option up in a table of handlers, and each
// handler sets its fact only after its checks pass.
bool FixUser(const char* value) {
  const std::string name(value);
  if (name.empty()) return false;
  qvtest::SetUserName(std::u16string(name.begin(), name.end()));
  return true;
}

bool FixClock(const char* value) {
  SYSTEMTIME utc{};
  char end = 0;
  // The last %c catches trailing characters: a clean time fills five fields, while
  // "2024-01-02T03:04Z" fills six and is refused.
  if (std::sscanf(value, "%4hu-%2hu-%2huT%2hu:%2hu%c", &utc.wYear, &utc.wMonth, &utc.wDay, &utc.wHour, &utc.wMinute,
                  &end) != 5 ||
      utc.wMonth < 1 || utc.wMonth > 12 || utc.wDay < 1 || utc.wDay > 31 || utc.wHour > 23 || utc.wMinute > 59)
    return false;
  qvtest::SetClock(utc);
  return true;
}

bool FixLocale(const char* value) {
  char* end = nullptr;
  // Base 0 accepts both notations: "0x0809" and "2057" give the same locale.
  const unsigned long lcid = std::strtoul(value, &end, 0);
  if (end == value || *end != '\0' || lcid == 0 || lcid > 0xFFFF) return false;
  qvtest::SetLocale(static_cast<LCID>(lcid));
  return true;
}

constexpr struct {
  std::string_view option;
  bool (*fix)(const char* value);
} kFacts[] = {{"--user", FixUser}, {"--clock", FixClock}, {"--locale", FixLocale}};

}  // namespace

FactOption FixMachineFact(std::string_view option, const char* value) {
  for (const auto& fact : kFacts) {
    if (option != fact.option) continue;
    // A known option without a value is a bad value, not an unknown option.
    return value && fact.fix(value) ? FactOption::kFixed : FactOption::kBadValue;
  }
  return FactOption::kNotAFact;
}

}  // namespace qvhost
