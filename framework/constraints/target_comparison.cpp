// Targets that compare.
#include "framework/constraints/target_comparison.h"

#include <algorithm>
#include <string_view>

#include "framework/constraints/cst_dmm.h"
#include "framework/constraints/target_text.h"

namespace Qvpf {

namespace {

constexpr char kPaperDimension[] = "PaperDimension";

// Two-character prefixes first, so that ">=" is not read as ">".
struct ComparisonPrefix {
  const char* prefix;
  DWORD code;
};

// A prefix counts just at the very start, so the marker and "!" must already be gone: "#>=2"
// arrives here as ">=2".
DWORD CodeOfPrefix(const std::string& text, const ComparisonPrefix (&prefixes)[4], DWORD otherwise) {
  for (const ComparisonPrefix& p : prefixes)
    if (text.starts_with(p.prefix)) return p.code;
  return otherwise;
}

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// The text between position `from` (exclusive) and the next `stop`.
std::string_view Between(std::string_view text, size_t from, char stop) {
  // Without this test npos + 1 would wrap to 0 and the text would be read from its beginning.
  if (from == std::string_view::npos) return {};
  const size_t end = text.find(stop, from + 1);
  // When `stop` is missing the rest of the text is taken, so "RANGE(0,1" still has 1 as its upper
  // limit.
  return text.substr(from + 1, end == std::string_view::npos ? end : end - from - 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Numbers

CTarget_Value::CTarget_Value(const std::string& feature, const std::string& text, CDXDAccess* access, CCstDMM* view)
    : CTarget(kTargetValue, feature, text, access, view) {}

bool CTarget_Value::Evaluate(const std::string& value) {
  const double x = ReadDecimal(value);
  // The text is read at the first test and the limits are kept, so m_text must not change after
  // that.
  if (m_dwComparison == kUnparsed) Prepare();
  bool holds = false;
  switch (m_dwComparison) {
    case 0: holds = x > m_dFirst; break;
    case 1: holds = x >= m_dFirst; break;
    case 2: holds = x < m_dFirst; break;
    case 3: holds = x <= m_dFirst; break;
    // Both ends belong to the range: for "RANGE(0,1)" the value 1 holds and 2 does not.
    case 4: holds = m_dFirst <= x && x <= m_dSecond; break;
    default: break;
  }
  return holds != m_bNegated;
}

DWORD CTarget_Value::ParseComparison() {
  static constexpr ComparisonPrefix kPrefixes[] = {{">=", 1}, {">", 0}, {"<=", 3}, {"<", 2}};
  return CodeOfPrefix(m_text, kPrefixes, Contains(m_text, "RANGE") ? 4 : kUnparsed);
}

void CTarget_Value::Prepare() {
  m_dwComparison = ParseComparison();
  if (m_dwComparison < 4) m_dFirst = ReadDecimal(AfterComparison(m_text));
  if (m_dwComparison == 4) ParsePair();
}

void CTarget_Value::ParsePair() {
  // In "RANGE(0,1)" the parenthesis is at 5 and the comma at 7, which gives 0 and 1. Without "("
  // the comma counts as missing too, and both pieces are empty.
  const size_t open = m_text.find('(');
  const size_t comma = open == std::string::npos ? open : m_text.find(',', open + 1);
  m_dFirst = ReadDecimal(Between(m_text, open, ','));
  m_dSecond = ReadDecimal(Between(m_text, comma, ')'));
}

// ---------------------------------------------------------------------------
// Paper dimensions

CTarget_PairValue::CTarget_PairValue(const std::string& feature, const std::string& text, CDXDAccess* access,
                                     CCstDMM* view)
    : CTarget(kTargetPaper, feature, text, access, view) {}

bool CTarget_PairValue::Evaluate(const std::string& value) {
  bool satisfied = false;
  return ReadAndTest(value, satisfied) && satisfied != m_bNegated;
}

bool CTarget_PairValue::GetPlainOptions(std::vector<std::string>& options) {
  // The plain set holds the sizes that satisfy the limits themselves; a
  // negated target is complemented once, by GetOptions.
  std::vector<std::string> sizes;
  // The candidates are the paper sizes even when the target belongs to the output size;
  // ReadAndTest then looks up their dimensions under the output size feature.
  if (!m_pView || FAILED(m_pView->GetOptionKeywords(kPaperSizeFeature, sizes, 0))) return false;
  for (const std::string& size : sizes) {
    bool satisfied = false;
    if (ReadAndTest(size, satisfied) && satisfied) options.push_back(size);
  }
  // This comes before GetOptions builds the complement, so a negated target drops
  // "SameAsPaperSize" together with a current paper size that satisfies the limits.
  AddSameAsPaperSize(options);
  return true;
}

bool CTarget_PairValue::ReadAndTest(const std::string& option, bool& satisfied) {
  const char* feature = m_feature == kOutputPaperSizeFeature ? kOutputPaperSizeFeature : kPaperSizeFeature;
  std::vector<std::string> dimensions;
  if (!m_pView || FAILED(m_pView->GetOptionAttributeValues(feature, option, kPaperDimension, dimensions)) ||
      dimensions.size() < 2)
    return false;
  const double first = ReadDecimal(dimensions[0]);
  const double second = ReadDecimal(dimensions[1]);
  if (m_dwComparison == kUnparsed) Prepare();
  // Sorting the sides makes the stored order irrelevant. For "^>(100,150)" a 297 by 210 paper
  // tests 210 > 100 and 297 > 150 and holds; 90 by 300 fails on its shorter side.
  satisfied = Test(std::min(first, second), std::max(first, second));
  return true;
}

// Codes 0 to 3 need both sides to pass, so their negation holds as soon as one side fails.
bool CTarget_PairValue::Test(double s, double l) const {
  switch (m_dwComparison) {
    case 0: return s > m_dWidth && l > m_dLength;
    case 1: return s >= m_dWidth && l >= m_dLength;
    case 2: return s < m_dWidth && l < m_dLength;
    case 3: return s <= m_dWidth && l <= m_dLength;
    case 4: return s > m_dWidth;
    case 5: return s >= m_dWidth;
    case 6: return s < m_dWidth;
    case 7: return s <= m_dWidth;
    case 8: return l > m_dLength;
    case 9: return l >= m_dLength;
    case 10: return l < m_dLength;
    case 11: return l <= m_dLength;
    case 12: return m_dWidth <= s && s <= m_dUpperWidth && m_dLength <= l && l <= m_dUpperLength;
    default: return false;
  }
}

void CTarget_PairValue::Prepare() {
  // The codes lie in blocks of four, and the block picks the reader: two limits, a width, a
  // length, then the range. A new code has to fit these bounds as well as the switch in Test;
  // kUnparsed reads nothing.
  m_dwComparison = ParseComparison();
  if (m_dwComparison <= 3)
    ParsePair();
  else if (m_dwComparison <= 7)
    ParseSingleValue(m_dWidth);
  else if (m_dwComparison <= 11)
    ParseSingleValue(m_dLength);
  else if (m_dwComparison == 12)
    ParseRange();
}

DWORD CTarget_PairValue::ParseComparison() {
  static constexpr struct {
    const char* prefix;
    DWORD both, width, length;
  } kPrefixes[] = {{">=", 1, 5, 9}, {">", 0, 4, 8}, {"<=", 3, 7, 11}, {"<", 2, 6, 10}};
  // ">=WIDTH(100)" matches the first row and gives 5, which tests the shorter side against 100.
  // Without either word the limit pair applies to both sides.
  for (const auto& p : kPrefixes) {
    if (!m_text.starts_with(p.prefix)) continue;
    if (Contains(m_text, "WIDTH")) return p.width;
    return Contains(m_text, "LENGTH") ? p.length : p.both;
  }
  return Contains(m_text, "RANGE") ? 12 : kUnparsed;
}

void CTarget_PairValue::ParseSingleValue(double& limit) { limit = ReadDecimal(Between(m_text, m_text.find('('), ')')); }

void CTarget_PairValue::ParsePair() {
  // The indexing relies on ReadNumberList returning at least the number of entries asked for; the
  // same goes for ParseRange.
  const std::vector<double> limits = ReadNumberList(m_text, 2);
  m_dWidth = limits[0];
  m_dLength = limits[1];
}

void CTarget_PairValue::ParseRange() {
  // The lower corner comes first, then the upper one: "RANGE(100,150,200,300)" holds for 150 by
  // 210, since 150 lies within 100 to 200 and 210 within 150 to 300.
  const std::vector<double> limits = ReadNumberList(m_text, 4);
  m_dWidth = limits[0];
  m_dLength = limits[1];
  m_dUpperWidth = limits[2];
  m_dUpperLength = limits[3];
}

// ---------------------------------------------------------------------------
// Text lengths

CTarget_String::CTarget_String(const std::string& feature, const std::string& text, CDXDAccess* access, CCstDMM* view)
    : CTarget(kTargetString, feature, text, access, view) {}

bool CTarget_String::EvaluateText(const std::u16string& text) {
  Prepare();
  // The size counts UTF-16 units, so a character stored as a surrogate pair counts as two. The
  // signed type keeps a negative limit from being converted to a huge unsigned one.
  const long long n = static_cast<long long>(text.size());
  switch (m_dwComparison) {
    case 1: return n > m_iLimit;
    case 2: return n >= m_iLimit;
    case 3: return n < m_iLimit;
    case 4: return n <= m_iLimit;
    default: return true;
  }
}

DWORD CTarget_String::ParseComparison() {
  // These codes start at 1 and differ from those of CTarget_Value, where 1 stands for ">=". "$<4"
  // gives 3 with the limit 4: "abc" holds, "abcd" does not.
  static constexpr ComparisonPrefix kPrefixes[] = {{">=", 2}, {">", 1}, {"<=", 4}, {"<", 3}};
  return CodeOfPrefix(m_text, kPrefixes, kUnparsed);
}

void CTarget_String::Prepare() {
  m_dwComparison = ParseComparison();
  m_iLimit = m_dwComparison == kUnparsed ? 0 : ReadInteger(AfterComparison(m_text));
}

}  // namespace Qvpf
