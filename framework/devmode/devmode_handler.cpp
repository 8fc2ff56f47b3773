// The answers to the core driver's requests about the driver's private DEVMODE
// part.
#include "framework/devmode/devmode_handler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/base/core_kind.h"
#include "framework/base/driver_info.h"
#include "framework/base/framework_log.h"
#include "framework/base/full_access_printer.h"
#include "framework/base/narrow_text.h"
#include "framework/base/printer_forms.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/text_convert.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/pre_config_info.h"
#include "framework/devmode/devmode_dump.h"
#include "framework/devmode/devmode_part_bytes.h"
#include "framework/devmode/modify_devmode.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/dm_lite_access.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

namespace {

// The public fields up to dmPaperWidth, which the paper steps read.
constexpr DWORD kPaperFieldsSize = offsetof(DEVMODEW, dmScale);
// Two sizes within this many tenths of a millimetre are the same form.
constexpr LONG kFormTolerance = 10;
// Modules of these models carried media types one below the current ones.
constexpr const char16_t* kMediaShiftedModules[] = {u"QVLHR", u"QV6HR"};
// Compared with the version stored in the incoming part: parts with a lower one still carry the
// old media type numbers, which FixUpForModuleName raises by one.
constexpr DWORD kMediaShiftFixedVersion = 0x64070000;

// The limit itself still matches: 2100 and 2110 are the same size, 2100 and 2111 are not.
bool Within(LONG a, LONG b) { return std::abs(a - b) <= kFormTolerance; }

// Looks for the markers anywhere in the module's path, folder names included, after raising a to z
// to capitals without regard to the locale. When the path cannot be read the length is 0, the text
// is empty and no shift is needed.
bool ModuleNeedsMediaShift(HMODULE module) {
  WCHAR name[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(module, name, MAX_PATH);
  std::u16string upper(name, std::min<DWORD>(length, MAX_PATH));
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return std::any_of(std::begin(kMediaShiftedModules), std::end(kMediaShiftedModules),
                     [&](const char16_t* marker) { return upper.find(marker) != std::u16string::npos; });
}

}  // namespace

// The printer handle and the description are borrowed. The configuration file found for the
// printer serves twice, for the log's settings and for this handler's own configuration.
CDevmodeHandler::CDevmodeHandler(HANDLE printer, CDeviceDescription_PlugIn* description)
    : m_hPrinter(printer), m_pDescription(description) {
  const std::u16string cfg = FindDriverDependentFile(printer, u".cfg");
  CLog::SetConfigPath(cfg);
  m_pDmeConfig = LoadDmeConfig(cfg);
}

CDevmodeHandler::~CDevmodeHandler() = default;

// The constructor needs the printer to find the configuration file, but the handle belongs to the
// current request. It is therefore cleared at once, and PrinterLoan supplies one for each later
// request. Null when memory runs out.
std::unique_ptr<CDevmodeHandler> CDevmodeHandler::CreateForRequests(HANDLE printer) {
  std::unique_ptr<CDevmodeHandler> handler(new (std::nothrow) CDevmodeHandler(printer));
  if (handler) handler->m_hPrinter = nullptr;
  return handler;
}

// The feature cache was built with the lent printer handle and must go before the loan ends; the
// handler then gets back the handle it had before.
CDevmodeHandler::PrinterLoan::~PrinterLoan() {
  m_Handler.m_pFeatureCache.reset();
  m_Handler.m_hPrinter = m_hOwn;
}

// ---------------------------------------------------------------------------
// Members attached on first need

bool CDevmodeHandler::EnsureDescription() {
  // A description that does not load leaves the handler without one; the
  // next request tries again.
  if (!m_pDescription) m_pDescription = FindPrinterDescription(m_hPrinter);
  return m_pDescription != nullptr;
}

// The feature list is built once and kept. A failed build leaves the flag false, so the next call
// tries again.
bool CDevmodeHandler::EnsureDevmodeStore() {
  if (!EnsureDescription()) return false;
  if (!m_bDevmodeStoreBuilt)
    m_bDevmodeStoreBuilt =
        m_DevmodeStore.BuildFeatureList(m_pDescription, m_hPrinter, "OEMDM_MUST", nullptr, nullptr, false);
  return m_bDevmodeStoreBuilt;
}

// Replaces the handler's feature cache by one over the given DEVMODE and private part. The handler
// owns the result: the pointer ends with the next call of this method or with the printer loan, so
// callers must not keep it.
CDMLiteAccess* CDevmodeHandler::BindFeatureCache(DEVMODEW* publicDevmode, BYTE* privatePart, IPrintCoreHelper* helper) {
  if (!EnsureDescription()) return nullptr;
  m_pFeatureCache = std::make_unique<CDMLiteAccess>(m_hPrinter, m_pDescription, publicDevmode, privatePart, helper);
  m_pFeatureCache->LoadFeatureTables();
  return m_pFeatureCache.get();
}

// ---------------------------------------------------------------------------
// The default part

bool CDevmodeHandler::CacheDefault(const std::vector<BYTE>& part) {
  // An empty part is refused, so m_bDefaultValid being true means that m_CachedDefault holds
  // bytes. GetSize and CopyStoredDefault rely on that and read the part without a further test.
  if (part.empty()) return false;
  m_CachedDefault = part;
  m_bDefaultValid = true;
  return true;
}

// Reads the default from the printer's data and caches it. The pointer leads into m_CachedDefault,
// so the next CacheDefault can make it invalid.
const BYTE* CDevmodeHandler::LoadDefaultOemDevmode() {
  std::vector<BYTE> part;
  if (!LoadStoredDefaultPart(m_hPrinter, part) || !CacheDefault(part)) return nullptr;
  return m_CachedDefault.data();
}

// The second source of the default, used when the printer's data holds none. It fills the same
// cache, so later calls need neither source.
const BYTE* CDevmodeHandler::ReadDefaultFile() {
  std::vector<BYTE> part;
  if (!ReadDefaultPartFile(m_hPrinter, part) || !CacheDefault(part)) return nullptr;
  return m_CachedDefault.data();
}

bool CDevmodeHandler::StoreDefaultOemDevmode(const BYTE* part) {
  if (!part) return false;
  // Printer data is shared by every user: only an administrator of the
  // printer replaces its default.
  const UniquePrinter printer = OpenFullAccessPrinter(m_hPrinter);
  return printer.get() && StoreDefaultPart(printer.get(), part, PartSizeOf(part));
}

bool CDevmodeHandler::WriteDefaultFile(const BYTE* part) {
  return part && WriteDefaultPartFile(m_hPrinter, part, PartSizeOf(part));
}

// True when the default was made for the other paper locale and this user can open the printer
// with full access. A user without that access keeps the stored default, since a rebuilt one could
// not replace it for everybody. The cheap locale test comes first and spares opening the printer.
bool CDevmodeHandler::NeedsLocaleRebuild(const BYTE* part) {
  if (part[offsetof(PrivateDevmodePart, bLetterLocale)] == (IsLetterPaperLocale() ? 1 : 0)) return false;
  return OpenFullAccessPrinter(m_hPrinter) != nullptr;
}

// The size comes from an existing default when there is one: the cached part, then the printer's
// data, then the file. With none of them it is computed as the header plus what the feature list
// needs.
DWORD CDevmodeHandler::GetSize() {
  if (m_bDefaultValid) return PartSizeOf(m_CachedDefault.data());
  if (const BYTE* stored = LoadDefaultOemDevmode()) return PartSizeOf(stored);
  if (const BYTE* file = ReadDefaultFile()) return PartSizeOf(file);
  EnsureDevmodeStore();
  return kPrivateDevmodeHeaderSize + m_DevmodeStore.GetRequiredSize();
}

// Answers a default request from the cache, the printer's data or the file, in that order. Every
// failure sends HandleDevmodeRequest on to BuildDefault, so a refusal here means "build a new one"
// and not yet an error for the core.
HRESULT CDevmodeHandler::CopyStoredDefault(POEMDMPARAM param, bool checkLocale) {
  if (!param || !param->pOEMDMOut) return E_FAIL;
  const BYTE* part = m_bDefaultValid ? m_CachedDefault.data() : LoadDefaultOemDevmode();
  if (!part) part = ReadDefaultFile();
  if (!part) return E_FAIL;
  // The locale matters only while the part is still an unused default. SyncPublicDevmode clears
  // bNewDefault at first use, and from then on the paper is the user's choice.
  if (checkLocale && part[offsetof(PrivateDevmodePart, bNewDefault)] == 1 && NeedsLocaleRebuild(part)) return E_FAIL;
  const DWORD size = PartSizeOf(part);
  if (param->cbBufSize < size) return E_OUTOFMEMORY;
  std::memcpy(param->pOEMDMOut, part, size);
  return S_OK;
}

// Builds the default in a scratch DEVMODE, copies this driver's part back, and then caches and
// stores it. The buffer is checked against GetSize before the first byte is written.
HRESULT CDevmodeHandler::BuildDefault(POEMDMPARAM param, IDeviceModelMgr* manager) {
  if (!param || !param->pOEMDMOut) return E_FAIL;
  const DWORD size = GetSize();
  if (param->cbBufSize < size) return E_OUTOFMEMORY;
  auto* out = static_cast<BYTE*>(param->pOEMDMOut);
  // The header goes in before the input and the manager are checked, so a call that fails on those
  // still leaves a stamped part in the output.
  StampPrivateDevmodePart(out, size, size, PrivateDevmodeStamp::kFull);
  const DEVMODEW* in = param->pPublicDMIn;
  if (!in || !manager) return E_FAIL;

  // The manager writes the defaults into a whole DEVMODE: the public part
  // with the core driver's part, and this part behind them.
  const DWORD publicBytes = DWORD{in->dmSize} + in->dmDriverExtra;
  // The first test is dmDriverExtra + size > 0xFFFF with dmSize added on both sides, because the
  // sum must fit the 16-bit dmDriverExtra. With dmSize 220, dmDriverExtra 65000 and a part of 600
  // bytes, 65820 exceeds 65755 and the call fails. The second test makes sure that dmDriverExtra
  // itself lies within the input.
  if (publicBytes + size > 0xFFFF + DWORD{in->dmSize} || in->dmSize < offsetof(DEVMODEW, dmFields)) return E_FAIL;
  std::vector<BYTE> scratch(publicBytes + size);
  std::memcpy(scratch.data(), in, publicBytes);
  std::memcpy(scratch.data() + publicBytes, out, size);
  auto* devmode = reinterpret_cast<DEVMODEW*>(scratch.data());
  // The enlarged dmDriverExtra makes the DEVMODE claim this part too; it has to match the scratch
  // buffer's size, which is passed along with it.
  devmode->dmDriverExtra = static_cast<WORD>(devmode->dmDriverExtra + size);
  if (!FillFeatureDefaults(devmode, static_cast<DWORD>(scratch.size()), manager)) return E_FAIL;

  // Only this driver's part is taken back. What the manager changed in the public fields or the
  // core driver's part is dropped with the scratch buffer.
  std::memcpy(out, scratch.data() + publicBytes, size);
  CacheDefault(std::vector<BYTE>(out, out + size));
  // Neither the printer's data nor the file has to take the part: a user without the rights still
  // gets a valid default, and the cache serves this handler's later requests.
  StoreDefaultOemDevmode(out);
  WriteDefaultFile(out);
  return S_OK;
}

// Sets every feature the manager lists to its "DefaultOption". False means that the list itself
// could not be had; a feature without a textual default, or one whose change fails, is passed over
// and keeps its value.
bool CDevmodeHandler::FillFeatureDefaults(DEVMODEW* devmode, DWORD devmodeSize, IDeviceModelMgr* manager) {
  // Called here because it also attaches the description, which splits the "*DataType:" values
  // below. Without a description that test is skipped and the default option is tried for every
  // feature.
  EnsureDevmodeStore();
  LPCSTR* keywords = nullptr;
  int count = 0;
  if (FAILED(manager->GetFeatureKeywordArray(&keywords, &count)) || !keywords) return false;
  for (int i = 0; i < count; ++i) {
    const LPCSTR keyword = keywords[i];
    DWORD type = 0, size = 0;
    const void* data = nullptr;
    std::vector<std::string> tokens;
    // Byte arrays with an element count keep their zero default.
    if (SUCCEEDED(manager->GetFeatureAttribute(keyword, "*DataType:", &type, &data, &size)) && data && m_pDescription &&
        m_pDescription->SplitValueList(AttributeText(data, size).c_str(), tokens) && tokens.size() >= 2 &&
        tokens.front() == "BYTE")
      continue;
    if (FAILED(manager->GetFeatureAttribute(keyword, "DefaultOption", &type, &data, &size)) || type != kADT_ASCII ||
        !data)
      continue;
    const std::string option = AttributeText(data, size);
    // The pair points into the local option text, which must therefore live until ChangeOption
    // returns.
    const PRINT_FEATURE_OPTION pair{keyword, option.c_str()};
    DWORD written = 0, result = 0;
    manager->ChangeOption(devmode, devmodeSize, FALSE, &pair, 1, &written, &result);
  }
  return true;
}

// Copies the default from the file into the printer's data when the latter holds none. True when
// the printer's data has a default afterwards, which for the copy takes full access to the
// printer.
bool CDevmodeHandler::RefreshStoredDefault() {
  if (LoadDefaultOemDevmode()) return true;
  const BYTE* file = ReadDefaultFile();
  return file && StoreDefaultOemDevmode(file);
}

// ---------------------------------------------------------------------------
// Conversion and merge

HRESULT CDevmodeHandler::Convert(POEMDMPARAM param) {
  if (!param) return E_FAIL;
  const DevmodePartBytes in = InputPartBytes(*param);
  // The output is this driver's part as it is now, within the core's buffer.
  const DWORD outBytes = OutputPartBytes(*param, GetSize());
  // The fix-up is passed as a callback, so the conversion decides when it runs. It changes the
  // public output, not the private part.
  return ConvertPrivateDevmodePart(in.part, in.bytes, static_cast<BYTE*>(param->pOEMDMOut), outBytes,
                                   param->pPublicDMOut, [&] { FixUpForModuleName(param); });
}

// Raises the public media type for parts written by older versions of certain modules. True also
// covers the cases with nothing to do; false is left for missing buffers.
bool CDevmodeHandler::FixUpForModuleName(POEMDMPARAM param) {
  if (!param) return false;
  if (IsPostScriptCore()) return true;
  // Worked out once per process, from the module handle of the first request that gets this far.
  static const bool shifted = ModuleNeedsMediaShift(static_cast<HMODULE>(param->hModule));
  if (!shifted) return true;
  const DevmodePartBytes in = InputPartBytes(*param);
  if (!in.part || !param->pOEMDMOut) return false;
  DEVMODEW* out = param->pPublicDMOut;
  // The output must reach to the end of dmMediaType, which is where dmDitherType begins.
  if (in.bytes < kPrivateDevmodeHeaderSize || !out || out->dmSize < offsetof(DEVMODEW, dmDitherType)) return true;
  const PrivateDevmodePart header = ReadPrivateDevmodeHeader(in.part);
  // Both ends of the range are included: 263 becomes 264 and 499 becomes 500, while 262 and 500
  // stay. The signature is checked first because the version means nothing in a part that is not
  // this driver's.
  if (header.dwSignatureCopy == kPrivateDevmodeSignature && header.dwVersionCopy < kMediaShiftFixedVersion &&
      out->dmMediaType >= 263 && out->dmMediaType <= 499)
    ++out->dmMediaType;
  return true;
}

// The order matters: Convert fills the output, the stamp then writes its header, and only after
// that are the values in it checked. The paper steps come last and are skipped under the
// PostScript core.
HRESULT CDevmodeHandler::Merge(POEMDMPARAM param) {
  if (!param || FAILED(Convert(param))) return E_FAIL;
  const DWORD size = GetSize();
  StampPrivateDevmodePart(static_cast<BYTE*>(param->pOEMDMOut), OutputPartBytes(*param, size), size,
                          PrivateDevmodeStamp::kMerge);
  // The values came from outside, as the public fields did: what no feature
  // can hold is no setting, and the job prints with the default instead.
  DefaultValuesNotHeld(static_cast<BYTE*>(param->pOEMDMOut), OutputPartBytes(*param, size));
  if (IsPostScriptCore()) return S_OK;
  ApplyPaperInfoHandling(param);
  // dmOrientation follows dmFields directly, so a dmSize that reaches it covers the whole of
  // dmFields.
  if (DEVMODEW* out = param->pPublicDMOut; out && out->dmSize >= offsetof(DEVMODEW, dmOrientation))
    out->dmFields &= ~DM_NUP;
  return S_OK;
}

void CDevmodeHandler::DefaultValuesNotHeld(BYTE* part, DWORD partBytes) {
  if (!part || !EnsureDevmodeStore()) return;
  const DWORD required = m_DevmodeStore.GetRequiredSize();
  // The feature values must fit both the buffer and the size the part itself states. The sum is
  // made in 64 bits, since a large required size could wrap a DWORD and pass the test.
  if (std::uint64_t{kPrivateDevmodeHeaderSize} + required > std::min(partBytes, PartSizeOf(part))) return;
  if (!m_DevmodeStore.AttachBuffer(part + kPrivateDevmodeHeaderSize, required)) return;
  m_DevmodeStore.DefaultValuesNotHeld();
}

// Decides which paper the merged output names. With "ChangePaperInfoHandling" set to "On" and a
// paper size in the input, the input's paper is taken over; otherwise the output's own dimensions
// are matched to a form.
void CDevmodeHandler::ApplyPaperInfoHandling(POEMDMPARAM param) {
  DEVMODEW* in = param->pPublicDMIn;
  DEVMODEW* out = param->pPublicDMOut;
  if (!m_hPrinter || !in || in->dmSize < kPaperFieldsSize || !param->pOEMDMIn || !out || out->dmSize < kPaperFieldsSize)
    return;
  // The input part is read through a copy that claims no more bytes than
  // the core driver gave.
  std::vector<BYTE> inPart = BoundedPartCopy(InputPartBytes(*param));
  CDMLiteAccess* cache = BindFeatureCache(in, inPart.data(), nullptr);
  std::string handling;
  const bool changePaperInfo = cache && SUCCEEDED(cache->GetValueText("ChangePaperInfoHandling", handling)) &&
                               handling == "On" && (in->dmFields & DM_PAPERSIZE) && in->dmPaperSize != 0;
  if (!changePaperInfo) return MatchUserDimensionsToForm(in, out);

  out->dmPaperSize = in->dmPaperSize;
  out->dmFields |= DM_PAPERSIZE;
  if (in->dmPaperSize == DMPAPER_USER) {
    // A custom size with a zero side is no usable size: the output names the custom paper but
    // keeps the dimensions it had.
    if (in->dmPaperWidth == 0 || in->dmPaperLength == 0) return;
    out->dmPaperWidth = in->dmPaperWidth;
    out->dmPaperLength = in->dmPaperLength;
    out->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    return;
  }
  LONG shorter = 0, longer = 0;
  // For a number without a form the output still names the input's paper, but its dimensions and
  // their field bits stay as they were.
  if (!GetFormDimensions(in->dmPaperSize, shorter, longer)) return;
  out->dmPaperWidth = static_cast<SHORT>(shorter);
  out->dmPaperLength = static_cast<SHORT>(longer);
  out->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
}

// Takes the paper number as the position of a form in the printer's list, counted from 1. A number
// below 1 or above the count answers false and leaves the results alone.
bool CDevmodeHandler::GetFormDimensions(int index, LONG& shorter, LONG& longer) {
  CPrinterForms forms;
  if (index < 1 || !forms.Read(m_hPrinter) || forms.count() < static_cast<DWORD>(index)) return false;
  const FORM_INFO_1W& form = forms.at(static_cast<DWORD>(index));
  // Form sizes are in thousandths of a millimetre and DEVMODE lengths in tenths, hence the
  // division: an A4 form of 210000 by 297000 gives 2100 by 2970. The smaller side then becomes the
  // width, however the form is turned.
  const LONG width = form.Size.cx / 100, length = form.Size.cy / 100;
  shorter = std::min(width, length);
  longer = std::max(width, length);
  return true;
}

// Applies when the output carries both dimensions but no paper size. It names the input's form
// when the dimensions agree with it, and a custom size otherwise.
void CDevmodeHandler::MatchUserDimensionsToForm(const DEVMODEW* in, DEVMODEW* out) {
  if ((out->dmFields & DM_PAPERSIZE) || !(out->dmFields & DM_PAPERWIDTH) || !(out->dmFields & DM_PAPERLENGTH)) return;
  LONG shorter = 0, longer = 0;
  if ((in->dmFields & DM_PAPERSIZE) && in->dmPaperSize != 0 && GetFormDimensions(in->dmPaperSize, shorter, longer)) {
    const LONG width = out->dmPaperWidth, length = out->dmPaperLength;
    // Either orientation matches. For a form of 2100 by 2970, an output of 2965 by 2105 passes the
    // second test and is then written as 2100 by 2970.
    if ((Within(width, shorter) && Within(length, longer)) || (Within(length, shorter) && Within(width, longer))) {
      out->dmFields |= DM_PAPERSIZE;
      out->dmPaperSize = in->dmPaperSize;
      out->dmPaperWidth = static_cast<SHORT>(shorter);
      out->dmPaperLength = static_cast<SHORT>(longer);
      // A named form stands for its dimensions, so their bits are cleared. DMPAPER_USER says
      // nothing about the size and needs them.
      if (in->dmPaperSize != DMPAPER_USER) out->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
      return;
    }
  }
  out->dmFields |= DM_PAPERSIZE;
  out->dmPaperSize = DMPAPER_USER;
}

// ---------------------------------------------------------------------------
// Public DEVMODE after a merge

void CDevmodeHandler::SyncPublicDevmode(DEVMODEW* publicDevmode, BYTE* privatePart, IPrintCoreHelper* helper) {
  // Brings the public fields and the core's options into line with the private part after a
  // successful merge. The first-use defaults come first, then customized options, and last the
  // adjustments for the core in use.
  if (!publicDevmode || !privatePart) return;
  CDMLiteAccess* cache = BindFeatureCache(publicDevmode, privatePart, helper);
  if (!cache) return;
  const DWORD devmodeSize = DWORD{publicDevmode->dmSize} + publicDevmode->dmDriverExtra;
  // True once for each part: the flag marks a default nobody has used yet and is cleared at the
  // end of this method. Without that, every merge would put the paper, duplex and font defaults
  // over the user's choices.
  const bool firstUse = privatePart[offsetof(PrivateDevmodePart, bNewDefault)] == 1;
  if (firstUse) {
    if (helper) {
      const bool letter = privatePart[offsetof(PrivateDevmodePart, bLetterLocale)] == 1;
      // The same paper goes by different feature names in the two cores, "PageSize" for PostScript
      // and "PaperSize" for the other.
      const PRINT_FEATURE_OPTION paper{IsPostScriptCore() ? "PageSize" : "PaperSize", letter ? "Letter" : "A4"};
      DWORD written = 0, result = 0;
      helper->SetOptions(publicDevmode, devmodeSize, TRUE, &paper, 1, &written, &result);
    }
    ApplyPreConfigDuplex(publicDevmode, helper);
    ApplyLocaleTrueTypeDefault(*cache, firstUse);
    if (IsPostScriptCore()) {
      const PRINT_FEATURE_OPTION spooling{"%MetafileSpooling", "False"};
      DWORD written = 0, result = 0;
      if (helper) helper->SetOptions(publicDevmode, devmodeSize, TRUE, &spooling, 1, &written, &result);
    } else if (publicDevmode->dmSize >= offsetof(DEVMODEW, dmMediaType)) {
      publicDevmode->dmICMIntent = DMICM_SATURATE;
    }
  }
  if (cache->HasDriverCustomization()) {
    // The customized options set the core's own fields; which fields the
    // application set stays as it was.
    const DWORD fields = publicDevmode->dmFields;
    ApplyCustomizedDefaults(*cache, helper, firstUse);
    if (!IsPostScriptCore()) ApplyApplicationTraySelection(publicDevmode, *cache, helper, firstUse);
    publicDevmode->dmFields = fields;
  }
  CModifyDevmode modify(nullptr, cache);
  if (IsPostScriptCore()) {
    SyncCollateAndSpool(modify, helper);
  } else {
    SyncGraphicsMode(modify);
    SyncApplyZoom(modify);
  }
  privatePart[offsetof(PrivateDevmodePart, bNewDefault)] = 0;
}

// Carries a pre-configured duplex default to the core driver. No such default, or "None", is S_OK
// without a change; an unlisted value or a missing helper is E_FAIL, which SyncPublicDevmode
// ignores.
HRESULT CDevmodeHandler::ApplyPreConfigDuplex(DEVMODEW* publicDevmode, IPrintCoreHelper* helper) {
  std::string duplex;
  if (!CPreConfigInfo(m_hPrinter, nullptr).GetDefaultOption("Duplex", duplex) || duplex == "None") return S_OK;
  static constexpr struct {
    const char* preConfigured;
    const char* postScript;
    const char* unidrv;
    short publicValue;
  } kDuplexOptions[] = {
      {"DuplexLongEdge", "DuplexNoTumble", "VERTICAL", DMDUP_VERTICAL},
      {"DuplexShortEdge", "DuplexTumble", "HORIZONTAL", DMDUP_HORIZONTAL},
  };
  const auto* found = std::find_if(std::begin(kDuplexOptions), std::end(kDuplexOptions),
                                   [&](const auto& row) { return duplex == row.preConfigured; });
  if (found == std::end(kDuplexOptions) || !helper) return E_FAIL;
  // Each core has its own option names: "DuplexLongEdge" becomes "DuplexNoTumble" for PostScript
  // and "VERTICAL" for the other core, with DMDUP_VERTICAL in the public field.
  const PRINT_FEATURE_OPTION pair{"Duplex", IsPostScriptCore() ? found->postScript : found->unidrv};
  DWORD written = 0, result = 0;
  const HRESULT set = helper->SetOptions(publicDevmode, DWORD{publicDevmode->dmSize} + publicDevmode->dmDriverExtra,
                                         TRUE, &pair, 1, &written, &result);
  // A new default's public fields are the driver's own, not an
  // application's request: the duplex it starts with is said there too, or
  // the one-sided field would win over the core's option again.
  if (SUCCEEDED(set)) {
    publicDevmode->dmDuplex = found->publicValue;
    publicDevmode->dmFields |= DM_DUPLEX;
  }
  return set;
}

// Chooses how TrueType fonts are sent, for PCL only. A customized setting, or a pre-configured
// default or enforced option, takes precedence, and the locale is then not consulted.
void CDevmodeHandler::ApplyLocaleTrueTypeDefault(CDMLiteAccess& cache, bool firstUse) {
  std::string pdl;
  if (FAILED(cache.GetValueText(feature::kPdlKind, pdl)) || pdl != "PCL") return;
  if (cache.HasDriverCustomization() && HasCustomizeFlag("TrueTypeFont", cache, firstUse)) return;
  const CPreConfigInfo preConfig(m_hPrinter, nullptr);
  std::string option;
  if (preConfig.GetDefaultOption("TrueTypeFont", option) || preConfig.GetEnforcedOption("TrueTypeFont", option)) return;
  // Where printer fonts do not cover the local script, TrueType fonts are
  // sent as bitmaps.
  WCHAR text[8] = {};
  int country = 0;
  // When the locale cannot be read the country stays 0, which selects "SubDev".
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 8) > 0) country = std::atoi(WideToUtf8(text).c_str());
  const bool bitmap = country == 7 || country == 30 || country == 359;
  cache.SetValueText("TTOption", bitmap ? "Bitmap" : "SubDev");
}

// ---------------------------------------------------------------------------
// The callers

HRESULT HandleDevmodeRequest(CDevmodeHandler& handler, DevmodeCaller caller, DWORD mode, POEMDMPARAM param,
                             IDeviceModelMgr* manager, IPrintCoreHelper* helper) {
  const bool userInterface = caller == DevmodeCaller::kUserInterface;
  switch (mode) {
    case OEMDM_SIZE:
      if (!param) return E_FAIL;
      param->cbBufSize = handler.GetSize();
      return S_OK;
    case OEMDM_DEFAULT:
      // Only the user interface asks for the locale check, so a rendering request takes a stored
      // default as it is.
      if (SUCCEEDED(handler.CopyStoredDefault(param, userInterface))) return S_OK;
      return handler.BuildDefault(param, manager);
    case OEMDM_CONVERT: return handler.Convert(param);
    case OEMDM_MERGE: break;
    default: return S_OK;
  }
  const HRESULT merged = handler.Merge(param);
  if (userInterface) {
    // Merge answers S_OK only for a request it could read, so param is not null here.
    if (merged == S_OK) handler.SyncPublicDevmode(param->pPublicDMOut, static_cast<BYTE*>(param->pOEMDMOut), helper);
    return merged;
  }
  const HRESULT emulated = handler.ApplyDevmodeEmulation(param);
  if (param) handler.SyncCustomizedDefaults(param->pPublicDMOut, static_cast<BYTE*>(param->pOEMDMOut), helper);
  // A failed merge is reported ahead of the emulation's result, although the steps after it have
  // run all the same.
  return FAILED(merged) ? merged : emulated;
}

// The common entry of the callers: it makes the handler on the first request, lends it the
// printer, and sends the request on. The caller keeps the handler, so its cached default and
// feature list serve later requests.
HRESULT RunDevmodeEntry(std::unique_ptr<CDevmodeHandler>& handler, DevmodeCaller caller, DWORD mode, POEMDMPARAM param,
                        IPrintCoreHelper* helper, const DevmodeRequestDumps& dumps,
                        const std::function<HRESULT(POEMDMPARAM)>& buildDefault,
                        const std::function<void(const DEVMODEW&)>& merged) {
  if (!param) return E_FAIL;
  if (!handler) handler = CDevmodeHandler::CreateForRequests(param->hPrinter);
  if (!handler) return S_OK;
  // The core lends the printer for this request alone.
  const CDevmodeHandler::PrinterLoan loan(*handler, param->hPrinter);
  // Default requests go to the caller's own function, which is why HandleDevmodeRequest can be
  // given a null manager below.
  if (mode == OEMDM_DEFAULT) return buildDefault(param);
  if (mode == OEMDM_CONVERT) LogDevmodeDump(dumps.convertBit, dumps.convertTitle, param->pPublicDMIn);
  const HRESULT result = HandleDevmodeRequest(*handler, caller, mode, param, nullptr, helper);
  if (mode != OEMDM_MERGE) return result;
  // Called whenever there is a public output, also after a failed merge, so the callback must not
  // take the fields as fully merged.
  if (merged && param->pPublicDMOut) merged(*param->pPublicDMOut);
  LogDevmodeDump(dumps.mergeBit, dumps.mergeTitle, param->pPublicDMOut);
  return result;
}

}  // namespace Qvpf
