// The translation of a device's answers into option keywords of the
// description: one option per installable-option setting, and per input
// tray its paper size, feed direction, type, colour and dimensions.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>

#include "framework/base/text_convert.h"
#include "framework/constraints/cst_infos.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/constraints/option_rules.h"
#include "ui/host/adc_infomation_control.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

namespace {

using Reader = CADCInfomationControl;
using RuleFn = std::function<void(Reader&, CDataMgr&, const std::string&, AdcResults&)>;

// Translates device answers into a map from setting to option keyword. ApplyInstallableOptions
// tries the mailbox rule for each keyword and then the matching row of OptionTable, whose rule
// reads the device, may consult the description through CDataMgr, and writes to m_results. A rule
// without a usable answer either writes nothing or falls back to a default. ReadInputTrays derives
// size, direction, type and colour for each tray record. It and PunchRule also depend on the
// pending or current value of another setting.
constexpr LONG kDimensionTolerance = 1000;

// A failed read and an attribute without values both give an empty string, so callers cannot tell
// them apart.
std::string FirstFeatureValue(CDataMgr& data, const std::string& feature, const char* attribute) {
  std::vector<std::string> values;
  if (data.GetTextEntryAttributes(feature, attribute, values) != S_OK || values.empty()) return {};
  return values.front();
}

std::string FirstOptionValue(CDataMgr& data, const std::string& feature, const std::string& option,
                             const char* attribute) {
  std::vector<std::string> values;
  if (data.GetOptionAttributeList(feature, option, attribute, values) != S_OK || values.empty()) return {};
  return values.front();
}

std::vector<std::string> MappingOptions(CDataMgr& data, const std::string& feature) {
  std::vector<std::string> options;
  if (data.GetOptionKeywords(feature, options) != S_OK) options.clear();
  return options;
}

bool ListHolds(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool IsOptionHidden(CDataMgr& data, const std::string& feature, const std::string& option) {
  CCstOptionsInfo constrained;
  if (!data.CollectConstrainedOptionsFor(feature, constrained)) return false;
  return std::any_of(constrained.GetEntries().begin(), constrained.GetEntries().end(),
                     [&](const CstOptionLevel& entry) { return entry.option == option && entry.level == kCstHide; });
}

// The decimal text of a value of at most `digits` digits; empty beyond,
// so that a cut number is never stored.
std::string BoundedDecimal(LONG value, size_t digits) {
  // With 3 digits, 999 gives "999", while 1000 and negative values give an empty text, which
  // StoreIfAny then leaves out.
  const std::string text = std::to_string(value);
  return value < 0 || text.size() > digits ? std::string() : text;
}

// "a.b.c" as ((a << 8) | b) << 8 | c; 0 for text longer than 31 characters.
DWORD ParseVersion(const std::string& text) {
  if (text.size() > 31) return 0;
  DWORD parts[3] = {};
  size_t start = 0;
  for (DWORD& part : parts) {
    if (start > text.size()) break;
    // Without a further dot the part runs to the end of the text, and start then lies one past it,
    // which ends the loop. "2.1" leaves the last part 0 and gives 131328; "1.2.3" gives 66051.
    const size_t dot = std::min(text.find('.', start), text.size());
    part = static_cast<DWORD>(std::strtoul(text.substr(start, dot - start).c_str(), nullptr, 10));
    start = dot + 1;
  }
  return (((parts[0] << 8) | parts[1]) << 8) | parts[2];
}

// An empty value means no answer: the map is left as it was instead of getting an empty entry.
void StoreIfAny(AdcResults& results, const std::string& setting, const std::string& value) {
  if (!value.empty()) results[setting] = value;
}

// The closure keeps the pointer and not a copy of the name, so name must outlive the rule; the
// table passes string literals.
RuleFn AsRead(const char* name) {
  return [name](Reader& reader, CDataMgr&, const std::string& setting, AdcResults& results) {
    StoreIfAny(results, setting, reader.ReadBoolean(name));
  };
}

RuleFn IntegerTest(const char* name, std::function<bool(LONG)> test) {
  return [name, test](Reader& reader, CDataMgr&, const std::string& setting, AdcResults& results) {
    if (LONG value = 0; reader.ReadInteger(name, value)) results[setting] = test(value) ? "True" : "False";
  };
}

RuleFn IntegerText(const char* name, std::function<std::string(LONG)> text) {
  return [name, text](Reader& reader, CDataMgr&, const std::string& setting, AdcResults& results) {
    if (LONG value = 0; reader.ReadInteger(name, value)) StoreIfAny(results, setting, text(value));
  };
}

void RomVersionRule(Reader& reader, CDataMgr& data, const std::string& setting, AdcResults& results) {
  LONG parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    static constexpr const char* kNames[] = {"PrinterRomVersionMajor", "PrinterRomVersionMinor",
                                             "PrinterRomVersionRevision"};
    if (!reader.ReadInteger(kNames[i], parts[i])) return;
  }
  const DWORD device =
      (((static_cast<DWORD>(parts[0]) << 8) | static_cast<DWORD>(parts[1])) << 8) | static_cast<DWORD>(parts[2]);
  if (device == 0) return;
  const std::vector<std::string> options = MappingOptions(data, setting);
  for (size_t i = 0; i < options.size(); ++i) {
    if (i + 1 == options.size()) {
      results[setting] = options[i];
      return;
    }
    const DWORD limit = ParseVersion(FirstOptionValue(data, setting, options[i], "*Tarvos_ROMLimit:"));
    // A missing or zero limit ends the search without a result instead of moving on to the next
    // option.
    if (limit == 0) return;
    if (device < limit) {
      results[setting] = options[i];
      return;
    }
  }
}

// Finds the option whose mapped size equals the reported one exactly; a size between two options
// stores nothing. PDLKind decides which feature's options are searched.
void MemoryRule(Reader& reader, CDataMgr& data, const std::string& setting, AdcResults& results) {
  LONG size = 0;
  if (!reader.ReadInteger("MemorySizeInMByte", size)) return;
  std::string pdl;
  const std::string feature =
      data.GetCurrentOptionA("PDLKind", pdl) == S_OK && pdl == "PS" ? "InstalledMemoryForRV27150" : "InstalledMemory";
  for (const std::string& option : MappingOptions(data, feature)) {
    const std::string mapped = FirstOptionValue(data, feature, option, "*DdmMap:");
    // The empty test comes first because strtol turns an empty text into 0, which would match a
    // reported size of 0.
    if (!mapped.empty() && std::strtol(mapped.c_str(), nullptr, 10) == size) {
      results[setting] = option;
      return;
    }
  }
}

// The tests run in order of precedence, high-capacity trays first, so a device that answers "True"
// to several names gets the first match. Without a match the description's default is stored.
void TrayCompositionRule(Reader& reader, CDataMgr& data, const std::string& setting, AdcResults& results) {
  std::vector<std::string> options = MappingOptions(data, setting);
  // Hidden options are removed so that ListHolds below finds "3Tray" only when it can be offered;
  // with it hidden, InTrayEx2 becomes "4Tray".
  std::erase_if(options, [&](const std::string& option) { return IsOptionHidden(data, setting, option); });
  const auto yes = [&](const char* name) { return reader.ReadBoolean(name) == "True"; };
  std::string value;
  if (yes("InTrayEx2HCF") || yes("InTrayEx3HCF"))
    value = "4TrayHC";
  else if (yes("InTrayEx3"))
    value = "4Tray";
  else if (yes("InTrayEx2"))
    value = ListHolds(options, "3Tray") ? "3Tray" : "4Tray";
  else if (yes("InTrayEx1"))
    value = "2Tray";
  else
    value = FirstFeatureValue(data, setting, "DefaultOption");
  results[setting] = value;
}

void OffsetCatchRule(Reader& reader, CDataMgr&, const std::string& setting, AdcResults& results) {
  const bool offset = reader.ReadBoolean("OffsetCatch") == "True";
  // The flag is true when the device denies having a finisher; an answer other than "False" clears
  // it and the setting becomes "False".
  const bool finisher = reader.ReadBoolean("Finisher") == "False";
  results[setting] = offset && finisher ? "True" : "False";
}

// The order of kTrays is the precedence: with both InTrayHCF and InTrayHCF2 answering "True", the
// result is "HCF1". Without a "True" from the list, "None" is stored.
void HcfRule(Reader& reader, CDataMgr&, const std::string& setting, AdcResults& results) {
  static constexpr std::pair<const char*, const char*> kTrays[] = {{"InTrayHCF", "HCF1"},
                                                                   {"InTrayHCF2", "HCF2"},
                                                                   {"InTrayHCFA3", "HCF1A3"},
                                                                   {"InTrayHCFA3_2", "HCF2A3"},
                                                                   {"InTrayHCF3_1", "HCF1A3_31"}};
  for (const auto& [name, option] : kTrays)
    if (reader.ReadBoolean(name) == "True") {
      results[setting] = option;
      return;
    }
  results[setting] = "None";
}

void FinisherRule(Reader& reader, CDataMgr& data, const std::string& setting, AdcResults& results) {
  LONG type = 0;
  if (!reader.ReadInteger("FinisherType", type)) return;
  std::string folder;
  // The folder is asked for only when the description knows "DFinisherFold". Otherwise folder
  // stays empty, so type 5 becomes "DFinisher" and TriFoldOutputTray is not written.
  if (ListHolds(MappingOptions(data, "Finisher"), "DFinisherFold")) folder = reader.ReadBoolean("FinisherFolder");
  static constexpr std::pair<LONG, const char*> kTypes[] = {
      {2, "BFinisher"}, {4, "CFinisher"}, {6, "AFinisher"}, {7, "SBFinisher"}, {8, "AFinisher"}};
  std::string value = "None";
  // A number outside the table keeps "None"; type 5 is settled below because it depends on the
  // folder.
  for (const auto& [number, option] : kTypes)
    if (number == type) value = option;
  if (type == 5) value = folder == "True" ? "DFinisherFold" : "DFinisher";
  results[setting] = value;
  // Writes a second setting besides the one asked for, whether or not its keyword is in the list
  // given to ApplyInstallableOptions.
  if (!folder.empty()) results["TriFoldOutputTray"] = folder;
}

// The combined answers come first; otherwise the single hole counts are combined. Two and four
// give "2_4_Holes", but two, three and four together give "2_3_Holes", because three is tested
// before four.
void PunchRule(Reader& reader, CDataMgr&, const std::string& setting, AdcResults& results) {
  const auto yes = [&](const char* name) { return reader.ReadBoolean(name) == "True"; };
  const bool two = yes("FinisherPunchHole2"), three = yes("FinisherPunchHole3"), four = yes("FinisherPunchHole4");
  const bool twoFour = yes("FinisherPunchHole2_4"), twoThree = yes("FinisherPunchHole2_3");
  std::string value = "None";
  if (twoFour)
    value = "2_4_Holes";
  else if (twoThree)
    value = "2_3_Holes";
  else if (two)
    value = three ? "2_3_Holes" : four ? "2_4_Holes" : "2_Holes";
  else if (three)
    value = four ? "3_4Holes" : "3_Holes";
  else if (four)
    value = "4_Holes";
  // With a "CFinisher" the result is narrowed to "3_Holes". The finisher comes from the pending or
  // current setting, not from a new device read.
  if (std::string finisher;
      value == "2_3_Holes" && reader.GetPendingOrCurrentOption("Finisher", finisher) == S_OK && finisher == "CFinisher")
    value = "3_Holes";
  results[setting] = value;
}

RuleFn CreepRule(const char* name) {
  return [name](Reader& reader, CDataMgr& data, const std::string& setting, AdcResults& results) {
    std::string trimmer;
    LONG value = 0;
    // The trimmer is taken from the current setting. Unless it reads "True" the device is not
    // asked, and the default is stored, as it is after a failed read.
    const bool squareFold = data.GetCurrentOptionA("TrimmerSquareFold", trimmer) == S_OK && trimmer == "True";
    results[setting] = squareFold && reader.ReadInteger(name, value)
                           ? std::to_string(value)
                           : FirstFeatureValue(data, setting, "DefaultOption");
  };
}

std::string RegionalPaper(LONG value) {
  static constexpr const char* kGroups[] = {"Mm", "Inch", "Legal13", "Kai", "Legal"};
  // The device's numbers start at 1, hence the offset; others give an empty text, which
  // IntegerText does not store.
  return value >= 1 && value <= 5 ? kGroups[value - 1] : "";
}

std::string AccountingPrompt(LONG value) {
  static constexpr const char* kPrompts[] = {"None", "UserID", "AccountID"};
  return value >= 0 && value <= 2 ? kPrompts[value] : "Both";
}

struct OptionRow {
  const char* setting;
  RuleFn rule;
};

// Built once, on the first call, and then shared. Lookup stops at the first matching row, so a
// second row for a setting would have no effect.
const std::vector<OptionRow>& OptionTable() {
  static const std::vector<OptionRow> table = {
      {"ROMVersion", RomVersionRule},
      {"HardDisk", AsRead("HardDisk")},
      {"RamDisk", AsRead("RamDisk")},
      {"EnvelopeTraySetting", IntegerTest("EnvelopeTraySetting", [](LONG v) { return v == 1; })},
      {"EnvelopeFuser", IntegerTest("UseEnvelopeAsPaperType", [](LONG v) { return v == 1; })},
      {"SmallSizeFeederSetting", IntegerTest("SmallTraySetting", [](LONG v) { return v == 1; })},
      {"DuplexOption", AsRead("DuplexModule")},
      {"InstalledMemory", MemoryRule},
      {"InstalledMemoryForRV27150", MemoryRule},
      {"SeparatorsCoversTray", AsRead("FinisherInterposer")},
      {"TrayComposition", TrayCompositionRule},
      {"OffsetCatchTray", OffsetCatchRule},
      {"HCFTray", HcfRule},
      {"SideOutputTray", AsRead("OutTraySide")},
      {"Finisher", FinisherRule},
      {"HolePunchingSettings", PunchRule},
      {"BookletTray", AsRead("FinisherBooklet")},
      {"TriFoldOutputTray", AsRead("FinisherFolder")},
      {"TrimmerSquareFold", AsRead("TrimmerSquareFold")},
      {"CoilPunch", AsRead("GBCPuncher")},
      {"MaxBookletNumber", IntegerText("FinisherBookletImpression",
                                       [](LONG v) {
                                         // Three digits at most: 20 gives "MaxBookletNum_20",
                                         // while 1000 stays empty and gets no prefix, so nothing
                                         // is stored.
                                         const std::string digits = BoundedDecimal(v, 3);
                                         return digits.empty() ? digits : "MaxBookletNum_" + digits;
                                       })},
      {"InnerOutputTray", AsRead("OutTrayCenter2")},
      {"MailboxTray", AsRead("OutTrayMailBox")},
      {"FaxModule", AsRead("FAXUnit")},
      {"FaxKit2", IntegerTest("FAXType", [](LONG v) { return v == 2; })},
      {"PhonebookExpansion", IntegerTest("FAXMaxSpeedDial", [](LONG v) { return v >= 999; })},
      {"Stacker", AsRead("OutTrayHCS")},
      {"CancelGlossLimitation", IntegerTest("PrintLimitedOffCoating1", [](LONG v) { return v != 0; })},
      {"RegionalPaperSetting", IntegerText("PaperSizeGroupSetting", RegionalPaper)},
      {"SwitchPaperSize",
       IntegerText("PaperSize8KSetting", [](LONG v) { return std::string(v == 1 ? "Taiwan" : "GCO"); })},
      {"SpeedModeSetting", IntegerTest("SpeedModeSetting", [](LONG v) { return v != 0; })},
      {"MinDigitPasscode", IntegerText("MinPasswordLength", [](LONG v) { return BoundedDecimal(v, 2); })},
      {"SelectAccountingID", IntegerText("UserPromptSetting", AccountingPrompt)},
      {"NormalPaperCreepSize", CreepRule("TrimmingShiftValueStationaryPaper")},
      {"ThickPaperCreepSize", CreepRule("TrimmingShiftValueThickPaper")},
  };
  return table;
}

// "PermissionMailbox1" .. "PermissionMailbox10": the mailbox's bit clear
// gives "True".
bool ApplyMailboxPermission(Reader& reader, const std::string& keyword, AdcResults& results) {
  constexpr std::string_view kPrefix = "PermissionMailbox";
  if (!keyword.starts_with(kPrefix)) return false;
  const std::string number = keyword.substr(kPrefix.size());
  for (int n = 1; n <= 10; ++n) {
    // Comparing with the written number refuses endings such as "01" and "11", which then go on to
    // the table.
    if (number != std::to_string(n)) continue;
    // Bit n-1 belongs to mailbox n. With bits 5, mailboxes 1 and 3 get "False" and mailbox 2 gets
    // "True".
    if (LONG bits = 0; reader.ReadInteger("MonopolyMailboxBin", bits))
      results[keyword] = (static_cast<DWORD>(bits) >> (n - 1)) & 1 ? "False" : "True";
    // The keyword counts as handled even when the read failed, so no table row is tried and no
    // result is stored.
    return true;
  }
  return false;
}

// ---- trays

struct NameRow {
  const char* device;
  const char* keyword;
};

// Names are compared whole and case counts, so a suffix such as "(reverse)" needs a row of its
// own. An empty type field maps to "None".
constexpr NameRow kPaperTypes[] = {
    {"", "None"},
    {"fineQuality", "Bond"},
    {"fineQuality(reverse)", "BondBackside"},
    {"fineQuality(heavyWeight2)", "FineThick2"},
    {"stationery", "Plain"},
    {"stationeryS1", "PlainS1"},
    {"reverse", "PlainBackside"},
    {"stationeryS1(reverse)", "PlainBacksideS1"},
    {"recycled", "Recycled"},
    {"recycledS1", "RecycledS1"},
    {"recycled(reverse)", "RecycledBackside"},
    {"lightWeight", "Thin"},
    {"heavyWeight", "Thick1"},
    {"heavyWeight(reverse)", "Thick1Backside"},
    {"heavyWeightS1", "Thick1S1"},
    {"heavyWeightA", "Thick1A"},
    {"heavyWeightA(reverse)", "Thick1ABackside"},
    {"heavyWeightB", "Thick1B"},
    {"heavyWeightB(reverse)", "Thick1BBackside"},
    {"heavyWeightC", "Thick1C"},
    {"heavyWeightC(reverse)", "Thick1CBackside"},
    {"heavyWeightS", "Thick1S"},
    {"heavyWeightS(reverse)", "Thick1SBackside"},
    {"heavyWeight2", "Thick2"},
    {"heavyWeight2(reverse)", "Thick2Backside"},
    {"heavyWeight2S1", "Thick2S1"},
    {"heavyWeight2A", "Thick2A"},
    {"heavyWeight2A(reverse)", "Thick2ABackside"},
    {"heavyWeight2B", "Thick2B"},
    {"heavyWeight2B(reverse)", "Thick2BBackside"},
    {"heavyWeight2C", "Thick2C"},
    {"heavyWeight2C(reverse)", "Thick2CBackside"},
    {"heavyWeight2D", "Thick2D"},
    {"heavyWeight2D(reverse)", "Thick2DBackside"},
    {"heavyWeight2S", "Thick2S"},
    {"heavyWeight2S(reverse)", "Thick2SBackside"},
    {"heavyWeight3", "Thick3"},
    {"heavyWeight3(reverse)", "Thick3Backside"},
    {"heavyWeight1F", "Thick_F"},
    {"heavyWeightFA", "Thick_FA"},
    {"heavyWeightFB", "Thick_FB"},
    {"heavyWeightFC", "Thick_FC"},
    {"heavyWeightFS", "Thick_FS"},
    {"transparency", "OHP"},
    {"pre-punched", "Punched"},
    {"letterhead", "LetterHead"},
    {"preprinted", "PrePrinted"},
    {"labels", "Label"},
    {"labels1", "Label1"},
    {"labels2", "Label2"},
    {"labels3", "Label3"},
    {"tabHeavyWeight1", "Tab1"},
    {"tabHeavyWeight2", "Tab2"},
    {"coated", "Coated1"},
    {"coated(reverse)", "Coated1Backside"},
    {"coatedA", "Coated1A"},
    {"coatedB", "Coated1B"},
    {"coated2", "Coated2"},
    {"coated2(reverse)", "Coated2Backside"},
    {"coated3", "Coated3"},
    {"coated3(reverse)", "Coated3Backside"},
    {"coated1F", "Coated_F"},
    {"tackFilm", "TackFilm"},
    {"envelope", "Envelope"},
    {"postCard", "Hagaki"},
    {"postCard(reverse)", "HagakiBackside"},
    {"xxxxx", "Glossy"},
    {"customPaper", "Custom_PaperType01"},
    {"customPaper2", "Custom_PaperType02"},
    {"customPaper3", "Custom_PaperType03"},
    {"customPaper4", "Custom_PaperType04"},
    {"customPaper5", "Custom_PaperType05"},
    {"preprintedS1", "PlainS1_PrePrinted"},
    {"preprintedLightWeight", "Thin_PrePrinted"},
    {"preprintedHeavyWeight1", "Thick1_PrePrinted"},
    {"preprintedHeavyWeight2", "Thick2_PrePrinted"},
    {"preprintedHeavyWeight1S1", "Thick1S1_PrePrinted"},
    {"preprintedHeavyWeight2S1", "Thick2S1_PrePrinted"},
    {"other", "Other"},
};
static_assert(std::size(kPaperTypes) == 79);

constexpr NameRow kPaperColors[] = {
    {"white", "White"},      {"blue", "Blue"},           {"yellow", "Yellow"},    {"green", "Green"},
    {"pink", "Pink"},        {"transparent", "Clear"},   {"ivory", "Ivory"},      {"gray", "Gray"},
    {"buff", "Buff"},        {"goldenrod", "Goldenrod"}, {"red", "Red"},          {"orange", "Orange"},
    {"custom1", "Custom01"}, {"custom2", "Custom02"},    {"custom3", "Custom03"}, {"custom4", "Custom04"},
    {"custom5", "Custom05"}, {"other", "Other"},         {"xxxxx", "Auto"},
};
static_assert(std::size(kPaperColors) == 19);

struct NameKind {
  std::span<const NameRow> table;
  const char* customPrefix;
  const char* feature;
};

// A name field of the record: its bytes up to a NUL inside the field, or
// the whole field when it holds none.
std::string TrayNameField(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string MapTrayName(CDataMgr& data, std::string name, const NameKind& kind) {
  std::string custom;
  // Only custom names are split, so the brackets in "stationeryS1(reverse)" survive for the table.
  // "customPaper2(Menu)" becomes the name "customPaper2" and the custom name "Menu", stored under
  // "Custom_PaperType02_CustomName".
  if (name.starts_with(kind.customPrefix)) {
    const size_t open = name.find('(');
    if (open != std::string::npos) {
      const size_t close = name.rfind(')');
      // The closing bracket is searched from the end, so brackets inside the custom name are kept;
      // without one the rest of the text is taken.
      custom = name.substr(open + 1, close == std::string::npos || close < open ? std::string::npos : close - open - 1);
      name.erase(open);
    }
  }
  for (const NameRow& row : kind.table) {
    if (name != row.device) continue;
    if (!custom.empty())
      data.SetCurrentOptionW(std::string(row.keyword) + "_CustomName",
                             MultiByteToWide(custom, GetDescriptionCodePage(*data.GetDeviceModelMgr())));
    return row.keyword;
  }
  // Names outside the table are looked up in the description, so a model can add its own;
  // "*Undefined" marks a name found in neither.
  for (const std::string& option : MappingOptions(data, kind.feature))
    if (FirstOptionValue(data, kind.feature, option, "*TarvosName:") == name) return option;
  return "*Undefined";
}

// The subtraction is done in long long so that it cannot overflow, and the limit itself still
// fits: 210000 matches 211000 but not 211001.
bool WithinTolerance(LONG a, LONG b) { return std::abs(static_cast<long long>(a) - b) <= kDimensionTolerance; }

std::string TrayPaperSize(CDataMgr& data, LONG first, LONG second) {
  if (first <= 0 || second <= 0) return "*Undefined";
  std::vector<std::string> options;
  if (data.GetOptionKeywords("PaperSize", options) != S_OK) return "*Undefined";
  // Sorting the sides makes the match independent of how the paper lies. Options are compared as
  // width then length, so they are expected to give the shorter side first.
  const LONG small = std::min(first, second), large = std::max(first, second);
  for (const std::string& option : options) {
    if (option == "SpecifySize") continue;
    std::vector<std::string> dimension;
    if (data.GetOptionAttributeList("PaperSize", option, "PaperDimension", dimension) != S_OK || dimension.size() < 2)
      continue;
    const LONG width = std::strtol(dimension[0].c_str(), nullptr, 10);
    const LONG length = std::strtol(dimension[1].c_str(), nullptr, 10);
    if (WithinTolerance(width, small) && WithinTolerance(length, large) && !IsOptionHidden(data, "PaperSize", option))
      return option;
  }
  char text[64];
  // A size that fits no offered option is passed on as numbers, shorter side first: sides 300000
  // and 200000 give "*Size:200000,300000".
  std::snprintf(text, sizeof text, "*Size:%ld,%ld", static_cast<long>(small), static_cast<long>(large));
  return text;
}

std::string FeedDirection(const std::string& size, LONG first, LONG second) {
  // A nearly square size without an option gets "SEF" whichever side is longer: 200000 by 200800
  // would otherwise come out as "LEF".
  if (size.starts_with("*Size:") && WithinTolerance(first, second)) return "SEF";
  return first < second ? "LEF" : "SEF";
}

// The tray number of a record index: index 4 is never read, and the
// high-capacity layout numbers its trays 1, 2, 5, 6 and 7.
int TrayNumber(int index, bool highCapacity) {
  // Without the high-capacity layout, indexes 0 to 3 give 1 to 4 and index 5 gives 7; with it, 2
  // and 3 give 5 and 6, and 5 again gives 7.
  const int k = index + 1;
  if (highCapacity) return k <= 2 ? k : k <= 4 ? k + 2 : k + 1;
  return k <= 4 ? k : k + 1;
}

}  // namespace

// Adds to m_results without clearing it, in the order of the list; a keyword with neither a
// mailbox number nor a table row is passed over.
void CADCInfomationControl::ApplyInstallableOptions(const std::vector<std::string>& keywords) {
  for (const std::string& keyword : keywords) {
    if (ApplyMailboxPermission(*this, keyword, m_results)) continue;
    for (const OptionRow& row : OptionTable())
      if (keyword == row.setting) {
        row.rule(*this, *m_pDataMgr, keyword, m_results);
        break;
      }
  }
}

HRESULT CADCInfomationControl::ReadInputTrays(AdcResults& trays) {
  // Clears the ten custom names first, so that one from an earlier read does not outlive its tray;
  // MapTrayName sets them again under the same keys. The clearing stands even if a read below
  // fails.
  for (const char* prefix : {"Custom0", "Custom_PaperType0"})
    for (int n = 1; n <= 5; ++n) m_pDataMgr->SetCurrentOptionA(prefix + std::to_string(n) + "_CustomName", "");
  std::string composition;
  const bool highCapacity =
      GetPendingOrCurrentOption("TrayComposition", composition) == S_OK && composition == "4TrayHC";
  SHORT count = 0;
  if (!IsAdcSuccess(AdcGetNumberOfInputTrayInfo(m_device, &count))) return E_FAIL;
  // Collected apart from the caller's map, so a failure midway leaves trays unchanged.
  AdcResults read;
  for (int i = 0; i < count; ++i) {
    // Skipping leaves the index of later records unchanged, which TrayNumber relies on.
    if (i == 4) continue;
    AdcInputTrayRecord record{};
    if (!IsAdcSuccess(AdcGetInputTrayInfo(m_device, static_cast<WORD>(i), &record, sizeof record))) return E_FAIL;
    const std::string n = std::to_string(TrayNumber(i, highCapacity));
    const LONG first = record.dimensions[0], second = record.dimensions[1];
    const std::string size = TrayPaperSize(*m_pDataMgr, first, second);
    read["PaperSize_Tray" + n] = size;
    read["PaperDirection_Tray" + n] = FeedDirection(size, first, second);
    read["PaperType_Tray" + n] = MapTrayName(*m_pDataMgr, TrayNameField(record.paperType, sizeof record.paperType),
                                             {kPaperTypes, "customPaper", "PaperType"});
    read["PaperColor_Tray" + n] = MapTrayName(*m_pDataMgr, TrayNameField(record.paperColor, sizeof record.paperColor),
                                              {kPaperColors, "custom", "PaperColor"});
    read["PaperWidth_Tray" + n] = std::to_string(first);
    read["PaperLength_Tray" + n] = std::to_string(second);
  }
  trays = std::move(read);
  return S_OK;
}

}  // namespace Qvpf
