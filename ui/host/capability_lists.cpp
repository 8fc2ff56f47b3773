// The device capabilities that answer with lists: papers, bins,
// resolutions and the paper limits.
#include "ui/host/capability_lists.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "framework/base/driver_info.h"
#include "framework/base/number_text.h"
#include "framework/base/printer_forms.h"
#include "framework/base/system_queries.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_infos.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/display_text.h"
#include "framework/model/dme_config.h"
#include "framework/model/forms/form.h"

namespace Qvpf {

namespace {

constexpr char kPaperSize[] = "PaperSize";
constexpr char kInputBin[] = "InputBin";
// The option-list selections asked of the device model.
constexpr int kPaperCapsSelection = 23;
constexpr int kExtentSelection = 1;

// Ties a capability index to its cache entry name and the bytes one list element takes. The size
// is 0 for the extents, whose whole answer is the result value, with no data behind it.
struct EntryName {
  WORD index;
  const char* name;
  DWORD elementSize;
};
constexpr EntryName kEntries[] = {
    {kDcPapers, "DC_PAPERS", sizeof(WORD)},
    {kDcPaperSize, "DC_PAPERSIZE", 2 * sizeof(LONG)},
    {kDcPaperNames, "DC_PAPERNAMES", kPaperNameUnits * sizeof(char16_t)},
    {kDcBins, "DC_BINS", sizeof(WORD)},
    {kDcBinNames, "DC_BINNAMES", kBinNameUnits * sizeof(char16_t)},
    {kDcEnumResolutions, "DC_ENUMRESOLUTIONS", 2 * sizeof(LONG)},
    {kDcMinExtent, "DC_MINEXTENT", 0},
    {kDcMaxExtent, "DC_MAXEXTENT", 0},
};

// Gives null for an index outside the table; NameOf then fails and SizeOf answers 0.
const EntryName* FindEntry(WORD index) {
  for (const EntryName& entry : kEntries)
    if (entry.index == index) return &entry;
  return nullptr;
}

bool NameOf(WORD index, std::string& name) {
  const EntryName* entry = FindEntry(index);
  if (!entry) return false;
  name = entry->name;
  return true;
}

// Three papers take 3 * 64 * 2 = 384 bytes as DC_PAPERNAMES and 3 * 8 = 24 as DC_PAPERSIZE; an
// extent takes 0 for whatever count.
DWORD SizeOf(WORD index, DWORD count) {
  const EntryName* entry = FindEntry(index);
  return entry ? count * entry->elementSize : 0;
}

// Copies the name into a slot of `units`, cut to leave room for the terminator.
void PutName(BYTE* slot, size_t units, const std::u16string& name) {
  // Clearing the whole slot supplies the terminator and keeps stale bytes out of the caller's
  // buffer and the stored entry.
  std::memset(slot, 0, units * sizeof(char16_t));
  // In a 24-unit bin slot, a 30-unit name keeps its first 23 units and the last one stays zero.
  std::memcpy(slot, name.data(), std::min(name.size(), units - 1) * sizeof(char16_t));
}

// The position counts bytes, not elements. Copying the bytes spares the output buffer any
// alignment requirement.
template <typename Value>
void PutAt(void* output, size_t at, const Value& value) {
  std::memcpy(static_cast<BYTE*>(output) + at, &value, sizeof value);
}

// An option attribute of the given type as its bytes.
bool ReadAttribute(CDeviceModelMgr* manager, const char* feature, const std::string& option, const char* attribute,
                   DWORD wantedType, const void*& data, DWORD& size) {
  DWORD type = 0;
  data = nullptr;
  size = 0;
  // Only S_OK counts, so another success code is a failure here. The type must match because
  // callers reinterpret the raw bytes.
  return manager->GetOptionAttribute(feature, option.c_str(), attribute, &type, &data, &size) == S_OK && data &&
         type == wantedType;
}

bool ReadDword(CDeviceModelMgr* manager, const char* feature, const std::string& option, const char* attribute,
               DWORD wantedType, DWORD& value) {
  const void* data = nullptr;
  DWORD size = 0;
  // The size is checked before the copy, which reads exactly the bytes of one DWORD.
  if (!ReadAttribute(manager, feature, option, attribute, wantedType, data, size) || size != sizeof value) return false;
  std::memcpy(&value, data, sizeof value);
  return true;
}

// The first text of an option's attribute list, such as "*DdmMap:".
bool ReadText(CDeviceModelMgr* manager, const char* feature, const std::string& option, const char* attribute,
              std::string& text) {
  std::vector<std::string> values;
  if (FAILED(manager->GetOptionAttributeList(feature, option, attribute, values)) || values.empty()) return false;
  text = values.front();
  return true;
}

// Turns thousandths of a millimetre into tenths: 215900 by 279400 becomes 2159 by 2794. The
// division drops any remainder, and on failure width and length stay as they were.
bool ReadSize(CDeviceModelMgr* manager, const std::string& option, LONG& width, LONG& length) {
  const void* data = nullptr;
  DWORD size = 0;
  std::array<LONG, 2> pair{};
  if (!ReadAttribute(manager, kPaperSize, option, "PaperDimension", kADT_SIZE, data, size) || size != sizeof pair)
    return false;
  std::memcpy(pair.data(), data, sizeof pair);
  width = pair[0] / 100;
  length = pair[1] / 100;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Papers

bool CDevCap_PaperCaps::HandlesIndex(WORD index) {
  return index == kDcPapers || index == kDcPaperSize || index == kDcPaperNames;
}

bool CDevCap_PaperCaps::GetCacheName(WORD index, std::string& name) { return NameOf(index, name); }

DWORD CDevCap_PaperCaps::GetDataSize(WORD index, DWORD count) { return SizeOf(index, count); }

bool CDevCap_PaperCaps::GetPaperDimension(const std::string& option, LONG& width, LONG& length) {
  return ReadSize(m_pManager, option, width, length);
}

// A filled list doubles as the "already loaded" mark, so later calls return at once. CollectPapers
// is virtual: through it the PostScript class adds its extra records while this loop stays the
// same.
bool CDevCap_PaperCaps::LoadPaperList() {
  if (!m_papers.empty()) return true;
  std::vector<std::string> options;
  if (FAILED(m_pManager->GetOptionKeywords(kPaperSize, options, kPaperCapsSelection))) return false;
  for (const std::string& option : options) CollectPapers(option);
  return true;
}

// Adds one record or none: number, display name, form name and size must all be readable,
// otherwise the option is skipped without failing the whole list. The PostScript override relies
// on this and compares the list's length before and after.
void CDevCap_PaperCaps::CollectPapers(const std::string& option) {
  PaperFormInfo paper;
  const void* name = nullptr;
  DWORD size = 0;
  if (!ReadDword(m_pManager, kPaperSize, option, "FormID", kADT_DWORD, paper.formId) ||
      !m_pManager->GetOptionDisplayNameW(kPaperSize, option, paper.displayName) ||
      !ReadAttribute(m_pManager, kPaperSize, option, "FormName", kADT_UNICODE, name, size) ||
      !GetPaperDimension(option, paper.width, paper.length))
    return;
  // The attribute's size is in bytes and may include a terminator, so the name is cut at its first
  // zero: 6 bytes holding "A4" and a zero give 3 units, then 2.
  paper.formName.assign(static_cast<const char16_t*>(name), size / sizeof(char16_t));
  paper.formName.erase(std::find(paper.formName.begin(), paper.formName.end(), u'\0'), paper.formName.end());
  DWORD formType = 0;
  // Unlike the values above, the form type is optional. A missing one becomes 0, the value the
  // PostScript override requires before it adds a second record.
  paper.formType =
      ReadDword(m_pManager, kPaperSize, option, "FormType", kADT_INT, formType) ? static_cast<LONG>(formType) : 0;
  paper.optionKeyword = option;
  m_papers.push_back(std::move(paper));
}

// Writes in list order, so position i means the same paper in the number, size and name lists. The
// buffer must already hold GetDataSize bytes for the full count, as nothing here checks its
// length.
void CDevCap_PaperCaps::FillOutput(WORD index, void* output) {
  for (size_t i = 0; i < m_papers.size(); ++i) {
    const PaperFormInfo& paper = m_papers[i];
    if (index == kDcPapers) PutAt(output, i * sizeof(WORD), static_cast<WORD>(paper.formId));
    if (index == kDcPaperSize) PutAt(output, i * 2 * sizeof(LONG), std::array<LONG, 2>{paper.width, paper.length});
    // Applications see one name: a name's parts for the sheet's own lists
    // and menus stay there.
    if (index == kDcPaperNames)
      PutName(static_cast<BYTE*>(output) + i * kPaperNameUnits * sizeof(char16_t), kPaperNameUnits,
              DefaultTextPart(GetNameField(paper)));
  }
}

// A null output asks for the count alone, from which a caller can size its buffer before a second
// call.
bool CDevCap_PaperCaps::Compute(WORD index, void* output, DWORD& result) {
  if (!LoadPaperList()) return false;
  if (output) FillOutput(index, output);
  result = static_cast<DWORD>(m_papers.size());
  return true;
}

// Answers one index but stores the entries of all three from the same list, so the stored numbers,
// sizes and names stay in step. The answer still succeeds when there is no cache or a store fails.
bool CDevCap_PaperCaps::ComputeAndStore(WORD index, void* output, DWORD& result, DWORD kind) {
  // The reload has to come before Compute: once the list is filled it is not built again, so a
  // later reload could not reach it.
  if (IsOsVersionAtLeast(6, 1)) {
    if (CForm* forms = CForm::GetInstance(m_pManager)) forms->ReloadForms();
  }
  if (!Compute(index, output, result)) return false;
  if (!m_pCache) return true;
  const DWORD count = static_cast<DWORD>(m_papers.size());
  for (WORD each : {kDcPapers, kDcPaperSize, kDcPaperNames}) {
    // A separate buffer is needed for each entry, since the caller's output may be null and holds
    // only the index asked for.
    std::vector<BYTE> data(GetDataSize(each, count));
    FillOutput(each, data.data());
    if (!StoreLongTermEntry(each, data.empty() ? nullptr : data.data(), count, kind)) break;
  }
  // Paper entries count only while the forms key is unchanged, so the forms time is written next
  // to them, in the place this kind of store uses.
  if (kind == kStorePrinterData) m_pCache->StorePrinterDataFormsTime();
  if (kind == kStoreUser) m_pCache->StoreUserFormsTime();
  return true;
}

// A shared or network printer's papers use only short-term entries.
bool CDevCap_PaperCaps::QueryLongTermEntry(WORD index, void* output, DWORD& result, bool compute) {
  // Also refused without a cache and while a forms check is pending. The base class does the
  // reading in the remaining case.
  if (!m_pCache || !m_pCache->IsLocalPrinter() || m_pCache->IsFormsCheckPending()) return false;
  return CDevCaps::QueryLongTermEntry(index, output, result, compute);
}

// ReadFormsDbTime is true when the stored and current forms times agree, so its failure marks the
// printer-data papers as changed. For user entries only the base class test applies.
bool CDevCap_PaperCaps::IsChanged(DWORD kind) {
  return CDevCaps::IsChanged(kind) || (kind == kStorePrinterData && m_pCache && !m_pCache->ReadFormsDbTime());
}

// If the forms can't be read, m_forms stays empty and AddSpoolerFormRecord then adds nothing; the
// papers themselves are still listed.
CDevCap_PaperCaps_PS::CDevCap_PaperCaps_PS(CDeviceModelMgr* manager, CDevCapsCache* cache, HANDLE printer)
    : CDevCap_PaperCaps(manager, cache) {
  CPrinterForms forms;
  if (!forms.Read(printer)) return;
  // Form numbers start at 1, so form n lands in m_forms[n - 1]. AddSpoolerFormRecord depends on
  // that, which is why a nameless form is kept with an empty name instead of being skipped.
  for (DWORD index = 1; index <= forms.count(); ++index) {
    const FORM_INFO_1W& form = forms.at(index);
    m_forms.push_back({form.pName ? reinterpret_cast<const char16_t*>(form.pName) : u"", form.Size.cx, form.Size.cy});
  }
}

void CDevCap_PaperCaps_PS::CollectPapers(const std::string& option) {
  const size_t before = m_papers.size();
  CDevCap_PaperCaps::CollectPapers(option);
  // When the base method added nothing, back() would be the previous option's paper, or nothing at
  // all, so the length is compared first.
  if (m_papers.size() == before || m_papers.back().formType != 0) return;
  DWORD number = 0;
  std::string text;
  // A second record is added only if the option names a number that differs from its form number;
  // otherwise the same number would be listed twice.
  if (!ReadText(m_pManager, kPaperSize, option, "*dmPaperSize:", text) || !ParseUnsignedDecimal(text.c_str(), number) ||
      number == m_papers.back().formId)
    return;
  AddSpoolerFormRecord(number, PaperFormInfo(m_papers.back()));
}

// Takes number, size and form name from the spooler's form and keeps the display name and option
// keyword of the first record. A form of 210000 by 297000 is listed as 2100 by 2970. A number
// outside the enumerated forms adds nothing.
void CDevCap_PaperCaps_PS::AddSpoolerFormRecord(DWORD number, const PaperFormInfo& first) {
  if (number < 1 || number > m_forms.size()) return;
  const SpoolerForm& form = m_forms[number - 1];
  PaperFormInfo paper = first;
  paper.formId = number;
  paper.width = form.width / 100;
  paper.length = form.length / 100;
  paper.formName = form.name;
  m_papers.push_back(std::move(paper));
}

bool CDevCap_PaperCaps_PS::LoadPaperList() {
  // The base method also returns true for a filled list, so without this test every call would
  // append another custom paper.
  if (!m_papers.empty()) return true;
  return CDevCap_PaperCaps::LoadPaperList() && BuildCustomPaperRecord();
}

// The custom paper has no size of its own here and borrows that of the feature's default option.
// Its display name is copied to the form name because this class lists form names in
// DC_PAPERNAMES.
bool CDevCap_PaperCaps_PS::BuildCustomPaperRecord() {
  std::vector<std::string> defaults;
  PaperFormInfo paper;
  if (FAILED(m_pManager->GetFeatureAttributeList(kPaperSize, "DefaultOption", defaults)) || defaults.empty() ||
      !GetPaperDimension(defaults.front(), paper.width, paper.length) ||
      !m_pManager->GetOptionDisplayNameW(kPaperSize, "SpecifySize", paper.displayName))
    return false;
  paper.formId = kUserPaperNumber;
  paper.formType = 0;
  paper.optionKeyword = "SpecifySize";
  paper.formName = paper.displayName;
  m_papers.push_back(std::move(paper));
  return true;
}

// ---------------------------------------------------------------------------
// Input bins

bool CDevCap_InputBinCaps::GetCacheName(WORD index, std::string& name) { return NameOf(index, name); }

DWORD CDevCap_InputBinCaps::GetDataSize(WORD index, DWORD count) { return SizeOf(index, count); }

// Fails only when the option has no "*DdmMap:" text; number is then left untouched.
bool CDevCap_InputBinCaps::GetBinId(const std::string& option, DWORD& number) {
  std::string text;
  if (!ReadText(m_pManager, kInputBin, option, "*DdmMap:", text)) return false;
  number = ParseNumber(text);
  return true;
}

// Adds the form-source bin unless trays are chosen by "Application" or the method can't be read.
// LoadBinList calls this before adding the others, so this bin comes first.
void CDevCap_InputBinCaps::AddFormSourceBin() {
  std::string method;
  if (FAILED(m_pManager->GetCurrentOptionA("PaperTraySelectionMethod", method)) || method == "Application") return;
  Bin bin{kFormSourceBin, {}};
  m_pManager->GetOptionDisplayNameW("DefaultSource", "FormSource", bin.name);
  m_bins.push_back(std::move(bin));
}

std::vector<std::pair<DWORD, DWORD>> CDevCap_InputBinCaps::LoadBinMapping() {
  std::vector<std::pair<DWORD, DWORD>> pairs;
  DmeConfig* config = m_pManager->GetDmeConfig();
  // Owns a configuration loaded just for this call. It must outlive the use of config below, which
  // may point into it.
  std::unique_ptr<DmeConfig> loaded;
  if (!config) {
    loaded = LoadDmeConfig(FindDriverDependentFile(m_pManager->GetPrinter(), u".cfg"));
    config = loaded.get();
  }
  // No configuration or no emulation gives an empty mapping, with which LoadBinList keeps every
  // bin unchanged.
  if (!config || !CurrentIs("DevmodeEmulation", "On")) return pairs;
  CollectDmeEntryItems(config, pairs);
  return pairs;
}

// Reads the bins into a working list, then applies the mapping. With the pair (1, 5) and bins 1
// "Upper" and 5 "Lower", bin 1 stays, "Lower" is dropped, and 5 returns at the end as "Upper".
bool CDevCap_InputBinCaps::LoadBinList() {
  if (!m_bins.empty()) return true;
  std::vector<std::string> options;
  if (FAILED(m_pManager->GetOptionKeywords(kInputBin, options, 0))) return false;
  AddFormSourceBin();
  const std::vector<std::pair<DWORD, DWORD>> mapping = LoadBinMapping();
  // Kept apart from m_bins so that a pair can still find its source's name when that source is
  // itself another pair's target and was dropped.
  std::vector<Bin> working;
  for (const std::string& option : options) {
    DWORD number = 0;
    Bin bin;
    if (!GetBinId(option, number) || !m_pManager->GetOptionDisplayNameW(kInputBin, option, bin.name)) continue;
    bin.number = static_cast<WORD>(number);
    working.push_back(std::move(bin));
  }
  auto isTarget = [&mapping](const Bin& bin) {
    return std::any_of(mapping.begin(), mapping.end(), [&bin](const auto& pair) { return pair.second == bin.number; });
  };
  for (const Bin& bin : working)
    if (!isTarget(bin)) m_bins.push_back(bin);
  for (const auto& [source, target] : mapping) {
    // A pair whose source bin doesn't exist adds nothing. The source is captured under a new name
    // because C++17 lambdas can't capture a structured binding directly.
    auto found = std::find_if(working.begin(), working.end(),
                              [wanted = source](const Bin& bin) { return bin.number == wanted; });
    if (found != working.end()) m_bins.push_back({static_cast<WORD>(target), found->name});
  }
  // Runs last so that it also sees the bins the mapping added.
  RemoveHiddenInputBins();
  return true;
}

// Removes the bins whose options are constrained at the hide level; other levels leave a bin
// listed. Without a handler or constraints the list stays whole.
void CDevCap_InputBinCaps::RemoveHiddenInputBins() {
  std::unique_ptr<ICstHandler> constraints = CreateCstHandler(m_pManager->GetDescription(), m_pManager);
  CCstOptionsInfo constrained;
  if (!constraints || !constraints->CollectConstrainedOptionsFor(0, 0, kInputBin, constrained)) return;
  std::vector<DWORD> hidden;
  for (const CstOptionLevel& entry : constrained.GetEntries()) {
    DWORD number = 0;
    // Bins don't keep their option keyword, so options are matched by number. A mapped bin is
    // therefore hidden through its target number, not its source's.
    if (entry.level == kCstHide && GetBinId(entry.option, number)) hidden.push_back(number);
  }
  std::erase_if(m_bins, [&hidden](const Bin& bin) {
    return std::find(hidden.begin(), hidden.end(), bin.number) != hidden.end();
  });
}

void CDevCap_InputBinCaps::FillOutput(WORD index, void* output) {
  for (size_t i = 0; i < m_bins.size(); ++i) {
    if (index == kDcBins) PutAt(output, i * sizeof(WORD), m_bins[i].number);
    if (index == kDcBinNames)
      PutName(static_cast<BYTE*>(output) + i * kBinNameUnits * sizeof(char16_t), kBinNameUnits, m_bins[i].name);
  }
}

bool CDevCap_InputBinCaps::Compute(WORD index, void* output, DWORD& result) {
  if (!LoadBinList()) return false;
  if (output) FillOutput(index, output);
  result = static_cast<DWORD>(m_bins.size());
  return true;
}

// Works as for papers: one question stores both the numbers and the names, built from the same
// list so that their positions agree.
bool CDevCap_InputBinCaps::ComputeAndStore(WORD index, void* output, DWORD& result, DWORD kind) {
  if (!Compute(index, output, result)) return false;
  if (!m_pCache) return true;
  const DWORD count = static_cast<DWORD>(m_bins.size());
  for (WORD each : {kDcBins, kDcBinNames}) {
    std::vector<BYTE> data(GetDataSize(each, count));
    FillOutput(each, data.data());
    if (!StoreLongTermEntry(each, data.empty() ? nullptr : data.data(), count, kind)) break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Resolutions

bool CDevCap_EnumResolutions::GetCacheName(WORD index, std::string& name) { return NameOf(index, name); }

// Each option yields one pair with equal horizontal and vertical values, in option order, and
// options of equal resolution each keep their pair.
bool CDevCap_EnumResolutions::CollectResolutions() {
  if (!m_resolutions.empty()) return true;
  std::vector<std::string> options;
  if (FAILED(m_pManager->GetOptionKeywords("Resolution", options, 0))) return false;
  static constexpr struct {
    const char* option;
    LONG dpi;
  } kKnown[] = {{"DPI600", 600}, {"DPI1200", 1200}, {"DPI300", 300}, {"DPI200", 200}};
  for (const std::string& option : options) {
    // An option of another name still gets a pair: the number it starts
    // with ("1200dpi"), else the device's base 600.
    const DWORD leading = ParseNumber(option);
    // A number above 9600 is not taken as a resolution: "12000dpi" gets 600. An exact match in the
    // table below overrides either value.
    LONG dpi = leading > 0 && leading <= 9600 ? static_cast<LONG>(leading) : 600;
    for (const auto& known : kKnown)
      if (option == known.option) {
        dpi = known.dpi;
        break;
      }
    m_resolutions.emplace_back(dpi, dpi);
  }
  return true;
}

bool CDevCap_EnumResolutions::Compute(WORD, void* output, DWORD& result) {
  if (!CollectResolutions()) return false;
  for (size_t i = 0; output && i < m_resolutions.size(); ++i)
    PutAt(output, i * 2 * sizeof(LONG), std::array<LONG, 2>{m_resolutions[i].first, m_resolutions[i].second});
  result = static_cast<DWORD>(m_resolutions.size());
  return true;
}

// Fills a buffer of its own for the cache, since the caller's may be null. The second Compute
// reuses the kept list, so its count equals the first.
bool CDevCap_EnumResolutions::ComputeAndStore(WORD index, void* output, DWORD& result, DWORD kind) {
  if (!Compute(index, output, result)) return false;
  if (!m_pCache) return true;
  std::vector<BYTE> data(GetDataSize(index, result));
  DWORD again = 0;
  Compute(index, data.data(), again);
  StoreLongTermEntry(index, data.empty() ? nullptr : data.data(), result, kind);
  return true;
}

// Reads the entry directly instead of through the base class query, matching Refresh, which writes
// it without a stamp. Each step runs only if the one before it succeeded.
bool CDevCap_EnumResolutions::QueryLongTermEntry(WORD index, void* output, DWORD& result, bool compute) {
  std::string name;
  return UseShortTermEntry(compute) && GetLongTermName(index, name) && ReadEntry(false, name, index, output, result);
}

// Ignores the kind and the only-changed flag. The first Compute gives the count that sizes the
// buffer, the second fills it.
bool CDevCap_EnumResolutions::Refresh(WORD index, DWORD, bool) {
  DWORD count = 0;
  std::string name;
  if (!Compute(index, nullptr, count) || !GetLongTermName(index, name)) return false;
  std::vector<BYTE> data(GetDataSize(index, count));
  Compute(index, data.data(), count);
  return m_pCache->WritePrinterDataEntry(name, data.empty() ? nullptr : data.data(), static_cast<DWORD>(data.size()),
                                         count, false);
}

// ---------------------------------------------------------------------------
// Extents

bool CDevCap_xxxExtentCaps::GetCacheName(WORD index, std::string& name) { return NameOf(index, name); }

// Asks for paper options with a different selection than the paper list does, so the two sets need
// not match. Options without a readable size are left out.
bool CDevCap_xxxExtentCaps::LoadSizes() {
  if (!m_sizes.empty()) return true;
  std::vector<std::string> options;
  if (FAILED(m_pManager->GetOptionKeywords(kPaperSize, options, kExtentSelection))) return false;
  for (const std::string& option : options) {
    LONG width = 0;
    LONG length = 0;
    if (ReadSize(m_pManager, option, width, length)) m_sizes.emplace_back(width, length);
  }
  return true;
}

// Width and length are maximised separately, so the answer may fit no single paper: 2100 by 2970
// and 2159 by 2794 give 2159 by 2970. Length goes in the high word and width in the low one, here
// 0x0B9A086F.
DWORD CDevCap_xxxExtentCaps::GetMaxExtent() const {
  WORD width = 0;
  WORD length = 0;
  for (const auto& [w, l] : m_sizes) {
    width = std::max(width, static_cast<WORD>(w));
    length = std::max(length, static_cast<WORD>(l));
  }
  return (DWORD{length} << 16) | width;
}

DWORD CDevCap_xxxExtentCaps::GetMinExtent() const {
  // Starting at the largest WORD lets the first paper replace both values. The two papers above
  // give a minimum of 2100 by 2794.
  WORD width = 0xFFFF;
  WORD length = 0xFFFF;
  for (const auto& [w, l] : m_sizes) {
    width = std::min(width, static_cast<WORD>(w));
    length = std::min(length, static_cast<WORD>(l));
  }
  return (DWORD{length} << 16) | width;
}

// The packed extent is returned in result, and the output buffer is never written.
bool CDevCap_xxxExtentCaps::Compute(WORD index, void*, DWORD& result) {
  if (!LoadSizes()) return false;
  result = index == kDcMaxExtent ? GetMaxExtent() : GetMinExtent();
  return true;
}

// Stores both extents whichever was asked for, working each out again because result holds only
// one. The minimum is stored only after the maximum succeeded.
bool CDevCap_xxxExtentCaps::ComputeAndStore(WORD index, void* output, DWORD& result, DWORD kind) {
  if (!Compute(index, output, result)) return false;
  if (m_pCache && StoreLongTermEntry(kDcMaxExtent, nullptr, GetMaxExtent(), kind))
    StoreLongTermEntry(kDcMinExtent, nullptr, GetMinExtent(), kind);
  return true;
}

}  // namespace Qvpf
