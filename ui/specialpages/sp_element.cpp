// One special page of a job and the texts of its row in the special-pages
// list.
#include "ui/specialpages/sp_element.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

namespace {

constexpr UINT kFrontCoverText = 54435;
constexpr UINT kBackCoverText = 54436;
constexpr UINT kCoverKindText = 54437;
constexpr UINT kQuantityText = 54438;
constexpr UINT kInsertKindText = 54439;
constexpr UINT kExceptionKindText = 54440;
constexpr UINT kCustomColorText = 54444;
constexpr UINT kCustomTypeText = 54445;
constexpr DWORD kActionHide = 9;

std::u16string ModelString(CDataMgr& data, UINT id) {
  std::u16string text;
  data.GetModelResourceString(id, text);
  return text;
}
std::u16string OptionName(CDataMgr& data, const std::string& feature, const std::string& option) {
  std::u16string name;
  data.GetOptionDisplayNameW(feature, option, name);
  return name;
}
std::u16string FeatureName(CDataMgr& data, const std::string& feature) {
  std::u16string name;
  data.GetFeatureDisplayNameW(feature, name);
  return name;
}
std::u16string Number(int value) { return Utf8ToWide(std::to_string(value)); }

bool IsHidden(CDataMgr& data, const std::string& feature) {
  // Without a constraint handler nothing counts as hidden.
  return data.GetCstHandler() && data.GetConstrainedOptionList(feature) == kActionHide;
}

// A unit of the custom size: how its text is made from tenths of a
// millimetre.
struct SizeUnit {
  // The keyword is compared with the element's units. The conversion gives a whole number, and the
  // divisor and format must fit it: 2970 tenths of a millimetre stay 2970, are divided by 10 and
  // print as "297.0".
  const char* keyword;
  const char* format;
  const char16_t* name;
  double divisor;
  LONG (*convert)(LONG tenths);
};

LONG AsTenths(LONG tenths) { return tenths; }
// Hundredths of an inch, halves rounded away from zero.
LONG AsHundredthsOfInch(LONG tenths) {
  // Multiplying by 1000 and dividing by 254 gives thousandths of an inch; adding 5 and dividing by
  // 10 rounds these to hundredths. 2970 gives 11692, then 1169, shown as "11.69". The sign is
  // taken off first so that negative values round alike. With a 32-bit LONG the product overflows
  // above 2147483 tenths.
  const LONG magnitude = (std::labs(tenths) * 1000 / 254 + 5) / 10;
  return tenths < 0 ? -magnitude : magnitude;
}

constexpr SizeUnit kSizeUnits[] = {
    {"Millimeter", "%.1f", u"mm", 10, AsTenths},
    {"Inches", "%.2f", u"Inches", 100, AsHundredthsOfInch},
    {"Point", "%.0f", u"Points", 1, TenthMmToPoints},
};

std::u16string FormatLength(const SizeUnit& unit, int tenths) {
  char text[256];
  // FormatCustomSize looks for a point in this text, so it depends on the C locale's decimal point
  // being written here.
  std::snprintf(text, sizeof text, unit.format, unit.convert(tenths) / unit.divisor);
  return Utf8ToWide(text);
}

constexpr const char* kTabTypes[] = {"Tab1", "Tab2", "Tab3", "Tab4", "Tab1Exception", "Tab2Exception"};

}  // namespace

std::u16string FormatCustomSize(int width, int length, const std::string& units, CDataMgr& data) {
  const SizeUnit* unit = nullptr;
  for (const SizeUnit& known : kSizeUnits)
    if (units == known.keyword) unit = &known;
  // Units that are not in the table give an empty text instead of a size in a wrong unit.
  if (!unit) return {};
  // Without a separator of the user's the point stays.
  std::u16string separator;
  if (FAILED(data.GetCurrentOptionW("DecimalComma", separator)) || separator.empty()) separator = u".";
  std::u16string widthText = FormatLength(*unit, width);
  // The width's point is replaced before the parts are joined, so that the search from the end
  // below finds the length's. With a comma, 2100 by 2970 in "Millimeter" gives "210,0 x 297,0 mm".
  // Points have no decimals, and both searches then find nothing.
  if (const size_t dot = widthText.find(u'.'); dot != std::u16string::npos) widthText.replace(dot, 1, separator);
  std::u16string text = widthText + u" x " + FormatLength(*unit, length) + u" " + unit->name;
  if (const size_t dot = text.rfind(u'.'); dot != std::u16string::npos) text.replace(dot, 1, separator);
  return text;
}

std::u16string FormatTabNumber(const CSPElement& element, CDataMgr& data) {
  const std::string type = element.GetPaperType();
  bool tab = false;
  // The type has to match one of the names in full; other paper types get an empty text, which
  // callers can append as it is.
  for (const char* known : kTabTypes) tab = tab || type == known;
  if (!tab) return {};
  int number = 0;
  // The number comes from the current settings, not from the element, so the tab elements of a
  // list show the same one.
  data.GetCurrentOptionInt("NumberInSequence", number);
  return FeatureName(data, "Parentheses_Left") + Number(number) + FeatureName(data, "Parentheses_Right");
}

std::string GetExceptionRangeText(const CSPElement& element) {
  if (element.GetKind() != kSPException) return {};
  const std::string first = std::to_string(element.GetFirstPage());
  // A single page is written once: 5 to 5 gives "5", 5 to 8 gives "5-8". Other kinds of element
  // give an empty text.
  if (element.GetFirstPage() == element.GetLastPage()) return first;
  return first + "-" + std::to_string(element.GetLastPage());
}

// ---------------------------------------------------------------------------
// CSPElement

CSPElement::CSPElement(std::string paperSize, std::string paperColor, std::string paperType, std::string units,
                       int customLength, int customWidth, int kind, int selectState)
    : m_paperSize(std::move(paperSize)),
      m_paperColor(std::move(paperColor)),
      m_paperType(std::move(paperType)),
      m_units(std::move(units)),
      m_customLength(customLength),
      m_customWidth(customWidth),
      m_kind(kind),
      m_selectState(selectState) {}

// The base class compares nothing and calls every element different. The cover, insert and
// exception classes replace this with a real comparison.
bool CSPElement::IsDifferent(const CSPElement*) const { return true; }

bool CSPElement::SamePaper(const CSPElement& other) const {
  // Names alone are compared, so two "SpecifySize" papers of different measurements are the same
  // here. The IsDifferent methods therefore ask SameSize as well.
  return GetPaperSize() == other.GetPaperSize() && GetPaperColor() == other.GetPaperColor() &&
         GetPaperType() == other.GetPaperType();
}

bool CSPElement::SameSize(const CSPElement& other) const {
  return GetCustomLength() == other.GetCustomLength() && GetCustomWidth() == other.GetCustomWidth();
}

std::u16string CSPElement::PaperSettingsText(CDataMgr& data) const {
  // A custom size has no useful option name, so its measurements are written out with their units;
  // other sizes show their display name.
  const std::u16string size = GetPaperSize() == "SpecifySize"
                                  ? FormatCustomSize(GetCustomWidth(), GetCustomLength(), GetUnits(), data)
                                  : OptionName(data, "SPPaperSize", GetPaperSize());
  // The prefix is added when the option's keyword contains "Custom" anywhere in it, and is empty
  // otherwise.
  const std::u16string colorPrefix =
      GetPaperColor().find("Custom") != std::string::npos ? ModelString(data, kCustomColorText) : std::u16string();
  const std::u16string typePrefix =
      GetPaperType().find("Custom") != std::string::npos ? ModelString(data, kCustomTypeText) : std::u16string();
  return size + u", " + colorPrefix + OptionName(data, "SPPaperColor", GetPaperColor()) + u", " + typePrefix +
         OptionName(data, "SPPaperType", GetPaperType()) + FormatTabNumber(*this, data);
}

std::u16string CSPElement::PaperText(CDataMgr& data) const {
  // When the sheet comes from the inserter tray, the tray's name takes the place of size, colour
  // and type. If the tray feature is hidden, the paper is shown although the element still says
  // "On".
  if (GetInserterTray() == "On" && !IsHidden(data, "SPTray8Inserter")) return FeatureName(data, "SPTray8Inserter");
  return PaperSettingsText(data);
}

// ---------------------------------------------------------------------------
// CSP_CoverElement

CSP_CoverElement::CSP_CoverElement(std::string coverOption, std::string paperSize, std::string paperColor,
                                   std::string paperType, std::string printingOption, std::string inserterTray,
                                   std::string units, int customLength, int customWidth, int kind, int selectState)
    : CSPElement(std::move(paperSize), std::move(paperColor), std::move(paperType), std::move(units), customLength,
                 customWidth, kind, selectState),
      m_coverOption(std::move(coverOption)),
      m_printingOption(std::move(printingOption)),
      m_inserterTray(std::move(inserterTray)) {}

std::u16string CSP_CoverElement::GetPositionText(CDataMgr& data) const {
  // Any kind but the front cover is shown as the back cover.
  return ModelString(data, GetKind() == kSPFrontCover ? kFrontCoverText : kBackCoverText);
}

std::u16string CSP_CoverElement::GetKindText(CDataMgr& data) const { return ModelString(data, kCoverKindText); }

std::u16string CSP_CoverElement::GetDescriptionText(CDataMgr& data) const {
  // The printing option's name is looked up under "CoverPrintingOptions" for back covers too.
  return OptionName(data, "CoverPrintingOptions", m_printingOption) + u"; " + PaperText(data);
}

bool CSP_CoverElement::IsDifferent(const CSPElement* other) const {
  // A null pointer counts as different, and the selection state is not compared. The cover setters
  // use the answer to leave an identical cover in place without an undo step.
  return !other || other->GetKind() != GetKind() || other->GetCoverOption() != m_coverOption || !SamePaper(*other) ||
         other->GetCoverPrintingOption() != m_printingOption || other->GetInserterTray() != m_inserterTray ||
         other->GetUnits() != GetUnits() || !SameSize(*other);
}

std::unique_ptr<CSPElement> CSP_CoverElement::Clone() const { return std::make_unique<CSP_CoverElement>(*this); }

// ---------------------------------------------------------------------------
// CSP_InsertElement

CSP_InsertElement::CSP_InsertElement(std::string insertOption, std::string paperSize, std::string paperColor,
                                     std::string paperType, std::string inserterTray, std::string units, int quantity,
                                     int insertPage, int customLength, int customWidth, int selectState)
    : CSPElement(std::move(paperSize), std::move(paperColor), std::move(paperType), std::move(units), customLength,
                 customWidth, kSPInsert, selectState),
      m_insertOption(std::move(insertOption)),
      m_inserterTray(std::move(inserterTray)),
      m_quantity(quantity),
      m_insertPage(insertPage) {}

std::u16string CSP_InsertElement::GetPositionText(CDataMgr& data) const {
  // Page 0, which NewInsert gets for "Before", is shown as that option's name instead of a number.
  return m_insertPage >= 1 ? Number(m_insertPage) : OptionName(data, "InsertOptions", "Before");
}

std::u16string CSP_InsertElement::GetKindText(CDataMgr& data) const { return ModelString(data, kInsertKindText); }

std::u16string CSP_InsertElement::GetDescriptionText(CDataMgr& data) const {
  // Nothing is put between the label and the number, so any space has to come from the label's own
  // text.
  return ModelString(data, kQuantityText) + Number(m_quantity) + u"; " + PaperText(data);
}

bool CSP_InsertElement::IsDifferent(const CSPElement* other) const {
  // The quantity and the page count as well as the paper, so the same sheet after another page is
  // a different insert.
  return !other || other->GetKind() != kSPInsert || other->GetInsertOption() != m_insertOption || !SamePaper(*other) ||
         other->GetInserterTray() != m_inserterTray || other->GetUnits() != GetUnits() ||
         other->GetQuantity() != m_quantity || other->GetInsertPage() != m_insertPage || !SameSize(*other);
}

std::unique_ptr<CSPElement> CSP_InsertElement::Clone() const { return std::make_unique<CSP_InsertElement>(*this); }

// ---------------------------------------------------------------------------
// CSP_ExceptionElement

CSP_ExceptionElement::CSP_ExceptionElement(std::string paperSize, std::string paperColor, std::string paperType,
                                           std::string units, int customLength, int customWidth, int selectState,
                                           std::string duplex, int firstPage, int lastPage)
    : CSPElement(std::move(paperSize), std::move(paperColor), std::move(paperType), std::move(units), customLength,
                 customWidth, kSPException, selectState),
      m_duplex(std::move(duplex)),
      m_firstPage(firstPage),
      m_lastPage(lastPage) {}

std::u16string CSP_ExceptionElement::GetPositionText(CDataMgr&) const {
  std::u16string text = Number(m_firstPage);
  // The dash appears only when the last page is higher than the first.
  if (m_firstPage < m_lastPage) text += u"-" + Number(m_lastPage);
  return text;
}

std::u16string CSP_ExceptionElement::GetKindText(CDataMgr& data) const { return ModelString(data, kExceptionKindText); }

std::u16string CSP_ExceptionElement::GetDescriptionText(CDataMgr& data) const {
  // This text is more than a label: the exception merging in the data set treats ranges with equal
  // texts as the same paper. Whatever is added here or in PaperSettingsText also changes which
  // ranges are joined and which cut each other, and the pages must stay out of it.
  const std::u16string paper = PaperSettingsText(data);
  // A duplex of "None" adds no part of its own, so the text is that of the paper alone.
  if (m_duplex == "None") return paper;
  return OptionName(data, "ExceptionDuplex", m_duplex) + u"; " + paper;
}

bool CSP_ExceptionElement::IsDifferent(const CSPElement* other) const {
  // Unlike the description text, this compares the pages, the units and the stored measurements
  // themselves.
  return !other || other->GetKind() != kSPException || !SamePaper(*other) || other->GetExceptionDuplex() != m_duplex ||
         other->GetUnits() != GetUnits() || other->GetFirstPage() != m_firstPage ||
         other->GetLastPage() != m_lastPage || !SameSize(*other);
}

std::unique_ptr<CSPElement> CSP_ExceptionElement::Clone() const {
  // Splitting a range relies on this copy: the second half keeps paper and duplex and gets just a
  // new first page.
  return std::make_unique<CSP_ExceptionElement>(*this);
}

}  // namespace Qvpf
