// Answers that several subsystems need from the current settings of a few well-
// known features.
#include "framework/constraints/option_rules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/base/number_text.h"
#include "framework/constraints/cst_infos.h"
#include "framework/description/data_mgr.h"
#include "framework/description/dxd_access.h"
#include "framework/model/customize_info.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/driver_customize_info.h"
#include "framework/model/feature_names.h"

namespace Qvpf {
namespace {

// Turns the current option texts of the device model into codes, sizes, names and yes/no answers
// for other subsystems. Nothing is cached: the functions read the settings anew on each call and
// look the texts up in constant tables, with a fallback for texts that are not listed. Read lets a
// caller tell a failed read from a value, while CurrentOptionOf turns failure into an empty text
// that simply matches no named option. SetOptionsFromMultiString and ResolveMailboxOutputBin also
// write settings.
bool Read(IDeviceModelMgr& manager, const std::string& feature, std::string& option) {
  return SUCCEEDED(manager.GetCurrentOptionA(feature, option));
}

// A code for a text, by the first row that names it, else the fallback.
struct TextCode {
  const char* text;
  WORD portrait;
  WORD landscape;
};

// The two fallbacks also cover an empty text, so a setting that could not be read gets the same
// code as one that is not listed.
template <size_t N>
WORD CodeOf(const std::array<TextCode, N>& rows, const std::string& text, bool portrait, WORD portraitElse,
            WORD landscapeElse) {
  for (const TextCode& row : rows) {
    if (text == row.text) return portrait ? row.portrait : row.landscape;
  }
  return portrait ? portraitElse : landscapeElse;
}

constexpr std::array<TextCode, 4> kOneStapleCorners = {
    {{"P_TL_L_TL", 2, 2}, {"P_TL_L_TR", 2, 4}, {"P_BL_L_TL", 8, 2}, {"P_TR_L_BR", 4, 6}}};
constexpr std::array<TextCode, 3> kTwoStaples = {{{"P_L_L_T", 1, 3}, {"P_T_L_R", 3, 5}, {"P_B_L_L", 7, 1}}};
constexpr std::array<TextCode, 3> kOtherStaples = {{{"P_L_L_T", 12, 13}, {"P_T_L_R", 13, 14}, {"P_B_L_L", 15, 12}}};
constexpr std::array<TextCode, 3> kPunches = {{{"P_L_L_T", 1, 2}, {"P_T_L_R", 2, 3}, {"P_B_L_L", 4, 1}}};

struct FoldCode {
  const char* type;
  WORD code;
};
// Several types share a code, so the code cannot be turned back into a type. The names are
// compared letter for letter with the option text.
constexpr std::array<FoldCode, 8> kFolds = {{{"BiFoldSingleInside", 4},
                                             {"BiFoldSingleOutside", 4},
                                             {"BiFoldMutiple", 5},
                                             {"BiFoldAndStapleMultiple", 5},
                                             {"CTriFoldSingleInside", 3},
                                             {"CTriFoldSingleOutside", 3},
                                             {"ZTriFoldSingleInside", 2},
                                             {"ZTriFoldSingleOutside", 2}}};

struct TypeSize {
  const char* name;
  DWORD size;
};
// Names are matched as prefixes of the type text, so a new name that begins with an existing one
// has to stand before it. BOOL counts one byte here, not the four of the Windows type, and STR
// counts two per character.
constexpr std::array<TypeSize, 10> kTypeSizes = {{{"BOOL", 1},
                                                  {"BYTE", 1},
                                                  {"WORD", 2},
                                                  {"DWORD", 4},
                                                  {"CHAR", 1},
                                                  {"SHORT", 2},
                                                  {"LONG", 4},
                                                  {"FLOAT", 4},
                                                  {"DOUBLE", 8},
                                                  {"STR", 2}}};

struct SignaturePair {
  const char* paper;
  const char* output;
};
constexpr std::array<SignaturePair, 14> kA3Signatures = {{{"A3", "A3"},
                                                          {"A3", "A4"},
                                                          {"A4", "A3"},
                                                          {"A4", "A4"},
                                                          {"A5", "A4"},
                                                          {"A5", "A3"},
                                                          {"B4", "B4"},
                                                          {"B5", "B4"},
                                                          {"Tabloid", "Tabloid"},
                                                          {"Tabloid", "Letter"},
                                                          {"Letter", "Tabloid"},
                                                          {"Letter", "Letter"},
                                                          {"Statement", "Letter"},
                                                          {"Statement", "Tabloid"}}};
constexpr std::array<SignaturePair, 4> kOtherSignatures = {
    {{"A4", "A4"}, {"A5", "A4"}, {"Letter", "Letter"}, {"Statement", "Letter"}}};

// The device class picks the list, so the same paper can be listed on one device and not on
// another: "B5" is found only in the A3 list.
template <typename Match>
bool AnySignature(IDeviceModelMgr& manager, Match match) {
  if (IsA3Device(manager)) return std::any_of(kA3Signatures.begin(), kA3Signatures.end(), match);
  return std::any_of(kOtherSignatures.begin(), kOtherSignatures.end(), match);
}

// True only for an attribute that can be read and says "False"; a missing attribute does not count
// as a refusal.
bool GlobalIsFalse(IDeviceModelMgr& manager, const char* keyword) {
  std::string text;
  return SUCCEEDED(manager.GetGlobalAttributeText(keyword, text)) && text == "False";
}

}  // namespace

// A device counts as A3 unless the option can be read and is "False", so a failed read selects the
// larger signature list.
bool IsA3Device(IDeviceModelMgr& manager) {
  std::string option;
  return FAILED(manager.GetCurrentOptionA(feature::kA3Device, option)) || option != "False";
}

// The order of the pair matters: "A5" on "A3" is listed for A3 devices, "A3" on "A5" is not.
bool IsSignaturePairListed(IDeviceModelMgr& manager, const std::string& paper, const std::string& output) {
  return AnySignature(manager, [&](const SignaturePair& pair) { return paper == pair.paper && output == pair.output; });
}

bool SelectSignatureSize(IDeviceModelMgr& manager, const std::string& paper, const std::string& output,
                         std::string& size) {
  // An unreadable BookletFitToNewPage is empty, hence not "Off", and takes this branch. Paper "A5"
  // on output "A4" is a listed pair and gives "A5"; "B5" on "A4" is not listed and gives "A4".
  if (CurrentOptionOf(manager, "BookletFitToNewPage") != "Off" && output.find("PaperFromTray") == std::string::npos) {
    size = IsSignaturePairListed(manager, paper, output) ? paper : output;
    return true;
  }
  // Here the output no longer counts: the paper is kept if it appears as the paper of some pair.
  // "A3" on a device that is not A3 appears in none and falls through to the regional default.
  if (AnySignature(manager, [&](const SignaturePair& pair) { return paper == pair.paper; })) {
    size = paper;
    return true;
  }
  const bool a3 = IsA3Device(manager);
  if (IsLetterPaperRegion())
    size = a3 ? "Tabloid" : "Letter";
  else
    size = a3 ? "A3" : "A4";
  return true;
}

bool GetSignatureSizeSupport(IDeviceModelMgr& manager, const std::string& paper, const std::string& output,
                             std::string& size) {
  SelectSignatureSize(manager, paper, output, size);
  // The size chosen above is replaced by "A4" only on an explicit "False". One keyword decides for
  // both "Tabloid" and "Letter", the other for "Statement".
  if ((size == "Tabloid" || size == "Letter") && GlobalIsFalse(manager, "*CapSupport_PSSignatureSizeTabloid:"))
    size = "A4";
  else if (size == "Statement" && GlobalIsFalse(manager, "*CapSupport_PSSignatureSizeLetter:"))
    size = "A4";
  return true;
}

namespace {

constexpr int kDescriptionSizes = 1, kSharedForms = 20, kLocalForms = 8;
// Form numbers are a base plus the position in the form list, which lets the reverse lookup tell
// the lists apart by range. 256 is the answer for an option that has no map value.
constexpr DWORD kSharedBase = 20000, kLocalBase = 10000, kNoDdmMap = 256;
constexpr char kNotDefinedOption[] = "NotDefined";

bool PaperOptions(IDeviceModelMgr& manager, int selection, std::vector<std::string>& options) {
  return SUCCEEDED(manager.GetOptionKeywords("PaperSize", options, selection));
}

bool FirstDdmMap(IDeviceModelMgr& manager, const std::string& option, std::string& value) {
  std::vector<std::string> values;
  if (FAILED(manager.GetOptionAttributeList("PaperSize", option, "*DdmMap:", values)) || values.empty()) return false;
  value = values.front();
  return true;
}

std::string DdmMapNumber(IDeviceModelMgr& manager, const std::string& option) {
  std::string value;
  return std::to_string(FirstDdmMap(manager, option, value) ? ParseNumber(value) : kNoDdmMap);
}

}  // namespace

// Options of the description use their map number; forms are numbered by position, so the third
// shared form gives "20002" and the second local one "10001". Shared forms are searched first and
// win when a name is in both lists. The numbers hold only while the order of the forms stays the
// same. A list that cannot be read gives "0", whereas an option found in no list still gets its
// map number or "256".
std::string GetDmPaperSizeOfOption(IDeviceModelMgr& manager, const std::string& option) {
  if (option == kNotDefinedOption) return "0";
  const struct {
    int selection;
    DWORD base;
  } lists[] = {{kSharedForms, kSharedBase}, {kLocalForms, kLocalBase}};
  std::vector<std::string> options;
  if (!PaperOptions(manager, kDescriptionSizes, options)) return "0";
  if (std::find(options.begin(), options.end(), option) != options.end()) return DdmMapNumber(manager, option);
  for (const auto& list : lists) {
    // Emptied before each read, so that a position counts from the start of this list alone.
    options.clear();
    if (!PaperOptions(manager, list.selection, options)) return "0";
    const auto found = std::find(options.begin(), options.end(), option);
    if (found != options.end()) return std::to_string(list.base + (found - options.begin()));
  }
  return DdmMapNumber(manager, option);
}

std::string GetPaperSizeOptionOfDmPaperSize(IDeviceModelMgr& manager, const std::string& number) {
  DWORD n = 0;
  if (!ParseUnsignedDecimal(number.c_str(), n) || n == 0) return kNotDefinedOption;
  std::vector<std::string> options;
  // The larger base is tested first because every shared number also exceeds the local base: 20002
  // is position 2 of the shared forms, 10001 position 1 of the local ones.
  if (n >= kLocalBase) {
    const bool shared = n >= kSharedBase;
    if (!PaperOptions(manager, shared ? kSharedForms : kLocalForms, options)) return kNotDefinedOption;
    const DWORD position = n - (shared ? kSharedBase : kLocalBase);
    if (position < options.size()) return options[position];
    // A position past the end of the form list is not final; the number is still compared with the
    // map values of the description's options.
    options.clear();
  }
  if (!PaperOptions(manager, kDescriptionSizes, options)) return kNotDefinedOption;
  for (const std::string& option : options) {
    std::string value;
    DWORD mapped = 0;
    if (!FirstDdmMap(manager, option, value)) continue;
    // Map values may be hexadecimal or decimal, so "0x10" and "16" both match 16. Options whose
    // value is missing or cannot be parsed are passed over, and the first match wins.
    const bool hex = value.size() > 2 && (value.compare(0, 2, "0x") == 0 || value.compare(0, 2, "0X") == 0);
    if (!(hex ? ParseHexDword(value.c_str() + 2, mapped) : ParseUnsignedDecimal(value.c_str(), mapped))) continue;
    if (mapped == n) return option;
  }
  return kNotDefinedOption;
}

UINT GetDescriptionCodePage(IDeviceModelMgr& manager) {
  std::string set;
  std::vector<std::string> pages;
  DWORD page = 0;
  // Each step needs the result of the one before, and a failure at any of them falls back to the
  // system's ANSI code page.
  if (SUCCEEDED(manager.GetCurrentOptionA(feature::kFeatureSet, set)) &&
      SUCCEEDED(manager.GetOptionAttributeList("pfsst_FeatureSet", set, "*CodePage:", pages)) && !pages.empty() &&
      ParseUnsignedDecimal(pages.front().c_str(), page))
    return page;
  return GetACP();
}

bool IsLetterPaperRegion() {
  WCHAR buffer[64] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buffer, 64) == 0) return false;
  const std::u16string text(reinterpret_cast<const char16_t*>(buffer));
  // std::stoul throws on text without a number, so anything but digits is turned away first. That
  // also makes the narrowing copy to std::string lossless.
  if (text.empty() || text.find_first_not_of(u"0123456789") != std::u16string::npos) return false;
  const unsigned long country = std::stoul(std::string(text.begin(), text.end()));
  // The ranges have gaps: 52 is accepted but 55 is not, and 598 is accepted but 593 is not.
  return country == 1 || country == 2 || (country >= 50 && country <= 59 && country != 55) ||
         (country >= 500 && country <= 599 && country != 593);
}

WORD GetModelId(CDeviceDescription_PlugIn* description) {
  CDXDAccess access(description);
  DDNodeRef node{};
  std::string value;
  if (!access.FindNode(nullptr, "*ModelID:", 0, &node) || !access.GetNodeValue(&node, value)) return 0;
  // The low four bits are dropped, so 0x7B3 and 0x7B0 give the same id. 0 is also the answer when
  // the node or its value is missing.
  return static_cast<WORD>(ParseNumber(value) & 0xFFF0);
}

// All entries end in a zero digit, so the id must be masked as GetModelId does it; an unmasked
// 0x7B3 would not be found.
bool IsListedModeCode(WORD modelId) {
  static constexpr std::array<WORD, 10> kListed = {0x7B0, 0x7C0, 0x7D0, 0x800, 0x810,
                                                   0x820, 0x830, 0x840, 0x850, 0x860};
  return std::find(kListed.begin(), kListed.end(), modelId) != kListed.end();
}

std::string CurrentOptionOf(IDeviceModelMgr& manager, const std::string& feature) {
  std::string option;
  // Cleared because a failed call may have left text behind. A caller testing with != therefore
  // treats an unreadable setting as different from the named option.
  if (FAILED(manager.GetCurrentOptionA(feature, option))) option.clear();
  return option;
}

std::string GetNupOptions(IDeviceModelMgr& manager) {
  static constexpr std::array<const char*, 4> kKeeping = {"None", "4Up", "9Up", "16Up"};
  const std::string layout = CurrentOptionOf(manager, "MultipleUp");
  const bool keeps = std::find(kKeeping.begin(), kKeeping.end(), layout) != kKeeping.end();
  const bool portrait = CurrentOptionOf(manager, "Orientation") == "Portrait";
  // Layouts in the list keep the page's orientation, all others swap it. Portrait with "4Up" stays
  // "Portrait"; Portrait with "2Up" becomes "Landscape", and Landscape with "2Up" becomes
  // "Portrait". An orientation that cannot be read counts as not portrait.
  return portrait == keeps ? "Portrait" : "Landscape";
}

WORD GetMixSizeStaplePositions(IDeviceModelMgr& manager) {
  std::string staple;
  if (!Read(manager, "StapleInMenu", staple)) return 0;
  // Tested before "Off", so this folding type gives 11 even when the staple menu is off.
  if (CurrentOptionOf(manager, "FoldingType") == "BiFoldAndStapleMultiple") return 11;
  if (staple == "Off") return 0;
  // Mixed sizes leave only the number of staples to tell apart, and the position is not looked at.
  // An unreadable setting counts as mixed here, unlike in the punch and folding codes, which ask
  // for "True".
  if (CurrentOptionOf(manager, "EnableMixSizePrint") != "False") return staple == "Staple1" ? 9 : 10;
  const bool portrait = GetNupOptions(manager) == "Portrait";
  // The corner's code depends on the orientation after N-up: "P_TL_L_TR" gives 2 in portrait and 4
  // in landscape, and an unlisted corner 6 or 8.
  if (staple == "Staple1") return CodeOf(kOneStapleCorners, CurrentOptionOf(manager, "1Staple"), portrait, 6, 8);
  const std::string two = CurrentOptionOf(manager, "2Staple");
  if (staple == "Staple2") return CodeOf(kTwoStaples, two, portrait, 5, 7);
  return CodeOf(kOtherStaples, two, portrait, 14, 15);
}

WORD GetMixSizePunchPositions(IDeviceModelMgr& manager) {
  std::string punch;
  if (!Read(manager, "PunchHoleInMenu", punch)) return 0;
  if (CurrentOptionOf(manager, "EnableMixSizePrint") == "True" && punch != "None") return 5;
  if (punch == "None") return 0;
  // The punched edge comes from the "2Staple" setting, so a change to that option moves the holes
  // as well. "P_T_L_R" gives 2 in portrait and 3 in landscape.
  return CodeOf(kPunches, CurrentOptionOf(manager, "2Staple"), GetNupOptions(manager) == "Portrait", 3, 4);
}

WORD GetFoldingOptions(IDeviceModelMgr& manager) {
  // The half-sheet Z-fold outranks FoldingType, which is not read at all while it is on.
  if (CurrentOptionOf(manager, "ZFoldHalfSheet") == "On")
    return CurrentOptionOf(manager, "EnableMixSizePrint") == "True" ? 6 : 1;
  const std::string type = CurrentOptionOf(manager, "FoldingType");
  for (const FoldCode& fold : kFolds) {
    if (type == fold.type) return fold.code;
  }
  return 0;
}

// Texts of 64 characters or more are refused: the type names are short.
DWORD GetDataTypeSize(const std::string& type) {
  if (type.size() >= 64) return 0;
  DWORD count = 1;
  const size_t open = type.find('(');
  // A count applies only when the bracket is closed: "STR(32)" is 32 * 2 = 64 bytes, while
  // "STR(32" counts as a single STR of 2.
  if (open != std::string::npos && type.find(')', open + 1) != std::string::npos) {
    count = static_cast<DWORD>(std::strtoul(type.c_str() + open + 1, nullptr, 10));
    // strtoul would accept a sign or leading blanks and turn "-1" into a huge count, so anything
    // that does not start with a digit makes the size 0.
    if (!std::isdigit(static_cast<unsigned char>(type[open + 1]))) count = 0;
  }
  for (const TypeSize& entry : kTypeSizes) {
    if (type.compare(0, std::strlen(entry.name), entry.name) == 0) return count * entry.size;
  }
  return 0;
}

// The buffer holds feature and option in turn, each with its own terminator, and size counts
// bytes. Reading stops at an empty feature, at the end of the buffer or at a string without a
// terminator. A feature whose option is cut off is not set, but the pairs before it stay applied.
void SetOptionsFromMultiString(IDeviceModelMgr& manager, DWORD size, const char* buffer) {
  if (!buffer) return;
  DWORD position = 0;
  // Every string read must end inside the buffer.
  const auto next = [&](std::string& text) {
    const void* end = std::memchr(buffer + position, '\0', size - position);
    if (!end) return false;
    text.assign(buffer + position, static_cast<const char*>(end));
    // One past the terminator, which may equal size; the loop tests the position before each read
    // for that reason.
    position = static_cast<DWORD>(static_cast<const char*>(end) - buffer) + 1;
    return true;
  };
  std::string feature, option;
  while (position < size && next(feature) && !feature.empty() && position < size && next(option)) {
    manager.SetCurrentOptionA(feature, option);
  }
}

bool ResolveMailboxOutputBin(IDeviceModelMgr& manager, const std::string& method) {
  std::string choice;
  if (!Read(manager, "SpecifyMailboxBin", choice) || choice != "System") return false;
  const std::string current = CurrentOptionOf(manager, "OutputMethod");
  const std::string bin = CurrentOptionOf(manager, "OutputBin");
  const bool mailbox = method.find("MailBin") != std::string::npos;
  const bool fromMailboxOrCenter =
      current.find("MailBin") != std::string::npos || bin == "TopTray" || bin == "CenterTray";
  // Acts only on a real change to a mailbox, coming from another mailbox or from the top or center
  // tray. In all other cases the settings stay as they are and the answer is false.
  if (method == current || !mailbox || !fromMailboxOrCenter) return false;
  if (FAILED(manager.SetCurrentOptionA(feature::kOutputMethod, method))) return false;
  // Containing "MailBin" guarantees that index 3 exists, but the letter replaced is the right one
  // only when the method starts with it: "MailBin3" becomes "MainBin3".
  std::string newBin = method;
  newBin[3] = 'n';  // "MailBinN" names the bin "MainBinN"
  return SUCCEEDED(manager.SetCurrentOptionA(feature::kOutputBin, newBin));
}

// A missing attribute means unsupported, so the description has to state "True" itself.
bool IsCenterDefaultOutBinSupported(IDeviceModelMgr& manager) {
  std::string text;
  return SUCCEEDED(manager.GetGlobalAttributeText("*CapSupport_CFIN_DEFAULTOUTBIN_CENTER:", text)) && text == "True";
}

bool HasWatermarkName(IDeviceModelMgr& manager) {
  std::u16string name;
  return SUCCEEDED(manager.GetCurrentOptionW(feature::kWatermarkName, name)) && !name.empty();
}

bool IsAnyHeaderFooterItemOn(IDeviceModelMgr& manager) {
  return std::any_of(
      std::begin(feature::kHeaderFooterItemSettings), std::end(feature::kHeaderFooterItemSettings),
      [&](const feature::HeaderFooterItemNames& item) { return CurrentOptionOf(manager, item.print) == "On"; });
}

// A failed read is never a match, not even for an empty option, which a comparison through
// CurrentOptionOf would accept. This overload insists on S_OK, the other one takes any success
// code.
bool IsOptionSelected(IDataMgr& data, const std::string& feature, const std::string& option) {
  std::string current;
  return data.GetCurrentOptionA(feature, current) == S_OK && current == option;
}

bool IsOptionSelected(IDeviceModelMgr& manager, const std::string& feature, const std::string& option) {
  std::string current;
  return SUCCEEDED(manager.GetCurrentOptionA(feature, current)) && current == option;
}

namespace {

// The levels are named one by one because 6 and 7 lie between the blocking ones without blocking.
bool IsBlockingLevel(DWORD level) { return level == kCstNotAllow || level == kCstDimout || level == kCstHide; }

bool AnyLockedToItsOption(CCustomizeInfo& customize, const std::vector<CstFeatureOption>& entries) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const CstFeatureOption& e) { return customize.IsLockedToOption(e.feature, e.option); });
}

}  // namespace

bool IsChangeAllowedByCustomization(IDataMgr& data, const std::string& feature, const std::string& option) {
  IDeviceModelMgr* manager = data.GetDeviceModelMgr();
  if (!CDriverCustomizeInfo(manager, data.GetPrinter()).IsCustomizedDriver()) return true;
  std::string current;
  data.GetCurrentOptionA(feature, current);
  // Choosing the value already set is allowed before any lock is looked at, since it changes
  // nothing.
  if (option == current) return true;
  CCustomizeInfo customize(manager);
  // A feature locked to the very option asked for passes here and still goes through the
  // constraint checks below.
  if (customize.IsLocked(feature) && !customize.IsLockedToOption(feature, option)) return false;
  CWhyCstInfo why;
  data.CheckChangeDefault(0, 0, feature.c_str(), option.c_str(), why);
  // A block can be lifted only by changing one of its conditions, so it is final when a lock holds
  // one of them at its value.
  if (IsBlockingLevel(why.GetLevel()) && AnyLockedToItsOption(customize, why.GetConditions())) return false;
  CFinalSolutionsInfo solutions;
  data.CheckConstraintsWithRetry(0, 0, feature.c_str(), option.c_str(), solutions);
  // The warning says the locks refused the resolution, also where its
  // entries no longer name the locked feature (a substitute paper size).
  return !solutions.GetWarning() && !AnyLockedToItsOption(customize, solutions.GetSolutions());
}

// A setting that cannot be read counts as warnings switched off.
bool IsWarningDisplayEnabled(IDeviceModelMgr& manager) {
  std::string option;
  return Read(manager, "WarningDisplaying", option) && option == "Show";
}

int MapTrayIndex(IDataMgr& data, unsigned index) {
  std::string composition;
  if (data.GetCurrentOptionA(feature::kTrayComposition, composition) != S_OK) return static_cast<int>(index);
  static constexpr std::array<int, 6> kHighCapacity = {1, 1, 2, 5, 6, 6};
  static constexpr std::array<int, 6> kOther = {1, 1, 2, 3, 4, 6};
  // The tables have the same length, so one test guards both. Beyond them the index is just raised
  // by one: 6 gives 7.
  if (index >= kOther.size()) return static_cast<int>(index) + 1;
  // The tables differ only at indexes 3 and 4: "4TrayHC" gives 5 and 6, any other composition 3
  // and 4.
  return composition == "4TrayHC" ? kHighCapacity[index] : kOther[index];
}

HRESULT GetTrayInfoFeatureName(IDataMgr& data, std::string& feature) {
  std::string set;
  if (data.GetCurrentOptionA(feature::kFeatureSet, set) != S_OK) return E_FAIL;
  if (set == "QV" || set == "ZRT") {
    feature = "GetTrayInfomation";
    return S_OK;
  }
  if (set == "MN") {
    feature = "BiDirectionalCommunication";
    return S_OK;
  }
  // For any other feature set the output text is left untouched, so callers must look at the
  // result before using it.
  return E_FAIL;
}

}  // namespace Qvpf
