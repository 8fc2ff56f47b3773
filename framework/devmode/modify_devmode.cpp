// Settings that exist twice, as a field of the public DEVMODE that applications
// read and write and as one of the driver's own features, and the operations
// that bring the two sides into line.
#include "framework/devmode/modify_devmode.h"

#include <cstring>
#include <vector>

#include "framework/base/core_kind.h"
#include "framework/base/number_text.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/dm_lite_access.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

namespace {

// Copies settings between public DEVMODE fields and the driver's own features through keyword
// reads and writes on CModifyDevmode, which uses a device model manager or, without one, a cache.
// One entry point runs the steps towards the features and another those towards the public fields,
// each with a shorter list for the PostScript core. Every step returns whether it succeeded, and
// later steps still run after a failure. Order counts, because some steps read what an earlier one
// wrote, and writing the paper size is followed by restoring field flags.
constexpr char kTTOption[] = "TTOption";
constexpr char kTrueTypeFont[] = "TrueTypeFont";
constexpr char kDefaultSource[] = "DefaultSource";
constexpr char kInputBin[] = "InputBin";
constexpr char kDmFields[] = "DMFields";
constexpr char kOutputColor[] = "OutputColor";

// The value of a keyword, or the fallback when it cannot be read.
std::string TextOr(CModifyDevmode& modify, const std::string& keyword, const std::string& fallback) {
  std::string text;
  return SUCCEEDED(modify.GetText(keyword, text)) ? text : fallback;
}

// An unreadable keyword also answers false, so a negative answer does not prove that another value
// is set.
bool Reads(CModifyDevmode& modify, const std::string& keyword, const char* expected) {
  std::string text;
  return SUCCEEDED(modify.GetText(keyword, text)) && text == expected;
}

// Sets or clears bits of the public dmFields; false when it cannot be read
// or written.
bool UpdateFields(CModifyDevmode& modify, DWORD bits, bool set) {
  int fields = 0;
  if (FAILED(modify.GetInt(kDmFields, fields))) return false;
  // The other bits are kept: with DM_SCALE (0x10), fields 0x3 become 0x13 when set, and 0x13
  // becomes 0x3 when cleared.
  const DWORD updated = set ? static_cast<DWORD>(fields) | bits : static_cast<DWORD>(fields) & ~bits;
  return SUCCEEDED(modify.SetInt(kDmFields, static_cast<int>(updated)));
}

// The partner of one of a pair of keywords, or null.
const char* PartnerOf(const std::string& keyword, const char* first, const char* second) {
  if (keyword == first) return second;
  if (keyword == second) return first;
  return nullptr;
}

// Writes the text only when it differs from the current one.
bool WriteIfChanged(CModifyDevmode& modify, const std::string& keyword, const std::string& current,
                    const std::string& text) {
  // An unchanged value counts as success without a write.
  return current == text || SUCCEEDED(modify.SetText(keyword, text));
}

// The core driver's metafile spooling; with no helper, the driver's own.
bool ReadSpooling(CModifyDevmode& modify, IPrintCoreHelper* helper, const std::string& collate, std::string& value) {
  if (!helper) return SUCCEEDED(modify.GetText("MetafileSpool", value));
  CDMLiteAccess* cache = modify.GetCache();
  const DEVMODEW* devmode = cache ? cache->GetPublicDevmode() : nullptr;
  LPCSTR option = nullptr;
  // The helper is given the whole DEVMODE, so its size is the public part plus the driver's
  // private part.
  if (devmode &&
      SUCCEEDED(
          helper->GetOption(devmode, DWORD{devmode->dmSize} + devmode->dmDriverExtra, "%MetafileSpooling", &option)) &&
      option) {
    value = option;
    return true;
  }
  // Without an answer from the helper, the collate text stands in and the read still succeeds.
  value = collate;
  return true;
}

// The merged paper-size step of SyncFeaturesToPublic.
bool SyncMergedPaperSize(CModifyDevmode& modify, const MergedPaperSize* merged) {
  // Without a manager or a merged size the step reports failure, which also makes the result of
  // SyncFeaturesToPublic false.
  if (!modify.GetManager() || !merged) return false;
  int paperSize = 0;
  if (FAILED(modify.GetInt("dmPaperSize", paperSize))) return false;
  std::string option;
  // Nothing needs writing when the size already agrees, was not set, or has no option of matching
  // id and dimensions; all three count as success.
  if (paperSize == merged->paperSize || !merged->paperSizeSet ||
      !SyncPaperSizeToPublic(modify, merged->paperSize, option))
    return true;
  return SUCCEEDED(modify.SetText(feature::kPaperSize, option));
}

// Compares an option's stored dimensions, which are a hundred times finer, with public ones:
// 210000 by 297000 matches 2100 by 2970. The division drops the remainder, so 210050 also matches
// 2100.
bool PaperDimensionIs(IDeviceModelMgr& manager, const std::string& option, int width, int length) {
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  // The type and size are checked first so that the copy below reads two whole LONGs; memcpy
  // avoids assuming how the data is aligned.
  if (FAILED(manager.GetOptionAttribute(feature::kPaperSize, option.c_str(), "PaperDimension", &type, &data, &size)) ||
      type != kADT_SIZE || !data || size < 2 * sizeof(LONG))
    return false;
  LONG pair[2];
  std::memcpy(pair, data, sizeof pair);
  return pair[0] / 100 == width && pair[1] / 100 == length;
}

}  // namespace

// The manager takes precedence whenever there is one, and the cache is used only without it. The
// other three accessors choose in the same way, so a value is read from the side it was written
// to. With neither, they return E_FAIL.
HRESULT CModifyDevmode::GetText(const std::string& keyword, std::string& text) {
  if (m_pManager) return m_pManager->GetCurrentOptionA(keyword, text);
  return m_pCache ? m_pCache->GetValueText(keyword, text) : E_FAIL;
}

HRESULT CModifyDevmode::GetInt(const std::string& keyword, int& number) {
  if (m_pManager) return m_pManager->GetCurrentOptionInt(keyword, number);
  return m_pCache ? m_pCache->GetValueInt(keyword, number) : E_FAIL;
}

HRESULT CModifyDevmode::SetText(const std::string& keyword, const std::string& text) {
  if (m_pManager) return m_pManager->SetCurrentOptionA(keyword, text);
  return m_pCache ? m_pCache->SetValueText(keyword, text) : E_FAIL;
}

HRESULT CModifyDevmode::SetInt(const std::string& keyword, int number) {
  if (m_pManager) return m_pManager->SetCurrentOptionInt(keyword, number);
  return m_pCache ? m_pCache->SetValueInt(keyword, number) : E_FAIL;
}

bool SyncPublicToFeatures(CModifyDevmode& modify) {
  // The PostScript core gets only the collate and paper size steps. Both run, because the collate
  // result is stored before the paper size step is called.
  if (IsPostScriptCore()) {
    const bool collate = SyncCollateAndSpool(modify, nullptr);
    return SyncPaperSizeFromPublic(modify) && collate;
  }
  bool result = SyncTrueTypeFont(modify, kTTOption);
  // The call stands to the left of && so that it runs even when an earlier step has failed; the
  // other way round, one failure would skip the rest.
  result = SyncPaperSource(modify, kDefaultSource) && result;
  result = SyncGraphicsMode(modify) && result;
  result = SyncApplicationColor(modify) && result;
  result = SyncApplyZoom(modify) && result;
  return SyncChangePaperInfo(modify) && result;
}

bool SyncFeaturesToPublic(CModifyDevmode& modify, const MergedPaperSize* merged) {
  bool result = true;
  if (!IsPostScriptCore()) {
    result = SyncTrueTypeFont(modify, kTrueTypeFont);
    result = SyncPaperSource(modify, kInputBin) && result;
    result = SyncColorMode(modify) && result;
  }
  // The merged size comes before the custom size step, which reads the paper size this one may
  // have changed.
  result = SyncMergedPaperSize(modify, merged) && result;
  result = SyncCustomPaperSize(modify) && result;
  return SyncPaperSizeFromPublic(modify) && result;
}

// The keyword names the side to be written and its partner the side to be read. Any keyword
// outside the pair fails.
bool SyncTrueTypeFont(CModifyDevmode& modify, const std::string& keyword) {
  const char* partner = PartnerOf(keyword, kTTOption, kTrueTypeFont);
  if (!partner) return false;
  std::string current, other;
  if (FAILED(modify.GetText(keyword, current)) || FAILED(modify.GetText(partner, other))) return false;
  if (keyword == kTTOption)
    return WriteIfChanged(modify, keyword, current, other == "UseTrueTypeFont" ? "Bitmap" : "SubDev");
  std::string font = "UseTrueTypeFont";
  // "UsePrinterFont" survives unless the public side asks for "Bitmap"; any other current value
  // becomes the replacing option.
  if (other != "Bitmap") font = current == "UsePrinterFont" ? current : "UseTrueTypeFontReplacePrinterFont";
  return WriteIfChanged(modify, keyword, current, font);
}

bool SyncPaperSource(CModifyDevmode& modify, const std::string& keyword) {
  std::string method;
  if (FAILED(modify.GetText("PaperTraySelectionMethod", method))) return false;
  // Only when the application selects the tray are the two sides matched; otherwise the step
  // succeeds untouched.
  if (method != "Application") return true;
  const char* partner = PartnerOf(keyword, kDefaultSource, kInputBin);
  if (!partner) return true;
  std::string current, other;
  if (FAILED(modify.GetText(keyword, current)) || FAILED(modify.GetText(partner, other))) return false;
  // A tray left to the form keeps the driver's own choice.
  if (current == other || (keyword == kInputBin && other == "FormSource")) return true;
  return SUCCEEDED(modify.SetText(keyword, other));
}

// The first read only checks that "ICMMethod" is available, since its text is replaced in any
// case. The method becomes "System" for "ICMAdjustment", except with "MRQ" in "General" mode, and
// the field is flagged even when the method is "None".
bool SyncGraphicsMode(CModifyDevmode& modify) {
  std::string method;
  if (FAILED(modify.GetText("ICMMethod", method))) return false;
  const bool generalMrq = Reads(modify, feature::kPdlKind, "MRQ") && Reads(modify, "GraphicsMode", "General");
  const char* icm = !generalMrq && Reads(modify, "ImageAdjustmentMode", "ICMAdjustment") ? "System" : "None";
  if (FAILED(modify.SetText("ICMMethod", icm))) return false;
  return UpdateFields(modify, DM_ICMMETHOD, true);
}

// Derives the public colour mode from the output colour. An output colour that cannot be read
// counts as "Gray", and a colour limit first turns a readable colour output into "Gray".
bool SyncApplicationColor(CModifyDevmode& modify) {
  std::string outputColor, limit;
  const bool colorRead = SUCCEEDED(modify.GetText(kOutputColor, outputColor));
  if (!colorRead) outputColor = "Gray";
  if (colorRead && SUCCEEDED(modify.GetText("LimitColorMode", limit)) && limit == "On" && outputColor != "Gray") {
    if (FAILED(modify.SetText(kOutputColor, "Gray"))) return false;
    outputColor = "Gray";
  }
  const bool gray = outputColor == "Gray";
  const char* colorMode = gray ? "Mono" : "Color";
  // Unless the application specifies the colour, gray output becomes "Mono" only with
  // "HalftonePrint" off; gray with halftone on stays "Color".
  if (!Reads(modify, "ApplicationSpecifyDmColor", "On")) {
    std::string halftone;
    if (FAILED(modify.GetText("HalftonePrint", halftone))) return false;
    colorMode = gray && halftone == "Off" ? "Mono" : "Color";
  }
  return SUCCEEDED(modify.SetText("ColorMode", colorMode));
}

// The DM_COLOR flag counts when the output is not gray, or when both switches are "On". Gray
// output with only one of them "On" gives false whatever the fields say.
bool IsApplicationColorRequested(const std::string& outputColor, DWORD fields, const std::string& applicationSpecified,
                                 const std::string& grayOverride) {
  if ((applicationSpecified == "On" && grayOverride == "On") || outputColor != "Gray") return (fields & DM_COLOR) != 0;
  return false;
}

// Only reads the flag, and an unreadable one counts as "False".
bool SyncSetByPrintTicketFlag(CModifyDevmode& modify) {
  return TextOr(modify, "IsSetByPrintTicket", "False") == "True";
}

// Decides whether the application's colour or the driver's wins. Where the application has no say,
// the public mode is derived again by SyncApplicationColor; otherwise its mode is carried into the
// output colour.
bool SyncColorMode(CModifyDevmode& modify) {
  std::string specified;
  if (FAILED(modify.GetText("ApplicationSpecifyDmColor", specified))) return SyncApplicationColor(modify);
  if (Reads(modify, "LimitColorMode", "On"))
    return SUCCEEDED(modify.SetText("ApplicationSpecifyDmColor", "Off")) && SyncApplicationColor(modify);
  const std::string outputColor = TextOr(modify, kOutputColor, "");
  int fields = 0;
  // Without readable fields no colour flag is seen, so the request below is false.
  if (FAILED(modify.GetInt(kDmFields, fields))) fields = 0;
  const std::string grayOverride = TextOr(modify, "AppSpecifiedColorWhenOutputColorGray", "");
  const bool requested = IsApplicationColorRequested(outputColor, static_cast<DWORD>(fields), specified, grayOverride);
  // "Off" is overruled only when the settings came from a print ticket and the colour was really
  // requested.
  if (specified == "Off" && !(SyncSetByPrintTicketFlag(modify) && requested)) return SyncApplicationColor(modify);
  std::string colorMode;
  if (!requested || FAILED(modify.GetText("ColorMode", colorMode))) return true;
  if (colorMode == "Mono") return SUCCEEDED(modify.SetText(kOutputColor, "Gray"));
  // "Color" lifts a gray output to "Auto" only if "ColorSwitch" allows it; an output that is
  // already coloured is kept.
  if (colorMode == "Color" && outputColor == "Gray" && Reads(modify, "ColorSwitch", "Color"))
    return SUCCEEDED(modify.SetText(kOutputColor, "Auto"));
  return true;
}

bool SyncApplyZoom(CModifyDevmode& modify) {
  std::string zoom;
  if (FAILED(modify.GetText("ApplyZoomToApplication", zoom))) return false;
  // Any value other than "On" clears the scale flag, so the bit always follows the option.
  return UpdateFields(modify, DM_SCALE, zoom == "On");
}

// Withdraws the public collate flag when collation is on but has neither spooling nor storage to
// rely on. It succeeds without a change in every case where one of these is present.
bool SyncCollateAndSpool(CModifyDevmode& modify, IPrintCoreHelper* helper) {
  std::string collate;
  if (FAILED(modify.GetText("Collate", collate))) return false;
  if (collate == "Off") return true;
  std::string spooling;
  if (!ReadSpooling(modify, helper, collate, spooling)) return false;
  if (spooling == "True") return true;
  // The fallbacks differ: an unreadable hard disk counts as present, an unreadable RAM disk as
  // absent.
  if (TextOr(modify, "HardDisk", "True") != "False" || TextOr(modify, "RamDisk", "False") != "False") return true;
  return UpdateFields(modify, DM_COLLATE, false);
}

// Writes the current paper size again while keeping the field flags. They are read before that
// write and put back after it, so flags changed by the write do not last.
bool SyncChangePaperInfo(CModifyDevmode& modify) {
  std::string paperSize;
  if (FAILED(modify.GetText(feature::kPaperSize, paperSize))) return false;
  DWORD remembered = 0;
  int fields = 0;
  // The two added bits make the remembered value nonzero, so 0 can stand for handling being off.
  // Fields 0x2 are remembered as 0xE.
  if (Reads(modify, "ChangePaperInfoHandling", "On") && SUCCEEDED(modify.GetInt(kDmFields, fields)))
    remembered = static_cast<DWORD>(fields) | DM_PAPERLENGTH | DM_PAPERWIDTH;
  if (FAILED(modify.SetText(feature::kPaperSize, paperSize))) return false;
  // The dimensions stay flagged beside the paper size just written.
  return remembered == 0 || SUCCEEDED(modify.SetInt(kDmFields, static_cast<int>(remembered)));
}

// Writes back the text it has just read, so the step exists for what the write brings about;
// skipping equal values, as WriteIfChanged does, would disable it.
bool SyncPaperSizeFromPublic(CModifyDevmode& modify) {
  std::string paperSize;
  return SUCCEEDED(modify.GetText(feature::kPaperSize, paperSize)) &&
         SUCCEEDED(modify.SetText(feature::kPaperSize, paperSize));
}

// Both dimensions must be readable before either is copied, and only for "SpecifySize". The step
// always reports success.
bool SyncCustomPaperSize(CModifyDevmode& modify) {
  int length = 0, width = 0;
  if (Reads(modify, feature::kPaperSize, "SpecifySize") && SUCCEEDED(modify.GetInt("PaperLength", length)) &&
      SUCCEEDED(modify.GetInt("PaperWidth", width))) {
    modify.SetInt("CustomPageWidth", width);
    modify.SetInt("CustomPageLength", length);
  }
  return true;
}

// Looks for the paper size option whose "FormID" equals the public number and whose dimensions
// equal the public width and length. It needs a manager, because the cache offers no option list
// here, and leaves the option untouched when nothing fits.
bool SyncPaperSizeToPublic(CModifyDevmode& modify, int paperSize, std::string& option) {
  IDeviceModelMgr* manager = modify.GetManager();
  int length = 0, width = 0;
  if (!manager || FAILED(modify.GetInt("PaperLength", length)) || FAILED(modify.GetInt("PaperWidth", width)))
    return false;
  std::vector<std::string> options;
  if (FAILED(manager->GetOptionKeywords(feature::kPaperSize, options, 0))) return false;
  for (const std::string& candidate : options) {
    std::vector<std::string> formId;
    DWORD id = 0;
    // Only the first "FormID" entry is compared, and an option whose entry is missing or not a
    // number is passed over.
    if (FAILED(manager->GetOptionAttributeList(feature::kPaperSize, candidate, "FormID", formId)) || formId.empty() ||
        !ParseUnsignedDecimal(formId.front().c_str(), id) || id != static_cast<DWORD>(paperSize))
      continue;
    // A matching id alone is not enough; if the dimensions differ, the search goes on, since a
    // later option may carry the same id.
    if (PaperDimensionIs(*manager, candidate, width, length)) {
      option = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace Qvpf
