// The custom-size ranges of the special-page rules: a "*ConstraintMacro:"
// block whose first "*Return:" names, in thousandths of a millimetre, the
// smallest and largest width and length, "^ NAME (minW, minL, maxW, maxL)",
// followed by conditions such as "^<=WIDTH(150000)". Anything from the last
// "-" on is left out.
#pragma once

#include <string>

namespace Qvpf {

class CDataMgr;

struct SPSizeRange {
  int minWidth = 0;
  int minLength = 0;
  int maxWidth = 0;
  int maxLength = 0;
  int widthLimit = 0;
  int lengthLimit = 0;
  std::string widthOperator;
  std::string lengthOperator;
};

// The macro's text read into the record; a macro the description does not
// define leaves the record as it is.
void ParseConstraintMacroRanges(CDataMgr& data, const std::string& macro, SPSizeRange& range);
// The same from the macro's "*Return:" value.
void ParseConstraintMacroText(const std::string& value, SPSizeRange& range);
// One "^" group: an operator, "WIDTH" or "LENGTH" and the limit.
void ParseRangeCondition(const std::string& group, SPSizeRange& range);
// The decimal number between the first "(" and the next ")".
int ParseParenthesisedNumber(const std::string& text);
// ">=", "<" and ">" compare the value with the limit; any other operator
// holds ("<=" is the caller's).
bool CompareWithOperator(const std::string& op, int limit, int value);
// Whether a custom size (tenths of a millimetre) breaks the range: outside
// it, or inside with both conditions holding.
bool IsOutsideCustomRange(const SPSizeRange& range, int length, int width);

}  // namespace Qvpf
