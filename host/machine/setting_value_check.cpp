// Whether a value typed for a setting fits the feature before anything is
// stored.
#include "host/machine/setting_value_check.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "framework/base/text_convert.h"
#include "framework/jobcontrol/device_code_page.h"
#include "framework/model/device_model_mgr.h"

namespace qvhost {

namespace {

// Decides whether a typed value fits its feature, from the attributes the model gives for it.
// CheckSettingValue picks the check by "*InputType:" and "*DataType:": numbers go to CheckNumber,
// which takes its limits from the feature and falls back to the tables here, while texts go
// through the code page and then the passcode rule or the length. Values of other kinds pass. A
// refusal returns false with a message for the user in `error`.
struct NumberType {
  const char* name;
  double lowest;
  double highest;
};
// Without a "*DataType:" a value is a DWORD.
constexpr NumberType kIntegerTypes[] = {
    {"BYTE", 0, 255},
    {"CHAR", -128, 127},
    {"SHORT", -32768, 32767},
    {"WORD", 0, 65535},
    {"LONG", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
    {"DWORD", 0, std::numeric_limits<uint32_t>::max()},
    {"BOOL", 0, 1},
    {"BIT", 0, 1},
};
// The lowest value is the negated maximum, because numeric_limits::min() of a real type is its
// smallest positive value.
constexpr NumberType kRealTypes[] = {
    {"FLOAT", -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
    {"DOUBLE", -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
};

// An attribute that is missing, empty or cannot be read comes back as an empty string, which the
// callers take as not set.
std::string FirstAttribute(Qvpf::CDeviceModelMgr& manager, const std::string& feature, const char* attribute) {
  std::vector<std::string> values;
  if (FAILED(manager.GetFeatureAttributeList(feature, attribute, values)) || values.empty()) return {};
  return values.front();
}

template <size_t N>
const NumberType* FindType(const NumberType (&types)[N], const std::string& name) {
  for (const NumberType& type : types)
    if (name == type.name) return &type;
  return nullptr;
}

// The whole text as a number, no blanks or trailing characters.
std::optional<double> ParseNumber(const std::string& text, bool integer) {
  const char* end = text.data() + text.size();
  if (integer) {
    long long value = 0;
    // from_chars takes no leading blank or plus sign, and `next` short of the end means trailing
    // characters: "12" passes, "12a" and "" do not.
    const auto [next, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || next != end) return std::nullopt;
    // A double holds whole numbers up to 2^53 exactly, so the 32-bit limits compare without
    // rounding.
    return static_cast<double>(value);
  }
  double value = 0;
  const auto [next, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || next != end) return std::nullopt;
  return value;
}

// An empty or unreadable limit gives no value, so that the caller falls back to its own.
std::optional<double> Limit(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return ParseNumber(text, false);
}

std::string Shown(double value, bool integer) {
  std::ostringstream out;
  if (integer) {
    // Written as a double, 4294967295 would come out as 4.29497e+09.
    out << static_cast<long long>(value);
  } else {
    out << value;
  }
  return out.str();
}

bool CheckNumber(Qvpf::CDeviceModelMgr& manager, const std::string& feature, const std::string& value,
                 const NumberType& type, bool integer, std::string& error) {
  // Each end falls back on its own: a BYTE with a "*MinValue:" of 10 and no maximum takes 10 to
  // 255, both included.
  const double lowest = Limit(FirstAttribute(manager, feature, "*MinValue:")).value_or(type.lowest);
  const double highest = Limit(FirstAttribute(manager, feature, "*MaxValue:")).value_or(type.highest);
  const std::string range =
      (integer ? "a whole number from " : "a number from ") + Shown(lowest, integer) + " to " + Shown(highest, integer);
  const std::optional<double> number = ParseNumber(value, integer);
  if (!number) {
    error = feature + " takes " + range + "; \"" + value + "\" is not one";
    return false;
  }
  if (*number < lowest || *number > highest) {
    error = feature + "=" + value + " is out of range: " + feature + " takes " + range;
    return false;
  }
  return true;
}

// "STR(33)" holds 32 characters and the terminator.
std::optional<size_t> TextLimit(Qvpf::CDeviceModelMgr& manager, const std::string& feature,
                                const std::string& dataType) {
  // "*MaxLength:" wins over the size in the data type; a negative one is ignored.
  if (const std::optional<double> most = Limit(FirstAttribute(manager, feature, "*MaxLength:")); most && *most >= 0)
    return static_cast<size_t>(*most);
  if (!dataType.starts_with("STR(")) return std::nullopt;
  const size_t size = std::strtoul(dataType.c_str() + 4, nullptr, 10);
  // A size of 0, which strtoul also gives for text that is no number, means no limit; subtracting
  // 1 from it would wrap around.
  return size > 0 ? std::optional<size_t>(size - 1) : std::nullopt;
}

// A held job's passcode is keyed in at the printer's panel: digits only,
// at least as many as the printer's minimum setting asks. Empty clears it.
struct PasscodeRule {
  const char* feature;
  const char* minimum;  // the setting that holds the fewest digits taken
};
constexpr PasscodeRule kPasscodeRules[] = {{"SecurePrintPasscode", "MinDigitPasscode"}};

// With a minimum of 4 and a limit of 8, "0123" passes, while "123" and "12a4" are refused.
bool CheckPasscode(Qvpf::CDeviceModelMgr& manager, const PasscodeRule& rule, const std::u16string& text, size_t most,
                   std::string& error) {
  if (text.empty()) return true;
  std::string minimumText;
  size_t fewest = 0;
  // A minimum that cannot be read or is not a number leaves 0, so no length is too short.
  if (SUCCEEDED(manager.GetCurrentOptionA(rule.minimum, minimumText)))
    fewest = static_cast<size_t>(Limit(minimumText).value_or(0));
  const bool digits = std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
  if (digits && text.size() >= fewest && text.size() <= most) return true;
  // The message tells the length or the kind of characters, not the passcode itself.
  error = std::string(rule.feature) + " takes " + std::to_string(fewest) + " to " + std::to_string(most) +
          " digits; the value given has " +
          (digits ? std::to_string(text.size()) : std::string("characters other than digits"));
  return false;
}

}  // namespace

bool CheckSettingValue(Qvpf::CDeviceModelMgr& manager, const std::string& feature, const std::string& value,
                       std::string& error) {
  const std::string input = FirstAttribute(manager, feature, "*InputType:");
  const std::string dataType = FirstAttribute(manager, feature, "*DataType:");
  if (input == "Integer") {
    const NumberType* type = FindType(kIntegerTypes, dataType.empty() ? "DWORD" : dataType);
    return !type || CheckNumber(manager, feature, value, *type, true, error);
  }
  // Real types are recognized by the data type alone, whatever input type other than Integer the
  // feature has.
  if (const NumberType* real = FindType(kRealTypes, dataType))
    return CheckNumber(manager, feature, value, *real, false, error);
  if (input != "Text") return true;
  const std::u16string text = Qvpf::Utf8ToWide(value);
  // A narrow text field keeps the text in the printer's code page: a
  // character outside it would be kept, and printed, as another.
  if (dataType.starts_with("STR(") && !Qvpf::ToDeviceCodePage(&manager, text)) {
    error = feature + " takes only characters of the printer's code page " +
            std::to_string(Qvpf::GetDescriptionCodePage(&manager)) + "; the value given has others";
    return false;
  }
  // The limit is compared with UTF-16 units, so a character outside the basic plane counts as two.
  const std::optional<size_t> most = TextLimit(manager, feature, dataType);
  // Without a limit the passcode's own length stands in for it, so only the digits and the minimum
  // decide.
  for (const PasscodeRule& rule : kPasscodeRules)
    if (feature == rule.feature) return CheckPasscode(manager, rule, text, most.value_or(text.size()), error);
  if (!most || text.size() <= *most) return true;
  error = feature + " takes at most " + std::to_string(*most) + " characters; the value given has " +
          std::to_string(text.size());
  return false;
}

}  // namespace qvhost
