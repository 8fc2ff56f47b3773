// The job's paper as the device model answers it.
#include "render/paper/paper_utility.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <win/prcomoem.h>

#include "framework/constraints/option_rules.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"
#include "framework/model/forms/paper_form_info.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/paper/paper_forms.h"

namespace Qvpf {

namespace {

// Turns the paper options of a device model into codes, dimensions, form names and margins. Most
// lookups go in two steps: the current option's name is read from the manager, then an attribute
// of that option gives the value. Typed attributes pass through one checked reader, and paper
// codes come from one mapping that both the input and the output paper use. The only state is the
// borrowed manager pointer, so lookups can be made in any order. Failures are answered with false
// or code 0.
constexpr const char* kPaperSize = "PaperSize";
constexpr const char* kOutputPaperSize = "OutputPaperSize";
constexpr const char* kSpecifySize = "SpecifySize";
constexpr const char* kInitial = "INITIAL";
// Dimensions this close (in thousandths of a millimetre) are one paper.
constexpr LONG kSameDimension = 1000;
// The DMPAPER_A4 value of the Windows DEVMODE.
constexpr SHORT kPaperCodeA4 = 9;

// A typed option attribute of at least `size` bytes.
const void* ReadAttribute(IDeviceModelMgr& manager, const char* feature, const std::string& option,
                          const char* attribute, DWORD wantedType, DWORD size) {
  // A missing attribute, a wrong type and too few bytes all end in null, so callers need a single
  // test. The data stays where the manager keeps it, and callers copy out what they need.
  DWORD type = 0, answered = 0;
  const void* data = nullptr;
  if (manager.GetOptionAttribute(feature, option.c_str(), attribute, &type, &data, &answered) != S_OK || !data ||
      type != wantedType || answered < size)
    return nullptr;
  return data;
}

bool ReadMargin(IDeviceModelMgr& manager, const std::string& setting, SHORT& value) {
  int number = 0;
  if (manager.GetCurrentOptionInt(setting, number) != S_OK) return false;
  value = static_cast<SHORT>(number);
  return true;
}

// The four margins named by a prefix ("MarginsEntry1_", "Margins_").
bool ReadMargins(IDeviceModelMgr& manager, const std::string& prefix, MarginSpec& margins) {
  // Reading stops at the first margin that fails, so after a false return the earlier ones may
  // already be set. The prefix carries its own underscore: "Margins_" gives "Margins_Left".
  return ReadMargin(manager, prefix + "Left", margins.left) && ReadMargin(manager, prefix + "Right", margins.right) &&
         ReadMargin(manager, prefix + "Top", margins.top) && ReadMargin(manager, prefix + "Bottom", margins.bottom);
}

// The limit itself is excluded: 210000 and 209001 differ by 999 and match, 210000 and 209000 do
// not.
bool Near(LONG a, LONG b) { return std::labs(a - b) < kSameDimension; }

}  // namespace

// True implies a non-null manager; GetSpecifiedMargins relies on this when it uses the pointer
// without a test of its own.
bool CLmPaperUtility::IsOn(const char* feature) { return m_pManager && IsOptionSelected(*m_pManager, feature, "On"); }

bool CLmPaperUtility::IsSpecifyMarginsOn() { return IsOn("SpecifyMargins"); }

// "SpecifySize" is answered before the manager is consulted. Otherwise the first "*DdmMap:" value
// is taken as a decimal number. Text that does not start with a number gives 0, the same answer as
// a failed lookup.
SHORT CLmPaperUtility::PaperCodeOf(const std::string& option) {
  if (option == kSpecifySize) return kPaperCodeUser;
  std::vector<std::string> values;
  if (!m_pManager || m_pManager->GetOptionAttributeList(kPaperSize, option, "*DdmMap:", values) != S_OK ||
      values.empty())
    return 0;
  return static_cast<SHORT>(std::atoi(values.front().c_str()));
}

SHORT CLmPaperUtility::GetPaperSize() {
  std::string option;
  return GetPaperSizeName(option) ? PaperCodeOf(option) : 0;
}

SHORT CLmPaperUtility::GetOutputPaperSize() {
  std::string option;
  if (!m_pManager || m_pManager->GetCurrentOptionA(kOutputPaperSize, option) != S_OK) return 0;
  // "INITIAL" has its own code and must be caught before the mapping, which looks names up among
  // the "PaperSize" options.
  return option == kInitial ? kPaperCodeInitial : PaperCodeOf(option);
}

SHORT CLmPaperUtility::FindPaperCodeByDimension(LONG width, LONG height) {
  std::vector<std::string> options;
  if (!m_pManager || m_pManager->GetOptionKeywords(kPaperSize, options, 0) != S_OK) return 0;
  for (const std::string& option : options) {
    LONG optionWidth = 0, optionHeight = 0;
    if (!GetPaperDimension(option, optionWidth, optionHeight) || !Near(optionWidth, width) ||
        !Near(optionHeight, height))
      continue;
    const SHORT code = PaperCodeOf(option);
    // A matching size without a usable code does not end the search, since a later option of
    // nearly the same size may have one.
    if (code != 0 && code != kPaperCodeUser) return code;
  }
  return 0;
}

void CLmPaperUtility::GetDefaultPaper(SHORT& code, std::string& option) {
  std::vector<std::string> values;
  if (m_pManager && m_pManager->GetFeatureAttributeList(kPaperSize, "*DefaultOption:", values) == S_OK &&
      !values.empty() && !values.front().empty()) {
    // The model's default is kept even when its code cannot be read; the code is then 0 and A4 is
    // not substituted.
    option = values.front();
    code = PaperCodeOf(option);
    return;
  }
  code = kPaperCodeA4;
  option = "A4";
}

bool CLmPaperUtility::GetFormName(const std::string& option, WCHAR (&name)[32]) {
  CopyFormName(nullptr, name);
  if (!m_pManager) return false;
  // An absent "FormType" is accepted and the name is still read; only a type that is present and
  // neither fixed nor common rules the option out.
  if (const void* type = ReadAttribute(*m_pManager, kPaperSize, option, "FormType", kADT_INT, sizeof(LONG))) {
    LONG formType = 0;
    std::memcpy(&formType, type, sizeof formType);
    if (formType != kFormTypeFixed && formType != kFormTypeCommon) return false;
  }
  const void* text = ReadAttribute(*m_pManager, kPaperSize, option, "FormName", kADT_UNICODE, sizeof(WCHAR));
  if (!text) return false;
  CopyFormName(static_cast<LPCWSTR>(text), name);
  // An empty form name counts as no name.
  return name[0] != 0;
}

// The outputs are written only after the whole pair has been read. GetOutputPaperDimension can
// therefore try the output feature first and fall back to the paper feature.
bool CLmPaperUtility::ReadPair(const char* feature, const std::string& option, LONG& first, LONG& second) {
  if (!m_pManager) return false;
  const void* data = ReadAttribute(*m_pManager, feature, option, "PaperDimension", kADT_SIZE, 2 * sizeof(LONG));
  if (!data) return false;
  LONG pair[2];
  std::memcpy(pair, data, sizeof pair);
  first = pair[0];
  second = pair[1];
  return true;
}

bool CLmPaperUtility::GetPaperDimension(const std::string& option, LONG& width, LONG& height) {
  return ReadPair(kPaperSize, option, width, height);
}

bool CLmPaperUtility::GetOutputPaperDimension(const std::string& option, LONG& width, LONG& height) {
  return ReadPair(kOutputPaperSize, option, width, height) || GetPaperDimension(option, width, height);
}

// Reads the "PaperSize" feature only; there is no separate lookup for output paper. The four
// outputs stay untouched on failure.
bool CLmPaperUtility::GetImageableArea(const std::string& option, LONG& left, LONG& top, LONG& right, LONG& bottom) {
  if (!m_pManager) return false;
  const void* data = ReadAttribute(*m_pManager, kPaperSize, option, "ImageableArea", kADT_RECT, 4 * sizeof(LONG));
  if (!data) return false;
  // The paper-size feature keeps each edge at its own place of the four.
  LONG area[4];
  std::memcpy(area, data, sizeof area);
  left = area[kAreaLeft];
  top = area[kAreaTop];
  right = area[kAreaRight];
  bottom = area[kAreaBottom];
  return true;
}

bool CLmPaperUtility::GetPaperSizeName(std::string& option) {
  if (!m_pManager || m_pManager->GetCurrentOptionA(kPaperSize, option) != S_OK || option.empty()) return false;
  // Keeps the name within the 31 characters that form names are also limited to.
  if (option.size() > 31) option.resize(31);
  return true;
}

bool CLmPaperUtility::GetOutputPaperSizeName(std::string& option) {
  if (!m_pManager || m_pManager->GetCurrentOptionA(kOutputPaperSize, option) != S_OK || option.empty()) return false;
  // "INITIAL" means the output paper follows the input paper, so the option is replaced by the
  // current "PaperSize" name.
  if (option == kInitial) return GetPaperSizeName(option);
  if (option.size() > 31) option.resize(31);
  return true;
}

// The margins are cleared first, but paper codes and some margins may be filled in before a later
// read fails, so the contents count only when the result is true.
bool CLmPaperUtility::GetSpecifiedMargins(MarginSpec& margins) {
  margins = {};
  if (!IsSpecifyMarginsOn()) return false;
  int devmodePaper = 0;
  // The status is not checked here: the number starts at 0, and a failed read does not stop the
  // margins from being looked up.
  m_pManager->GetCurrentOptionInt(feature::kDevmodePaperSize, devmodePaper);
  std::string option;
  m_pManager->GetCurrentOptionA(kPaperSize, option);
  margins.paperCode = static_cast<SHORT>(devmodePaper);
  margins.paperSizeCode = GetPaperSize();
  if (IsOn("SpecifyMarginsPaperSize")) {
    for (int entry = 1; entry <= 6; ++entry) {
      const std::string prefix = "MarginsEntry" + std::to_string(entry) + "_";
      std::string paper;
      if (m_pManager->GetCurrentOptionA(prefix + "PaperSize", paper) != S_OK || paper == "NotDefined" ||
          paper != option)
        continue;
      // The first entry naming the current paper decides, even if one of its margins cannot be
      // read; the default entry is not tried then. With "A4" current and entry 2 the first to name
      // it, "MarginsEntry2_Left" and its three partners are read.
      return ReadMargins(*m_pManager, prefix, margins);
    }
  }
  // Replaces the current paper's code with 256, which tells the default entry's margins from those
  // of a per-paper entry.
  margins.paperSizeCode = kPaperCodeUser;
  return ReadMargins(*m_pManager, "Margins_", margins);
}

// A null PDEV becomes a null manager, which makes the switch read as off: the margins come back
// cleared and the result is false.
bool GetSpecifiedMargins(COemPDEVUni* pdev, MarginSpec& margins) {
  CLmPaperUtility utility(pdev ? pdev->GetDeviceModel() : nullptr);
  return utility.GetSpecifiedMargins(margins);
}

}  // namespace Qvpf
