// The command objects behind the pages' buttons, menu entries and tree
// items.
#include "ui/host/ui_command.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>

#include "framework/base/text_convert.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/layout_handler.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_base.h"
#include "ui/host/kept_settings.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

constexpr char kDefaultOption[] = "DefaultOption";

// The layout types whose entries hold further controls of the window.
constexpr std::array kNestingTypes = {24, 27, 28};

// While IsEnableChangeHF is "True", RemoveHeaderFooterFeatures takes these out of both kinds of
// reset, so their current values survive it.
constexpr std::array<const char*, 17> kHeaderFooterFeatures = {
    "HFUserNameToPrint", "HFUserIDToPrint",    "HFDocNameToPrint", "HFPageNumberToPrint", "HFDateToPrint",
    "HFTimeToPrint",     "HFUserNamePosition", "HFUserIDPosition", "HFDocNamePosition",   "HFPageNumberPosition",
    "HFDatePosition",    "HFTimePosition",     "HFFont",           "HFFontSize",          "HFFontBold",
    "HFFontItalic",      "HFFontColor"};

// Settings that restoring the whole sheet leaves alone: the user's number
// format, switches of the session and the capability change flags.
constexpr std::array<const char*, 8> kKeptBySheetReset = {
    "DecimalComma",         "IsEnableChangeHF",  "IsIEProtectedProcess", "CapsPapersChanged",
    "CapsInputBinsChanged", "CapsExtentChanged", "CapsOtherChanged",     "CapsbilitiesNotDefault"};

// False when the attribute is missing as well as when its first value is another text, so callers
// can't tell the two apart.
bool AttributeIs(CDataMgr& dataMgr, const std::string& feature, const std::string& attribute, const char* text) {
  std::string value;
  return GetFirstAttribute(dataMgr, feature, attribute, value) && value == text;
}

// The feature's current option when it can be read and differs from its
// default; the default in `defaultOption` whenever there is one.
bool DiffersFromDefault(CDataMgr& dataMgr, const std::string& feature, std::string& defaultOption,
                        bool unreadableDiffers) {
  // Without a default there is nothing to go back to, so the feature counts as unchanged whatever
  // unreadableDiffers says.
  if (!GetFirstAttribute(dataMgr, feature, kDefaultOption, defaultOption)) return false;
  std::string current;
  // The caller decides about an unreadable option: CollectNonDefault passes false and leaves the
  // feature out, while ResetFeature passes true and writes the default over it.
  if (dataMgr.GetCurrentOptionA(feature, current) != S_OK) return unreadableDiffers;
  return current != defaultOption;
}

// The remaining features keep their order, which matters because ResetFeatures works through the
// list from the front and one reset can move settings further down.
void RemoveIf(FeatureList& features, const std::function<bool(const std::string&)>& drop) {
  features.erase(std::remove_if(features.begin(), features.end(), drop), features.end());
}

template <size_t N>
void RemoveNamed(FeatureList& features, const std::array<const char*, N>& names) {
  RemoveIf(features,
           [&](const std::string& feature) { return std::find(names.begin(), names.end(), feature) != names.end(); });
}

// Keeps the list free of duplicates; a feature met again stays at the place where it was first
// found.
void AppendMissing(FeatureList& features, const std::string& feature) {
  if (std::find(features.begin(), features.end(), feature) == features.end()) features.push_back(feature);
}

// Writes the options as plain settings in the order the solutions list them. No further constraint
// check starts from here, so applying solutions can't call for another round of them.
void ApplySolutions(CDataMgr& dataMgr, const CFinalSolutionsInfo& solutions) {
  for (const CstFeatureOption& solution : solutions.GetSolutions())
    dataMgr.SetCurrentOptionA(solution.feature, solution.option);
}

std::u16string ReadWideText(CDataMgr& dataMgr, const std::string& feature) {
  std::u16string value;
  // A failed read counts as empty text, so the repairs after a cancelled dialog treat an
  // unreadable setting like one the user left blank.
  if (dataMgr.GetCurrentOptionW(feature, value) != S_OK) value.clear();
  return value;
}

// The layout's answers for an entry it does not hold are empty lists.
template <typename Question>
void AskLayout(CDataMgr& dataMgr, Question question) {
  ILayoutHandler* layout = dataMgr.GetLayoutHandler();
  // Without a layout the question isn't asked, and the caller's result variables keep the values
  // they were set up with. Callers therefore initialise them first, as CollectChildFeatures does
  // with type 0.
  if (layout == nullptr) return;
  try {
    question(*layout);
  } catch (const std::invalid_argument&) {
  }
}

// The tabs of both sheets, gathered once for the process.
const LayoutNames& SheetTabs(CDataMgr& dataMgr) {
  static LayoutNames tabs;
  // An empty result is not taken as final: if the layout was not available, the next call asks
  // again. Once filled, the list is returned without asking.
  if (tabs.empty()) {
    AskLayout(dataMgr, [&](ILayoutHandler& layout) {
      for (const auto& sheet : kLayoutSheets) layout.EnumTopLevels(sheet.name, tabs);
    });
  }
  return tabs;
}

}  // namespace

// ---- snapshot and dialog commands

LONGLONG CUICmd_SettingsBackup::Execute() {
  m_pSnapshot = m_pDataMgr->GetAllCurrentOptions();
  return 1;
}

LONGLONG CUICmd_SettingsBackup::Restore() {
  // The snapshot is not used up by restoring. Without one, nothing is written and the result is
  // still 1.
  if (m_pSnapshot) m_pDataMgr->SetAllCurrentOptions(*m_pSnapshot);
  return 1;
}

LONGLONG CUICmd_OpenDlg::Execute() {
  // Checked first, so that without a dialog no snapshot is taken and BeforeOpen does not run.
  if (m_pDlg == nullptr) return 0;
  // Taken before BeforeOpen, so a setting that the hook changes is rolled back on cancel too.
  m_backup.Execute();
  BeforeOpen();
  const INT_PTR result = m_pDlg->Open();
  // IDCANCEL alone rolls back; after any other result, 0 included, the settings stay as they are.
  // The repair has to follow the restore, because it judges and corrects the restored settings and
  // would otherwise be overwritten by them.
  if (result == IDCANCEL) {
    m_backup.Restore();
    RepairAfterCancel();
  }
  m_backup.Drop();
  return result;
}

CUICmd_OpenPropSheet::CUICmd_OpenPropSheet(CDspPropSheet* sheet, CDataMgr* dataMgr, std::string feature)
    : CUICmd_OpenDlg(sheet, dataMgr, std::move(feature)), m_pSheet(sheet) {}

void CUICmd_OpenPropSheet::BeforeOpen() {
  std::vector<std::string> actions;
  // The third value of "*Action:" names the page to start on. With any other number of values the
  // sheet keeps the start page it has.
  if (GetDataMgr()->GetTextEntryAttributes(GetValue(), "*Action:", actions) == S_OK && actions.size() == 3)
    m_pSheet->SelectStartPage(actions[2]);
}

void CUICmd_OpenDlg_JobType::RepairAfterCancel() {
  static const struct {
    const char* dialog;
    const char* required;
  } kRequired[] = {{"DLG_D047_CreateBackgroundForm", "FormName"},
                   {"DLG_D002_SecurePrint", "SecurePrintUserID"},
                   {"DLG_D003_SamplePrint", "SecurePrintUserID"}};
  std::u16string value;
  // The dialog's name picks the text its job type can't do without. For a dialog that is not in
  // the table, value stays empty and the job type falls back to NormalPrint as well.
  for (const auto& entry : kRequired)
    if (GetValue() == entry.dialog) value = ReadWideText(*GetDataMgr(), entry.required);
  if (value.empty()) GetDataMgr()->SetCurrentOptionA("JobType", "NormalPrint");
}

void CUICmd_OpenDlg_CustomPaperSize::RepairAfterCancel() {
  CDataMgr& dataMgr = *GetDataMgr();
  ICstHandler* constraints = dataMgr.GetCstHandler();
  // Selects the feature's present option once more, so that the constraints run for it although
  // its value does not change. An unreadable feature is passed over.
  const auto applyAgain = [&](const char* feature) {
    std::string current;
    if (dataMgr.GetCurrentOptionA(feature, current) == S_OK)
      dataMgr.ChangeOptionWithDefaultCstMessage(feature, current, constraints, m_hOwner);
  };
  applyAgain("PaperSize");
  // The switch goes to "True" through the constraints, so rules tied to it take effect, and back
  // to "False" with a plain write. It is down again before OutputPaperSize is applied.
  dataMgr.ChangeOptionWithDefaultCstMessage("IsCustomDlgReadyToClose", "True", constraints, m_hOwner);
  dataMgr.SetCurrentOptionA("IsCustomDlgReadyToClose", "False");
  applyAgain("OutputPaperSize");
}

namespace {

// A switch whose text was left empty goes off, with what the constraints
// bring along.
void SwitchOffWithoutText(CDataMgr& dataMgr, const char* text, const char* feature) {
  // A text that is present, even one the cancel has just restored, leaves the switch alone.
  if (!ReadWideText(dataMgr, text).empty()) return;
  CFinalSolutionsInfo solutions;
  if (dataMgr.CheckConstraintsWithRetry(0, 0, feature, "Off", solutions)) ApplySolutions(dataMgr, solutions);
}

}  // namespace

void CUICmd_OpenDlg_EmailJobConfirmation::RepairAfterCancel() {
  SwitchOffWithoutText(*GetDataMgr(), "EMailAddress", "MailNotify");
}

void CUICmd_OpenDlg_SpecifyURL::RepairAfterCancel() {
  SwitchOffWithoutText(*GetDataMgr(), "SpecifyURL", "LaunchWebBrowser");
}

// ---- what a reset may touch

bool CUICmd_DefaultBase::IsInvocationFeature(const std::string& feature) {
  return AttributeIs(*m_pDataMgr, feature, "*InvocationFeature:", "True");
}

bool CUICmd_DefaultBase::IsNotNoData(const std::string& feature) {
  std::string type;
  // A feature without "*OEMDataType:" gives false too, so this is not the plain opposite of being
  // NODATA.
  return GetFirstAttribute(*m_pDataMgr, feature, "*OEMDataType:", type) && type != "NODATA";
}

bool CUICmd_DefaultBase::IsNotTemporary(const std::string& feature) {
  std::string type;
  return GetFirstAttribute(*m_pDataMgr, feature, "*OEMDataType:", type) && type != "TEMPORARY";
}

void CUICmd_DefaultBase::KeepStoredFeatures(FeatureList& features, const char* marker) {
  // A feature stays if it maps to a GPD or PPD keyword, whatever its data type. Without a map it
  // stays when it has an "*OEMDataType:" other than the marker. With marker "NODATA", an unmapped
  // TEMPORARY feature stays, while an unmapped one of type NODATA or of no type goes.
  RemoveIf(features, [&](const std::string& feature) {
    std::string value;
    if (GetFirstAttribute(*m_pDataMgr, feature, "*GPDKeywordMap:", value) ||
        GetFirstAttribute(*m_pDataMgr, feature, "*PPDKeywordMap:", value))
      return false;
    return !GetFirstAttribute(*m_pDataMgr, feature, "*OEMDataType:", value) || value == marker;
  });
}

void CUICmd_DefaultBase::DropInvocationFeatures(FeatureList& features) {
  RemoveIf(features, [&](const std::string& feature) { return IsInvocationFeature(feature); });
}

void CUICmd_DefaultBase::DropNoDataFeatures(FeatureList& features) { KeepStoredFeatures(features, "NODATA"); }

void CUICmd_DefaultBase::DropTemporaryFeatures(FeatureList& features) { KeepStoredFeatures(features, "TEMPORARY"); }

bool CUICmd_DefaultBase::IsDataTypeOf(const std::string& feature, const char* type) {
  std::string dataType;
  CDeviceDescription_PlugIn* description = m_pDataMgr->GetDeviceModelMgr()->GetDescription();
  if (description == nullptr || !GetFirstAttribute(*m_pDataMgr, feature, "*DataType:", dataType)) return false;
  std::vector<std::string> parts;
  // The type is the first part of the value list and needs at least one part after it; a list
  // holding the type alone does not match.
  return description->SplitValueList(dataType.c_str(), parts) && parts.size() >= 2 && parts.front() == type;
}

bool CUICmd_DefaultBase::IsStringFeature(const std::string& feature) { return IsDataTypeOf(feature, "STR"); }

bool CUICmd_DefaultBase::IsByteFeature(const std::string& feature) { return IsDataTypeOf(feature, "BYTE"); }

// ---- resets

void CUICmd_DefaultBase::ResetStringFeature(const std::string& feature) {
  std::string defaultText;
  // A text without a default is cleared, unlike an option feature, which ResetFeature leaves alone
  // when it has no default.
  if (!GetFirstAttribute(*m_pDataMgr, feature, kDefaultOption, defaultText)) defaultText.clear();
  m_pDataMgr->SetCurrentOptionW(feature, Utf8ToWide(defaultText));
}

void CUICmd_DefaultBase::ResetFeature(const std::string& feature, bool withConstraints) {
  std::string defaultOption;
  // Compared again here even for lists from CollectNonDefault, because an earlier reset in the
  // same pass may already have brought this feature to its default through the constraints.
  if (!DiffersFromDefault(*m_pDataMgr, feature, defaultOption, true)) return;
  if (withConstraints)
    m_pDataMgr->ChangeOptionWithCstMessageEx(feature, defaultOption, m_pDataMgr->GetCstHandler());
  else
    m_pDataMgr->SetCurrentOptionA(feature, defaultOption);
}

void CUICmd_DefaultBase::ResetFeatures(const FeatureList& features, bool withConstraints) {
  for (const std::string& feature : features) {
    // The special pages' data set resets itself through its own command.
    if (feature == "SpecialPagesSummary") continue;
    // Texts are written as wide strings without a comparison and without the constraints, even
    // when withConstraints is true.
    if (IsStringFeature(feature))
      ResetStringFeature(feature);
    else
      ResetFeature(feature, withConstraints);
  }
}

void RemoveHeaderFooterFeatures(CUICmd_DefaultBase& command, FeatureList& features) {
  if (IsFeatureValue(*command.GetDataMgr(), "IsEnableChangeHF", "True")) RemoveNamed(features, kHeaderFooterFeatures);
}

void FilterPrinterPropertyFeatures(CUICmd_DefaultBase& command, FeatureList& features) {
  // Sheet kind 1 drops the printer properties; any other kind drops everything else. A feature
  // without "*Featuretype:" counts as no printer property, so it stays for kind 1 and goes for the
  // others.
  const bool documentSheet = command.GetSheetKind() == 1;
  RemoveIf(features, [&](const std::string& feature) {
    return AttributeIs(*command.GetDataMgr(), feature, "*Featuretype:", "PRINTER_PROPERTY") == documentSheet;
  });
}

void FilterExternalFeatures(CUICmd_DefaultBase& command, FeatureList& features) {
  RemoveIf(features, [&](const std::string& feature) {
    return AttributeIs(*command.GetDataMgr(), feature, "*OEMDataType:", "EXTERNAL");
  });
}

// ---- one window's defaults

LONGLONG CUICmd_Default::Execute() {
  FeatureList features;
  CollectFeatures(features);
  // A reset can move other settings through the constraints; a second round
  // catches those, and what a third would need stays as it is.
  for (int round = 0; round < 2; ++round) {
    // Made anew each round, since CollectNonDefault appends and returns the whole size. Say A is
    // off its default and B is not: round one resets A, the constraints move B, and round two
    // finds B.
    FeatureList nonDefault;
    if (CollectNonDefault(features, nonDefault) == 0) break;
    ResetFeatures(nonDefault, true);
  }
  return 1;
}

void CUICmd_Default::CollectFeatures(FeatureList& features) {
  FeatureList names;
  BuildDialogMap(m_name, names);
  for (const std::string& name : names) CollectEntryFeatures(name, features);
  FilterPrinterPropertyFeatures(*this, features);
  DropNoDataFeatures(features);
  RemoveHeaderFooterFeatures(*this, features);
}

void CUICmd_Default::BuildDialogMap(const std::string& name, FeatureList& names) {
  names.assign(1, name);
  CDataMgr& dataMgr = *GetDataMgr();
  // With PDLKind "MRQ" the map is the named window alone, without the entries below a tab or the
  // extra paper dialog.
  if (IsFeatureValue(dataMgr, "PDLKind", "MRQ")) return;
  const LayoutNames& tabs = SheetTabs(dataMgr);
  if (std::find(tabs.begin(), tabs.end(), name) != tabs.end()) {
    LayoutNames below;
    AskLayout(dataMgr, [&](ILayoutHandler& layout) { layout.EnumDescendants(name, below, false); });
    // Each entry goes in at the front, so the order is reversed and the tab comes last: for tab T
    // with entries A and B the list ends as B, A, T. The features are later reset in that order.
    for (const std::string& entry : below) names.insert(names.begin(), entry);
  }
  if (name == "DLG_D036_AddInserts" || name == "DLG_D037_AddExceptions")
    names.insert(names.begin(), "DLG_D039_SPAdvancedPaperSelection");
}

void CUICmd_Default::CollectChildFeatures(const std::string& name, FeatureList& features) {
  CDataMgr& dataMgr = *GetDataMgr();
  LayoutNames children;
  AskLayout(dataMgr, [&](ILayoutHandler& layout) { layout.EnumLayout(name, children, true); });
  for (const std::string& child : children) {
    int type = 0;
    LayoutNames childFeatures;
    AskLayout(dataMgr, [&](ILayoutHandler& layout) {
      type = layout.GetLayoutTypeID(child);
      layout.GetFeatures(child, childFeatures);
    });
    // A nesting child is followed down before its own features are added, so the features of inner
    // controls come first in the list. An entry the layout does not know keeps type 0 and an empty
    // list, and adds nothing.
    if (std::find(kNestingTypes.begin(), kNestingTypes.end(), type) != kNestingTypes.end())
      CollectChildFeatures(child, features);
    for (const std::string& feature : childFeatures) AppendMissing(features, feature);
  }
}

void CUICmd_Default::CollectEntryFeatures(const std::string& name, FeatureList& features) {
  CollectChildFeatures(name, features);
  // Adds settings kept for the window by name, which need not belong to any control in its layout.
  for (const char* feature : KeptSettingsOf(name)) AppendMissing(features, feature);
}

size_t CUICmd_Default::CollectNonDefault(const FeatureList& features, FeatureList& nonDefault) {
  for (const std::string& feature : features) {
    std::string defaultOption;
    if (DiffersFromDefault(*GetDataMgr(), feature, defaultOption, false)) nonDefault.push_back(feature);
  }
  return nonDefault.size();
}

void CUICmd_Default_PrintPosition::CollectFeatures(FeatureList& features) {
  // The base class gathers and filters first; the override just takes one more feature out, so
  // both rounds of Execute leave it alone.
  CUICmd_Default::CollectFeatures(features);
  RemoveIf(features, [](const std::string& feature) { return feature == "PrintPositionBitmap"; });
}

void CUICmd_Default_FuncID1646::CollectFeatures(FeatureList& features) {
  CUICmd_Default::CollectFeatures(features);
  FilterExternalFeatures(*this, features);
}

// ---- the whole sheet's defaults

LONGLONG CUICmd_DefaultAll::Execute() {
  // These go first and through the constraints, before the plain sweep writes the rest. When the
  // sweep meets them again, ResetFeature skips those already at their default.
  ResetFeatures({"PaperTraySelectionMethod", "MetafileSpool", "DisplayOversizedPaper"}, true);
  FeatureList features;
  CollectAllFeatures(features);
  // Written without the constraints, so intermediate combinations of old and default values
  // trigger no rules or messages; ApplyOpenEventRules runs the check once everything is in place.
  ResetFeatures(features, false);
  ApplyOpenEventRules();
  return 1;
}

void CUICmd_DefaultAll::CollectAllFeatures(FeatureList& features) {
  // Starts from every feature keyword the data manager reports, not from a window's layout, so
  // settings that no page shows are reset too unless one of the filters below removes them.
  GetDataMgr()->GetFeatureKeywords(features);
  DropInvocationFeatures(features);
  DropNoDataFeatures(features);
  FilterPrinterPropertyFeatures(*this, features);
  FilterExternalFeatures(*this, features);
  RemoveNamed(features, kKeptBySheetReset);
  RemoveHeaderFooterFeatures(*this, features);
}

void CUICmd_DefaultAll::ApplyOpenEventRules() {
  // Limited to the sheet kind whose reset covers the settings other than printer properties. The
  // rules for opening that sheet then adjust the fresh defaults.
  if (GetSheetKind() != 1) return;
  CFinalSolutionsInfo solutions;
  GetDataMgr()->CheckConstraintsWithRetry(0, 0, "DocProp", "OPEN", solutions);
  ApplySolutions(*GetDataMgr(), solutions);
}

}  // namespace Qvpf
