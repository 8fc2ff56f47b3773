// The custom-size ranges the special-page rules read from the description's
// macros.
#include "ui/specialpages/sp_custom_size.h"

#include <cstdlib>

#include "framework/description/device_description_plugin.h"
#include "framework/model/device_model_mgr.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

namespace {

// The C library's reading: blanks, a sign, digits; 0 without digits.
int LeadingNumber(const std::string& text) { return std::atoi(text.c_str()); }

// The text between `from` (after it) and the next `until`; empty and `at`
// at the end when there is none.
std::string Between(const std::string& text, size_t& at, char from, char until) {
  // The search starts at the position given, and that position ends on the closing character, not
  // after it. If the closing character is missing, the rest of the text is taken.
  const size_t open = text.find(from, at);
  if (open == std::string::npos) {
    at = text.size();
    return {};
  }
  const size_t close = text.find(until, open + 1);
  at = close == std::string::npos ? text.size() : close;
  return text.substr(open + 1, (close == std::string::npos ? text.size() : close) - open - 1);
}

bool HoldsCondition(const std::string& op, int limit, int value) {
  // A limit of zero or less means no condition was read, and an absent condition does not hold.
  if (limit <= 0) return false;
  // "<=" has to be handled here, since the general comparison accepts any value for an operator it
  // does not know.
  return op == "<=" ? value <= limit : CompareWithOperator(op, limit, value);
}

}  // namespace

// "<=WIDTH(150000)" gives 150000; text without "(" gives 0.
int ParseParenthesisedNumber(const std::string& text) {
  size_t at = 0;
  return LeadingNumber(Between(text, at, '(', ')'));
}

bool CompareWithOperator(const std::string& op, int limit, int value) {
  if (op == ">=") return value >= limit;
  if (op == "<") return value < limit;
  if (op == ">") return value > limit;
  return true;
}

// "<=WIDTH(150000)" stores "<=" and 150000 for the width. A group that does not start with "<" or
// ">" is ignored, and a later group for the same dimension replaces the earlier one.
void ParseRangeCondition(const std::string& group, SPSizeRange& range) {
  if (group.empty() || (group[0] != '>' && group[0] != '<')) return;
  const std::string op = group.size() > 1 && group[1] == '=' ? group.substr(0, 2) : group.substr(0, 1);
  const int limit = ParseParenthesisedNumber(group);
  // The width is looked for first, so a group naming both dimensions counts as a width condition.
  if (group.find("WIDTH") != std::string::npos) {
    range.widthLimit = limit;
    range.widthOperator = op;
  } else if (group.find("LENGTH") != std::string::npos) {
    range.lengthLimit = limit;
    range.lengthOperator = op;
  }
}

void ParseConstraintMacroText(const std::string& value, SPSizeRange& range) {
  std::string text = value;
  // The caret before the name must go, but those of the conditions stay, because the loop below
  // searches for them.
  if (const size_t caret = text.find('^'); caret != std::string::npos) text.erase(0, caret + 1);
  if (const size_t hyphen = text.rfind('-'); hyphen != std::string::npos) text.erase(hyphen);
  size_t at = text.find('(');
  if (at == std::string::npos) return;
  // The order is that of the text, width before length: "(90000, 140000, 300000, 450000)" gives
  // widths 90000 to 300000 and lengths 140000 to 450000.
  int* const numbers[] = {&range.minWidth, &range.minLength, &range.maxWidth, &range.maxLength};
  for (int i = 0; i < 4; ++i) {
    const char until = i == 3 ? ')' : ',';
    const size_t end = text.find(until, at + 1);
    *numbers[i] = LeadingNumber(text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
    // When a separator is missing, the number just read is kept and the remaining ones keep the
    // values they had.
    if (end == std::string::npos) return;
    at = end;
  }
  // A group without its ")" ends the reading.
  for (size_t caret = text.find('^', at); caret != std::string::npos; caret = text.find('^', caret + 1)) {
    const size_t close = text.find(')', caret);
    if (close == std::string::npos) return;
    // The length includes the ")", so the group reaches the condition parser with its number still
    // enclosed.
    ParseRangeCondition(text.substr(caret + 1, close - caret), range);
  }
}

void ParseConstraintMacroRanges(CDataMgr& data, const std::string& macro, SPSizeRange& range) {
  IDeviceModelMgr* manager = data.GetDeviceModelMgr();
  CDeviceDescription_PlugIn* description = manager != nullptr ? manager->GetDescription() : nullptr;
  if (description == nullptr) return;
  // A leading "@" belongs to the reference and not to the block's name, so it is removed before
  // the lookup.
  const std::string name = !macro.empty() && macro.front() == '@' ? macro.substr(1) : macro;
  DDNodeRef block{}, entry{};
  LPCSTR text = nullptr;
  DWORD length = 0;
  // Each step needs the node found by the one before, and the chain stops at the first failure
  // with the record unchanged.
  if (FAILED(description->FindConstruct(nullptr, &block, "*ConstraintMacro:", name.c_str())) ||
      FAILED(description->FindNode(&block, &entry, "*Return:", 0)) ||
      FAILED(description->GetNodeValue(&entry, &text, &length)) || text == nullptr)
    return;
  ParseConstraintMacroText(text, range);
}

bool IsOutsideCustomRange(const SPSizeRange& range, int length, int width) {
  // Tenths of a millimetre become thousandths to match the macro: a width of 2100 (210 mm) is
  // compared as 210000.
  const int l = length * 100, w = width * 100;
  // The limits themselves are allowed. A record still at its zeros puts every positive size
  // outside.
  if (l > range.maxLength || l < range.minLength || w > range.maxWidth || w < range.minWidth) return true;
  // Both conditions must hold to break the range. With "<=WIDTH(150000)" and "<=LENGTH(200000)", a
  // size of 1400 by 1900 inside the limits breaks it, but 1600 by 1900 does not; a single
  // condition breaks nothing.
  return HoldsCondition(range.lengthOperator, range.lengthLimit, l) &&
         HoldsCondition(range.widthOperator, range.widthLimit, w);
}

}  // namespace Qvpf
