// Items of the public DEVMODE fields, of the paper and of the trays.
#include "framework/devmode/items/ddm_items_paper.h"

#include <algorithm>
#include <vector>

#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"
#include "framework/devmode/items/ddm_tray_paper.h"
#include "framework/model/feature_names.h"
#include "framework/model/features/feature_paper_size.h"

namespace Qvpf {

namespace {

// Answers and stores paper and tray items: some directly in the public DEVMODE fields, others
// through named features, and user forms by their position in the current form list. Paper numbers
// come from an option's "*DdmMap:" value or, for forms without one, from a list position above a
// fixed base; the helpers here do that conversion for the output-size adapters. Output size also
// depends on the fit-to-page switches, so its reads and writes must treat switch and size as a
// pair. Tray items are first redirected for the high-capacity feeder and then handed to the tray
// paper functions.
constexpr LONG kCustomPaper = 256;
// A value of item 262, not an item id: the output takes the size of the original paper.
constexpr LONG kSameAsPaperSizeValue = 267;
constexpr DdmItemId kOutputPaperSizeItem = 262;
// Widths, lengths and names take three adjoining runs of 20 ids: 5889-5908, 5909-5928 and
// 5929-5948. The form adapters find the end of one run by the start of the next, so the runs must
// stay in this order without gaps.
constexpr DdmItemId kFirstFormWidth = 5889;
constexpr DdmItemId kFirstFormLength = 5909;
constexpr DdmItemId kFirstFormName = 5929;
constexpr DdmItemId kFormPositions = 20;
constexpr DdmItemId kTrayModuleItem = 4357;
constexpr DWORD kDeviceNameChars = CCHDEVICENAME;
constexpr DWORD kFormNameChars = CCHFORMNAME;

// Stops at the terminator or at the field's capacity, because a completely filled DEVMODE name
// need not have a terminator; the capacity test comes first so that nothing past the field is
// read.
std::u16string FieldText(const WCHAR* field, size_t capacity) {
  size_t length = 0;
  while (length < capacity && field[length]) ++length;
  return std::u16string(field, length);
}

// An option without a readable map counts as custom paper, 256.
LONG MappedPaperNumber(CDeviceModelMgr* manager, const std::string& option) {
  LONG number = 0;
  return ReadOptionNumber(manager, "PaperSize", option, "*DdmMap:", number) ? number : kCustomPaper;
}

// The DEVMODE paper number of a "PaperSize" option: a description size by
// its "*DdmMap:", a form, which has none, by its position in its list; 0
// when a list cannot be read.
LONG DmPaperSizeOfOption(CDeviceModelMgr* manager, const std::string& option) {
  // An undefined size shares the answer 0 with an unreadable list, so 0 does not tell the two
  // apart.
  if (option == "NotDefined") return 0;
  std::vector<std::string> sizes;
  if (FAILED(manager->GetOptionKeywords("PaperSize", sizes, kPaperListDescription))) return 0;
  // The description's own sizes are tested first, so a form of the same name does not take over
  // the size's number.
  if (std::find(sizes.begin(), sizes.end(), option) != sizes.end()) return MappedPaperNumber(manager, option);
  // The bases keep form numbers apart by list: the third local form gets 10000 + 2 = 10002, the
  // first common one 20000. A number depends on the current order of the list, so it can change
  // when forms are added or removed. An option in both lists takes the 20000 number, as that row
  // comes first.
  static constexpr struct {
    int selection;
    LONG first;
  } kPositionNumbered[] = {
      {kPaperListCommon | kPaperListOther, 20000},
      {kPaperListLocal, 10000},
  };
  for (const auto& list : kPositionNumbered) {
    std::vector<std::string> forms;
    if (FAILED(manager->GetOptionKeywords("PaperSize", forms, list.selection))) return 0;
    const auto at = std::find(forms.begin(), forms.end(), option);
    if (at != forms.end()) return list.first + static_cast<LONG>(at - forms.begin());
  }
  // An option found in none of the lists still gets its mapped number, or 256 without one.
  return MappedPaperNumber(manager, option);
}

// 267, or the paper number of the output size.
HRESULT ReadOutputPaperSize(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, LONG& value) {
  std::string kind;
  // Outside "MRQ", a switched-off fit means the output size is the paper size, whatever
  // "OutputPaperSize" still holds. Under "MRQ" the switch is not consulted and the
  // "SameAsPaperSize" option carries that meaning. An unreadable kind also goes on to the stored
  // option.
  if (SUCCEEDED(manager->GetCurrentOptionA(feature::kPdlKind, kind)) && kind != "MRQ" &&
      DdmFeatureIs(manager, devmode, devmodeSize, "FitToNewPage", "Off")) {
    value = kSameAsPaperSizeValue;
    return S_OK;
  }
  std::string option;
  if (FAILED(ReadDdmFeature(manager, devmode, devmodeSize, "OutputPaperSize", option))) return E_FAIL;
  value = option == "SameAsPaperSize" ? kSameAsPaperSizeValue : DmPaperSizeOfOption(manager, option);
  return S_OK;
}

// The paper numbers of the output sizes, as "PaperSize" maps them.
void ListOutputPaperSizes(CDeviceModelMgr* manager, DdmValueList& values) {
  std::vector<std::string> options;
  if (FAILED(manager->GetOptionKeywords("OutputPaperSize", options, 0))) return;
  for (const std::string& option : options) {
    LONG number = 0;
    // The number is looked up under "PaperSize" although the options come from "OutputPaperSize".
    // Options without a map are left out of the list, not shown as 256.
    if (option != "SameAsPaperSize" && ReadOptionNumber(manager, "PaperSize", option, "*DdmMap:", number))
      values.push_back(number);
  }
}

// The first option of the feature whose own "*DdmMap:" value is `number`.
bool FindMappedOption(CDeviceModelMgr* manager, const char* feature, LONG number, std::string& found) {
  std::vector<std::string> options;
  if (FAILED(manager->GetOptionKeywords(feature, options, 0))) return false;
  for (const std::string& option : options) {
    LONG mapped = 0;
    if (ReadOptionNumber(manager, feature, option, "*DdmMap:", mapped) && mapped == number) {
      found = option;
      return true;
    }
  }
  return false;
}

// For these two model families the tray module item reads as 1 and is stored as "4Tray", whatever
// is asked for.
bool IsFixedTrayFamily(WORD family) { return family == 0x7C0 || family == 0x860; }

}  // namespace

// ---------------------------------------------------------------------------
// Public DEVMODE fields

CDdmAdpt_DeviceName::CDdmAdpt_DeviceName(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmText, 64) {}
void CDdmAdpt_DeviceName::AddServedIds(DdmIdList& ids) { ids.push_back(1); }

HRESULT CDdmAdpt_DeviceName::GetText(DEVMODEW* devmode, DWORD, DdmItemId, std::u16string& text) {
  DEVMODEW* fields = DevmodeOrBound(devmode);
  if (!fields) return E_FAIL;
  // Read with the field's capacity, since the name comes from the DEVMODE and may fill all 32
  // characters.
  text = FieldText(fields->dmDeviceName, kDeviceNameChars);
  return S_OK;
}

HRESULT CDdmAdpt_DeviceName::SetText(DEVMODEW*, DWORD, DdmItemId, const std::u16string&) { return S_OK; }

CDdmAdpt_SpecVersion::CDdmAdpt_SpecVersion(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 0) {}
void CDdmAdpt_SpecVersion::AddServedIds(DdmIdList& ids) { ids.push_back(2); }

HRESULT CDdmAdpt_SpecVersion::GetValue(DEVMODEW* devmode, DWORD, DdmItemId, LONG* value) {
  DEVMODEW* fields = DevmodeOrBound(devmode);
  return fields ? Answer(value, fields->dmSpecVersion) : E_FAIL;
}

HRESULT CDdmAdpt_SpecVersion::SetValue(DEVMODEW*, DWORD, DdmItemId, LONG) { return S_OK; }

CDdmAdpt_DMDriverVersion::CDdmAdpt_DMDriverVersion(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 0) {}
void CDdmAdpt_DMDriverVersion::AddServedIds(DdmIdList& ids) { ids.push_back(3); }

HRESULT CDdmAdpt_DMDriverVersion::GetValue(DEVMODEW* devmode, DWORD, DdmItemId, LONG* value) {
  DEVMODEW* fields = DevmodeOrBound(devmode);
  return fields ? Answer(value, fields->dmDriverVersion) : E_FAIL;
}

HRESULT CDdmAdpt_DMDriverVersion::SetValue(DEVMODEW*, DWORD, DdmItemId, LONG) { return S_OK; }

CDdmAdpt_DMFields::CDdmAdpt_DMFields(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 4) {}
void CDdmAdpt_DMFields::AddServedIds(DdmIdList& ids) { ids.push_back(6); }

HRESULT CDdmAdpt_DMFields::GetValue(DEVMODEW* devmode, DWORD, DdmItemId, LONG* value) {
  DEVMODEW* fields = DevmodeOrBound(devmode);
  return fields ? Answer(value, static_cast<LONG>(fields->dmFields)) : E_FAIL;
}

HRESULT CDdmAdpt_DMFields::SetValue(DEVMODEW* devmode, DWORD, DdmItemId, LONG value) {
  DEVMODEW* fields = DevmodeOrBound(devmode);
  if (!fields) return E_FAIL;
  // Replaces the whole bit mask, so a caller that wants to add one field bit must read the mask
  // first and merge it. The casts in both directions keep the top bit.
  fields->dmFields = static_cast<DWORD>(value);
  return S_OK;
}

CDdmAdpt_PaperWidthLength::CDdmAdpt_PaperWidthLength(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 0) {}

void CDdmAdpt_PaperWidthLength::AddServedIds(DdmIdList& ids) {
  ids.push_back(10);
  ids.push_back(9);
}

HRESULT CDdmAdpt_PaperWidthLength::GetValue(DEVMODEW* devmode, DWORD, DdmItemId id, LONG* value) {
  DEVMODEW* fields = DevmodeOrBound(devmode);
  if (!fields || (id != 9 && id != 10)) return E_FAIL;
  const SHORT field = id == 9 ? fields->dmPaperLength : fields->dmPaperWidth;
  // The public field is a signed 16-bit number; going through WORD keeps large sizes positive. A
  // length of 40000 is stored as -25536 and reads back as 40000.
  return Answer(value, static_cast<WORD>(field));
}

HRESULT CDdmAdpt_PaperWidthLength::SetValue(DEVMODEW* devmode, DWORD, DdmItemId id, LONG value) {
  DEVMODEW* fields = DevmodeOrBound(devmode);
  if (!fields || (id != 9 && id != 10)) return E_FAIL;
  (id == 9 ? fields->dmPaperLength : fields->dmPaperWidth) = static_cast<SHORT>(value & 0xFFFF);
  return S_OK;
}

CDdmAdpt_PrintQuality::CDdmAdpt_PrintQuality(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 2) {}
void CDdmAdpt_PrintQuality::AddServedIds(DdmIdList& ids) { ids.push_back(14); }

HRESULT CDdmAdpt_PrintQuality::GetValue(DEVMODEW* devmode, DWORD, DdmItemId, LONG* value) {
  DEVMODEW* fields = DevmodeOrBound(devmode);
  if (!fields) return E_FAIL;
  // Quality goes in the high half and vertical resolution in the low half: 600 by 600 gives 600 *
  // 65536 + 600 = 39322200. Multiplying also suits the negative quality codes that Windows allows
  // in this field, such as -4.
  return Answer(value, static_cast<LONG>(fields->dmPrintQuality) * 65536 + fields->dmYResolution);
}

HRESULT CDdmAdpt_PrintQuality::SetValue(DEVMODEW* devmode, DWORD, DdmItemId, LONG value) {
  DEVMODEW* fields = DevmodeOrBound(devmode);
  if (!fields) return E_FAIL;
  // The shift takes back the high half with its sign. The low half is not stored here;
  // dmYResolution is written through item 21.
  fields->dmPrintQuality = static_cast<SHORT>(value >> 16);
  return S_OK;
}

CDdmAdpt_FormName::CDdmAdpt_FormName(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmText, 64) {}
void CDdmAdpt_FormName::AddServedIds(DdmIdList& ids) { ids.push_back(19); }

HRESULT CDdmAdpt_FormName::GetText(DEVMODEW* devmode, DWORD, DdmItemId, std::u16string& text) {
  DEVMODEW* fields = DevmodeOrBound(devmode);
  if (!fields) return E_FAIL;
  text = FieldText(fields->dmFormName, kFormNameChars);
  return S_OK;
}

HRESULT CDdmAdpt_FormName::SetText(DEVMODEW* devmode, DWORD, DdmItemId, const std::u16string& text) {
  DEVMODEW* fields = DevmodeOrBound(devmode);
  // The field keeps its terminator.
  if (!fields || text.size() >= kFormNameChars) return E_FAIL;
  // Clearing the whole field first removes the tail of a longer old name and leaves the terminator
  // behind the new one.
  std::fill(std::begin(fields->dmFormName), std::end(fields->dmFormName), u'\0');
  std::copy(text.begin(), text.end(), fields->dmFormName);
  return S_OK;
}

CDdmAdpt_ResolutionPQYR::CDdmAdpt_ResolutionPQYR(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 2) {}

void CDdmAdpt_ResolutionPQYR::AddServedIds(DdmIdList& ids) {
  ids.push_back(20);
  ids.push_back(21);
}

HRESULT CDdmAdpt_ResolutionPQYR::GetValue(DEVMODEW* devmode, DWORD, DdmItemId id, LONG* value) {
  DEVMODEW* fields = DevmodeOrBound(devmode);
  if (!fields || (id != 20 && id != 21)) return E_FAIL;
  // Unlike the paper dimensions, these fields keep their sign, so a quality code of -4 reads as
  // -4.
  return Answer(value, id == 20 ? fields->dmPrintQuality : fields->dmYResolution);
}

HRESULT CDdmAdpt_ResolutionPQYR::SetValue(DEVMODEW* devmode, DWORD, DdmItemId id, LONG value) {
  DEVMODEW* fields = DevmodeOrBound(devmode);
  if (!fields || (id != 20 && id != 21)) return E_FAIL;
  (id == 20 ? fields->dmPrintQuality : fields->dmYResolution) = static_cast<SHORT>(value & 0xFFFF);
  return S_OK;
}

// ---------------------------------------------------------------------------
// Paper sizes

CDdmAdpt_PaperSizeForSLW::CDdmAdpt_PaperSizeForSLW(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_PaperSizeForSLW::AddServedIds(DdmIdList& ids) { ids.push_back(8); }

HRESULT CDdmAdpt_PaperSizeForSLW::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  std::string option;
  std::vector<std::string> maps;
  // A custom size, an unreadable option and an option without a map are all answered as 256, as a
  // success and not as an error.
  if (FAILED(ReadFeature(devmode, devmodeSize, "PaperSize", option)) || option == "SpecifySize" ||
      Manager()->GetOptionAttributeList("PaperSize", option, "*DdmMap:", maps) != S_OK || maps.empty())
    return Answer(value, kCustomPaper);
  const std::string& text = maps.front();
  // The map may be written in hexadecimal or decimal. At least one digit must follow the prefix
  // for the hexadecimal branch: "0x09" gives 9. Text that is present but does not parse fails, in
  // contrast to a missing map.
  if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    DWORD number = 0;
    if (!ParseHexDword(text.c_str() + 2, number)) return E_FAIL;
    return Answer(value, static_cast<LONG>(number));
  }
  LONG number = 0;
  if (!ParseSignedDecimal(text.c_str(), number)) return E_FAIL;
  return Answer(value, number);
}

CDdmAdpt_OutputPaperSize::CDdmAdpt_OutputPaperSize(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_OutputPaperSize::AddServedIds(DdmIdList& ids) { ids.push_back(kOutputPaperSizeItem); }

HRESULT CDdmAdpt_OutputPaperSize::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  // Read into a local first so that a failed read leaves the caller's value as it was.
  LONG number = 0;
  if (!value || FAILED(ReadOutputPaperSize(Manager(), devmode, devmodeSize, number))) return E_FAIL;
  *value = number;
  return S_OK;
}

// Mirrors ReadOutputPaperSize: the forms written here are the ones that function looks for. Value
// 267 is handled first, then two fixed long papers, then whichever paper option carries the
// number.
HRESULT CDdmAdpt_OutputPaperSize::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  if (value == kSameAsPaperSizeValue) {
    std::string kind;
    const HRESULT read = Manager()->GetCurrentOptionA(feature::kPdlKind, kind);
    if (FAILED(read)) return read;
    // Here only the switch goes off and the stored output size stays. Under "MRQ" the read ignores
    // the switch, so the option itself must say that the sizes are the same.
    if (kind != "MRQ") return SetFeature(devmode, devmodeSize, "FitToNewPage", "Off");
    return SetFeature(devmode, devmodeSize, "OutputPaperSize", "SameAsPaperSize");
  }
  // These two numbers are matched by name before the general search, so they do not depend on the
  // "PaperSize" list or its maps.
  static const struct {
    LONG number;
    const char* option;
  } kLongPapers[] = {{311, "LONG_A"}, {312, "LONG_B"}};
  for (const auto& paper : kLongPapers) {
    if (value != paper.number) continue;
    // The fit must be on for the size to count: with it off, a read outside "MRQ" would still
    // answer 267.
    SetFeature(devmode, devmodeSize, "FitToNewPage", "On");
    return SetFeature(devmode, devmodeSize, "OutputPaperSize", paper.option);
  }
  std::vector<std::string> options;
  const HRESULT listed = Manager()->GetOptionKeywords("PaperSize", options, 0);
  for (const std::string& option : options) {
    // Compared through the same conversion that the read uses, so a form number such as 10002
    // finds its form again as long as the list order has not changed.
    if (DmPaperSizeOfOption(Manager(), option) != value) continue;
    SetFeature(devmode, devmodeSize, "FitToNewPage", "On");
    return SetFeature(devmode, devmodeSize, "OutputPaperSize", option);
  }
  // No option had the number. With a readable list this reports success and leaves both features
  // as they were; otherwise the caller gets the listing error.
  return listed;
}

bool CDdmAdpt_OutputPaperSize::GetValueList(DdmItemId, DdmValueList& values) {
  // Added by hand because ListOutputPaperSizes skips the "SameAsPaperSize" option.
  values.push_back(kSameAsPaperSizeValue);
  ListOutputPaperSizes(Manager(), values);
  return true;
}

CDdmAdpt_OutputPaperSizeForSLW::CDdmAdpt_OutputPaperSizeForSLW(CDeviceModelMgr* manager)
    : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_OutputPaperSizeForSLW::AddServedIds(DdmIdList& ids) { ids.push_back(kOutputPaperSizeItem); }

HRESULT CDdmAdpt_OutputPaperSizeForSLW::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  // Must not exceed the lower of the two bases in DmPaperSizeOfOption, so that local forms (10000
  // up) and common ones (20000 up) are both caught.
  constexpr LONG kFirstPositionNumbered = 10000;
  LONG number = 0;
  if (!value || FAILED(ReadOutputPaperSize(Manager(), devmode, devmodeSize, number))) return E_FAIL;
  *value = number >= kFirstPositionNumbered ? kOutputPaperSizeItem : number;
  return S_OK;
}

CDdmAdpt_OutputPaperSize_PS::CDdmAdpt_OutputPaperSize_PS(CDeviceModelMgr* manager)
    : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_OutputPaperSize_PS::AddServedIds(DdmIdList& ids) { ids.push_back(kOutputPaperSizeItem); }

// Starts from 267 and lets a size that is in force replace it. The booklet size has priority, but
// only when its switch is on, its option reads and that option has a map; if one of these fails,
// the ordinary fit is tried. So neither switch being on leaves 267.
HRESULT CDdmAdpt_OutputPaperSize_PS::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  if (!value) return E_FAIL;
  *value = kSameAsPaperSizeValue;
  std::string option;
  LONG number = 0;
  if (FeatureIs(devmode, devmodeSize, "BookletFitToNewPage", "On") &&
      SUCCEEDED(ReadFeature(devmode, devmodeSize, "BookletOutputPaperSize", option)) &&
      ReadOptionNumber(Manager(), "BookletOutputPaperSize", option, "*DdmMap:", number)) {
    *value = number;
  } else if (FeatureIs(devmode, devmodeSize, "FitToNewPage", "On") &&
             SUCCEEDED(ReadFeature(devmode, devmodeSize, "OutputPaperSize", option))) {
    *value = ReadOptionNumber(Manager(), "PaperSize", option, "*DdmMap:", number) ? number : kCustomPaper;
  }
  return S_OK;
}

HRESULT CDdmAdpt_OutputPaperSize_PS::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  std::string booklet;
  const HRESULT read = ReadFeature(devmode, devmodeSize, "BookletFitToNewPage", booklet);
  if (FAILED(read)) return read;
  // Any option but "Off" directs the write to the booklet features; the ordinary output size is
  // then left alone.
  const bool bookletFits = booklet != "Off";
  if (value == kSameAsPaperSizeValue)
    return SetFeature(devmode, devmodeSize, bookletFits ? "BookletFitToNewPage" : "FitToNewPage", "Off");
  const char* feature = bookletFits ? "BookletOutputPaperSize" : "OutputPaperSize";
  std::string option;
  // No option maps to the number, so nothing is changed; `read` is already known to be a success
  // here.
  if (!FindMappedOption(Manager(), feature, value, option)) return read;
  // The booklet switch needs no write, since this path is taken for booklets only when it is not
  // "Off". The ordinary switch may be off and would hide the new size.
  if (!bookletFits) SetFeature(devmode, devmodeSize, "FitToNewPage", "On");
  return SetFeature(devmode, devmodeSize, feature, option);
}

bool CDdmAdpt_OutputPaperSize_PS::GetValueList(DdmItemId, DdmValueList& values) {
  ListOutputPaperSizes(Manager(), values);
  return true;
}

// ---------------------------------------------------------------------------
// User forms by position

CDdmAdpt_CustomPaperSize::CDdmAdpt_CustomPaperSize(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 4) {}

void CDdmAdpt_CustomPaperSize::AddServedIds(DdmIdList& ids) {
  // One loop covers widths and lengths because the two runs adjoin: 40 ids, ending just before the
  // first name.
  for (DdmItemId id = kFirstFormWidth; id < kFirstFormName; ++id) ids.push_back(id);
}

HRESULT CDdmAdpt_CustomPaperSize::GetValue(DEVMODEW*, DWORD, DdmItemId id, LONG* value) {
  if (id < kFirstFormWidth || id >= kFirstFormName) return E_FAIL;
  const bool width = id < kFirstFormLength;
  // Turns the id into a zero-based form position: 5911 is past the widths, so it asks for the
  // length at position 2, the third form.
  const size_t position = id - (width ? kFirstFormWidth : kFirstFormLength);
  // The forms are fetched anew on each call, so a position always means the current list. Width,
  // length and name of one form share a position, which ties the items together.
  const std::vector<PaperFormInfo> forms = TrayUserForms(Manager());
  // A position without a form is a valid question and answers 0; only an id outside the two runs
  // fails.
  if (position >= forms.size()) return Answer(value, 0);
  // The form's measures are a hundred times finer than the item's, and the division drops the
  // rest: 210000 becomes 2100.
  return Answer(value, (width ? forms[position].width : forms[position].length) / 100);
}

HRESULT CDdmAdpt_CustomPaperSize::SetValue(DEVMODEW*, DWORD, DdmItemId, LONG) { return S_OK; }

CDdmAdpt_CustomPaperName::CDdmAdpt_CustomPaperName(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmText, 64) {}

void CDdmAdpt_CustomPaperName::AddServedIds(DdmIdList& ids) {
  for (DdmItemId id = kFirstFormName; id < kFirstFormName + kFormPositions; ++id) ids.push_back(id);
}

HRESULT CDdmAdpt_CustomPaperName::GetText(DEVMODEW*, DWORD, DdmItemId id, std::u16string& text) {
  if (id < kFirstFormName || id >= kFirstFormName + kFormPositions) return E_FAIL;
  const std::vector<PaperFormInfo> forms = TrayUserForms(Manager());
  const size_t position = id - kFirstFormName;
  // Beyond the last form the name is empty, matching the 0 that the size items give there. Item
  // 5930 names the second form.
  text = position < forms.size() ? forms[position].formName : std::u16string();
  return S_OK;
}

HRESULT CDdmAdpt_CustomPaperName::SetText(DEVMODEW*, DWORD, DdmItemId, const std::u16string&) { return S_OK; }

// ---------------------------------------------------------------------------
// Trays

CDdmAdpt_PaperInDevice::CDdmAdpt_PaperInDevice(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}

void CDdmAdpt_PaperInDevice::AddServedIds(DdmIdList& ids) {
  // Builds the ids from each attribute and tray position, so the attribute constants from size to
  // colour must stay consecutive. Positions count from 1.
  for (LONG attribute = kTraySize; attribute <= kTrayColor; ++attribute) {
    for (int position = 1; position <= kTrayPositions; ++position) ids.push_back(TrayPaperItemId(attribute, position));
  }
}

// Gathers what the tray functions need and may also redirect `id`, which is both input and output.
// A model that offers no feeder options returns early with the id unchanged.
CDdmAdpt_PaperInDevice::TrayState CDdmAdpt_PaperInDevice::ReadTrayState(DEVMODEW* devmode, DWORD devmodeSize,
                                                                        DdmItemId& id) {
  TrayState state;
  state.fourTray = FeatureIs(devmode, devmodeSize, "TrayComposition", "4TrayHC");
  std::vector<std::string> feeders;
  if (FAILED(Manager()->GetOptionKeywords("HCFTray", feeders, 0)) || feeders.empty()) return state;
  // This looks at the options the model offers, not at the chosen one: offering "HCF2" or "HCF2A3"
  // gives state 2, any other non-empty list 1.
  const bool second = std::any_of(feeders.begin(), feeders.end(),
                                  [](const std::string& option) { return option == "HCF2" || option == "HCF2A3"; });
  state.feederState = second ? 2 : 1;
  std::string feeder;
  // Here the chosen feeder counts. If it cannot be read, the id keeps its own tray.
  if (SUCCEEDED(ReadFeature(devmode, devmodeSize, "HCFTray", feeder))) id = RemapTrayItemForHcf(id, feeder);
  return state;
}

HRESULT CDdmAdpt_PaperInDevice::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) {
  DdmItemId mapped = id;
  // Must run before the lookup below, because it may change `mapped` and with it the tray keyword.
  const TrayState state = ReadTrayState(devmode, devmodeSize, mapped);
  TrayPaperItem item;
  if (!value || !FindTrayPaperItem(mapped, item)) return E_FAIL;
  CDeviceModelMgr* m = Manager();
  switch (item.attribute) {
    case kTraySize:
      return GetTrayPaperSize(m, devmode, devmodeSize, mapped, item.keyword, state.fourTray, state.feederState, value);
    case kTrayDirection: return GetTrayPaperDirection(m, devmode, devmodeSize, item.keyword, value);
    case kTrayType: return GetTrayPaperType(m, devmode, devmodeSize, item.keyword, value);
    case kTrayColor: return GetTrayPaperColor(m, devmode, devmodeSize, item.keyword, value);
    // Attributes without a case of their own are the paper's dimensions.
    default: return GetTrayPaperDimension(m, devmode, devmodeSize, mapped, item.keyword, state.fourTray, value);
  }
}

HRESULT CDdmAdpt_PaperInDevice::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  DdmItemId mapped = id;
  // Called only for the redirection, so that a write reaches the same tray keyword as a read; the
  // returned state is not needed.
  ReadTrayState(devmode, devmodeSize, mapped);
  TrayPaperItem item;
  if (!FindTrayPaperItem(mapped, item)) return E_FAIL;
  CDeviceModelMgr* m = Manager();
  switch (item.attribute) {
    case kTraySize: return SetTrayPaperSize(m, devmode, devmodeSize, id, item.keyword, value);
    case kTrayDirection: return SetTrayPaperDirection(m, devmode, devmodeSize, item.keyword, value);
    case kTrayType: return SetTrayPaperType(m, devmode, devmodeSize, item.keyword, value);
    case kTrayColor: return SetTrayPaperColor(m, devmode, devmodeSize, item.keyword, value);
    default: return SetTrayPaperDimension(m, devmode, devmodeSize, id, item.keyword, value);
  }
}

// Succeeds with nothing added, so a caller learns no permitted values for tray items from here.
bool CDdmAdpt_PaperInDevice::GetValueList(DdmItemId, DdmValueList&) { return true; }

CDdmAdpt_TrayModuleSelect::CDdmAdpt_TrayModuleSelect(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_TrayModuleSelect::AddServedIds(DdmIdList& ids) { ids.push_back(kTrayModuleItem); }

// The value is the option's position in "TrayComposition", so its meaning follows the model's
// option order, unlike the fixed 1 and 2 of the adapter below.
HRESULT CDdmAdpt_TrayModuleSelect::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  return GetOptionPosition(devmode, devmodeSize, "TrayComposition", value);
}

HRESULT CDdmAdpt_TrayModuleSelect::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  return SetOptionPosition(devmode, devmodeSize, "TrayComposition", value);
}

bool CDdmAdpt_TrayModuleSelect::GetValueList(DdmItemId, DdmValueList& values) {
  return ListOptionPositions("TrayComposition", values);
}

CDdmAdpt_TrayModuleSelect_Kisyu::CDdmAdpt_TrayModuleSelect_Kisyu(CDeviceModelMgr* manager)
    : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_TrayModuleSelect_Kisyu::AddServedIds(DdmIdList& ids) { ids.push_back(kTrayModuleItem); }

HRESULT CDdmAdpt_TrayModuleSelect_Kisyu::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  // Answered before "TrayComposition" is looked at, so a stored "4TrayHC" does not show for these
  // families.
  if (IsFixedTrayFamily(ModelFamily(devmode, devmodeSize))) return Answer(value, 1);
  return Answer(value, FeatureIs(devmode, devmodeSize, "TrayComposition", "4TrayHC") ? 2 : 1);
}

HRESULT CDdmAdpt_TrayModuleSelect_Kisyu::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  // Only 2 on a family that is not fixed selects the high-capacity trays. Everything else is
  // stored as "4Tray" and not refused: a 2 for family 0x7C0 as much as a 7 for another.
  const bool highCapacity = !IsFixedTrayFamily(ModelFamily(devmode, devmodeSize)) && value == 2;
  return SetFeature(devmode, devmodeSize, "TrayComposition", highCapacity ? "4TrayHC" : "4Tray");
}

bool CDdmAdpt_TrayModuleSelect_Kisyu::GetValueList(DdmItemId, DdmValueList& values) {
  // No DEVMODE is at hand here, so the family comes from the model description. The starting 0 is
  // not a fixed family, so 2 is still listed if the call leaves it unset.
  WORD family = 0;
  DescriptionModelFamily(family);
  values.push_back(1);
  if (!IsFixedTrayFamily(family)) values.push_back(2);
  // Callers take the list as it stands; the answer has always been false.
  return false;
}

}  // namespace Qvpf
