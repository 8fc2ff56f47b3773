// The settings a window prepares before it shows: the stored settings of
// the way the sheet was opened, then the rules the driver enforces when a
// sheet opens (constraint resolution, job type and passcode, tray and
// output-paper rules, the header and footer limit, the user's decimal
// separator). Messages found on the way are queued and shown once the page
// is open.
#include <algorithm>
#include <vector>

#include <win/winnls.h>
#include <win/winspool.h>

#include "framework/base/full_access_printer.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_infos.h"
#include "framework/constraints/cst_message.h"
#include "framework/constraints/cst_poster.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/description/pre_config_info.h"
#include "framework/devmode/modify_devmode.h"
#include "framework/devmode/outside_devmode.h"
#include "framework/devmode/stores/doc_prop_file.h"
#include "framework/model/customize_info.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/forms/form.h"
#include "framework/model/slw_info.h"
#include "ui/controls/margins.h"
#include "ui/host/adc_infomation_control.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_base.h"
#include "ui/host/job_type_check.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {
namespace {

// What an application's document properties bring in the public DEVMODE.
constexpr const char* kPublicFeatures[] = {"PaperSize",    "PaperType",   "Resolution", "Duplex",
                                           "Collate",      "Orientation", "ColorMode",  "InputBin",
                                           "AppZoomValue", "TTOption",    "ICMMethod",  "ICMIntent"};

// The printer's default DEVMODE; empty when the printer has none.
std::vector<BYTE> PrinterDefaultDevmode(HANDLE printer) {
  // The first call passes no buffer and only reports the size it wants. If it fails, needed stays
  // 0, which the size test rejects just as it rejects an answer too short to hold the structure.
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 2, info.data(), needed, &needed)) return {};
  // pDevMode points into info, which is freed on return, so the caller gets a copy; the buffer and
  // its size go along as the bounds of the answer.
  const DEVMODEW* devmode = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
  return CopyDevmodeInAnswer(devmode, info.data(), info.size(), 0);
}

// Whether the user could open the printer with every right.
bool HasFullPrinterAccess(HANDLE printer) { return OpenFullAccessPrinter(printer) != nullptr; }

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Tips are on by default: a missing data manager or a value other than "Off" leaves them on.
bool CDspBase::IsToolTipEnabled() {
  return m_dataMgr == nullptr || !IsFeatureValue(*m_dataMgr, "pfsst_UseToolTip", "Off");
}

void CDspBase::ClearPendingMessages() { m_pendingMessages.clear(); }

std::u16string CDspBase::StringModule() {
  std::u16string module;
  m_dataMgr->GetDefaultResourceDllName("String", module);
  return module;
}

// Runs when a page's window is created. The order matters: the settings are loaded first because
// the later rules read and write them through m_dataMgr, and the values an application brought are
// checked before the constraints are resolved for the whole sheet.
void CDspBase::InitDocumentUi(bool once, HWND window) {
  // Without the settings' helpers there is nothing to prepare.
  if (m_dataMgr == nullptr || m_info == nullptr || m_dataMgr->GetDeviceModelMgr() == nullptr ||
      m_dataMgr->GetCstHandler() == nullptr)
    return;
  // Pages pass true, so a page opened after the settings were loaded does not load them again and
  // overwrite what the user has changed since.
  if (once && m_dataMgr->IsSettingsLoaded()) return;
  // Must come before OpenSettingsUi, which posts the message for the queued warnings to this
  // window.
  m_info->SetInitWindow(window);
  const DWORD hostKind = m_info->GetUIHostKind(window, nullptr);
  const HANDLE printer = m_info->GetPrinter();
  CDocPropFile(printer).PurgeStaleEntries();
  m_dataMgr->LoadSettings(printer, hostKind, true, false);
  IDeviceModelMgr* manager = m_dataMgr->GetDeviceModelMgr();
  if (CSlwInfo* marking = manager->GetSlwInfo()) marking->Load(printer, hostKind);
  if (IsBidiCommunicationOn(*m_dataMgr)) {
    CADCInfomationControl reader(window ? GetParent(window) : nullptr, m_dataMgr);
    std::string address;
    reader.ReadDeviceConfiguration(3, address);
  }
  // Only an application's sheet takes values from the public DEVMODE. They are synchronised first,
  // since CheckPublicFeatureDefaults compares the current options with the user's defaults.
  if (hostKind == kHostApplication) {
    CModifyDevmode modify(manager, nullptr);
    SyncFeaturesToPublic(modify, nullptr);
    CheckPublicFeatureDefaults();
  }
  OpenSettingsUi();
  // These two run even when OpenSettingsUi stops early, for a printer property sheet as well as
  // for a document sheet found read-only.
  ApplyHeaderFooterLimit();
  ApplyDecimalSeparator();
}

void CDspBase::ApplyDecimalSeparator() {
  char16_t separator[8] = {};
  // A failed call answers 0, and a separator of several characters answers more than 2; both leave
  // the setting as it is. For "," the answer is 2: the comma and the zero.
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  // The length counts the closing zero.
  if (length != 2) return;
  const std::string utf8 = WideToUtf8(std::u16string(1, separator[0]));
  // The separator must not start with a byte that the ANSI code page takes as the first half of a
  // character. A comma is the single byte 2C and passes; U+066B becomes D9 AB, and with code page
  // 936 D9 is a lead byte, so the setting is not touched.
  if (utf8.empty() || IsDBCSLeadByte(static_cast<BYTE>(utf8.front()))) return;
  m_dataMgr->SetCurrentOptionW("DecimalComma", std::u16string(1, separator[0]));
  if (CForm* forms = CForm::GetInstance(m_dataMgr->GetDeviceModelMgr())) forms->ReloadForms();
}

// Looks in three places, the first that applies deciding: the customized default, the printer's
// default DEVMODE, then the description's "DefaultOption". Once the printer has a DEVMODE, a
// feature that cannot be read from it answers false; the description is not asked.
bool CDspBase::GetUserDefaultOption(const std::string& feature, std::string& option) {
  IDeviceModelMgr* manager = m_dataMgr->GetDeviceModelMgr();
  CCustomizeInfo customize(manager);
  if (customize.HasCustomizedDefault(feature) && customize.GetDefaultOption(feature, option)) return true;
  std::vector<BYTE> devmode = PrinterDefaultDevmode(m_info->GetPrinter());
  if (!devmode.empty()) {
    LPCSTR read = nullptr;
    if (manager->GetCurrentOptionEx(reinterpret_cast<DEVMODEW*>(devmode.data()), static_cast<DWORD>(devmode.size()),
                                    feature.c_str(), &read) != S_OK ||
        read == nullptr)
      return false;
    option = read;
    return true;
  }
  return GetFirstAttribute(*m_dataMgr, feature, "DefaultOption", option);
}

// Keeps an application's value unless it conflicts. Suppose a feature is at A and the user's
// default is B: with no conditions against A, A stays. Otherwise the feature goes back to B, and A
// is tried again from there; if that can be resolved the solutions are applied, and if not B
// remains.
void CDspBase::CheckPublicFeatureDefaults() {
  bool warn = false;
  for (const char* feature : kPublicFeatures) {
    std::string current, userDefault;
    if (m_dataMgr->GetCurrentOptionA(feature, current) != S_OK || !GetUserDefaultOption(feature, userDefault) ||
        current == userDefault)
      continue;
    CWhyCstInfo why;
    m_dataMgr->CheckChangeDefault(0, 0, feature, current.c_str(), why);
    if (why.GetConditions().empty()) continue;
    // Set before the retry so that the application's value is judged against a state in which this
    // feature already holds the default.
    m_dataMgr->SetCurrentOptionA(feature, userDefault);
    CFinalSolutionsInfo solutions;
    if (m_dataMgr->CheckConstraintsWithRetry(0, 0, feature, current.c_str(), solutions)) {
      for (const CstFeatureOption& solution : solutions.GetSolutions())
        m_dataMgr->SetCurrentOptionA(solution.feature, solution.option);
    } else if (m_dataMgr->GetDeviceModelMgr()->IsCustomizedDriver() && solutions.GetWarning()) {
      warn = true;
    }
  }
  // Collected over the loop so that several failing features give one message. It is shown at
  // once, not queued with the pending ones.
  if (warn) CCstMessage_113(m_dataMgr, StringModule(), m_parent).Show();
}

void CDspBase::OpenSettingsUi() {
  CFinalSolutionsInfo all;
  // This first pass covers every kind of sheet, and its solutions are applied whether or not the
  // check succeeded. What follows the sheet kind test is for document sheets alone.
  m_dataMgr->CheckConstraintsWithRetry(0, 0, "AllProp", "OPEN", all);
  for (const CstFeatureOption& solution : all.GetSolutions())
    m_dataMgr->SetCurrentOptionA(solution.feature, solution.option);
  if (m_info->GetSheetKind() != kSheetDocument) return;
  CheckJobTypeAtOpen();
  // Posted, not sent, so it waits in the queue until messages are next pumped;
  // CDspTab::OnCustomize then shows the list. Without a window the messages stay in
  // m_pendingMessages.
  if (m_info->GetInitWindow() != nullptr) PostMessageW(m_info->GetInitWindow(), kMsgShowPendingMessages, 0, 0);
  // Both rules may change options, so they come before ResolveDocumentOpening, whose constraint
  // check then sees their result.
  ApplyOutputPaperRules();
  ApplyTraySelectionRule();
  if (!ResolveDocumentOpening()) return;
  CheckSecurePasscodeAtOpen();
  CheckMarginEntries(*m_dataMgr);
  CCstPosterChecker poster(m_dataMgr, m_parent);
  if (poster.InitPosterConstraintWatch("DocProp", "OPEN")) poster.CheckPosterConstraints("DocProp", "OPEN");
}

// False when a locked setting conflicts with a printer property: the sheet
// is then read-only and the opening ends.
bool CDspBase::ResolveDocumentOpening() {
  CFinalSolutionsInfo solutions;
  const bool resolved = m_dataMgr->CheckConstraintsWithRetry(0, 0, "DocProp", "OPEN", solutions);
  // Solutions are applied when the check succeeded or failed without a warning. With a warning
  // they are only searched for locked features, and if none of those meets a printer property the
  // sheet opens with the options unchanged.
  if (resolved || !solutions.GetWarning()) {
    for (const CstFeatureOption& solution : solutions.GetSolutions())
      m_dataMgr->SetCurrentOptionA(solution.feature, solution.option);
    return true;
  }
  CCustomizeInfo customize(m_dataMgr->GetDeviceModelMgr());
  for (const CstFeatureOption& solution : solutions.GetSolutions()) {
    if (!customize.IsLocked(solution.feature)) continue;
    // Testing the locked feature's present value yields the features that stand against it; those
    // among the conditions and those among the solutions both count.
    CWhyCstInfo why;
    m_dataMgr->CheckChangeDefault(0, 0, solution.feature.c_str(), ReadOptionText(*m_dataMgr, solution.feature).c_str(),
                                  why);
    const auto features = [](const std::vector<CstFeatureOption>& entries) {
      std::vector<std::string> names;
      for (const CstFeatureOption& entry : entries) names.push_back(entry.feature);
      return names;
    };
    if (HasPrinterPropertyConflict(features(why.GetConditions())) ||
        HasPrinterPropertyConflict(features(why.GetSolutions()))) {
      CCstMessage_114(m_dataMgr, StringModule(), m_parent).Show();
      // Both flags are needed: m_editable is this object's own, while
      // CDspPropSheet::CreateSubPages takes the one in m_info when there is one.
      m_info->ClearEditable();
      m_editable = false;
      return false;
    }
  }
  return true;
}

// A feature counts when the first value of its "*Featuretype:" is PRINTER_PROPERTY. The rfind test
// means "starts with": "pfsst_UseToolTip" gives 0 and is passed over. Entries that cannot be read
// do not count, and an empty list answers false.
bool CDspBase::HasPrinterPropertyConflict(const std::vector<std::string>& features) {
  return std::any_of(features.begin(), features.end(), [&](const std::string& feature) {
    std::vector<std::string> type;
    return feature.rfind("pfsst_", 0) != 0 && feature != "PDLKind" &&
           m_dataMgr->GetTextEntryAttributes(feature, "*Featuretype:", type) == S_OK && !type.empty() &&
           type.front() == "PRINTER_PROPERTY";
  });
}

void CDspBase::CheckJobTypeAtOpen() {
  // A job type locked by customization is left alone, even if one of the two cases below applies.
  if (m_dataMgr->GetDeviceModelMgr()->IsCustomizedDriver() &&
      CCustomizeInfo(m_dataMgr->GetDeviceModelMgr()).IsLocked("JobType"))
    return;
  if (!IsSingleCopySampleMrq() && !IsHeldJobWithoutUserId()) return;
  auto message = std::make_unique<CCstMessage_16>(m_dataMgr, StringModule(), m_parent);
  message->List().push_back({"JobType", "NormalPrint"});
  // The message tells the user the job now prints normally; make it so.
  m_dataMgr->SetCurrentOptionA("JobType", "NormalPrint");
  // The queue owns the message from here until OnCustomize has shown it or the list is cleared;
  // the setting itself has already changed.
  m_pendingMessages.push_back(std::move(message));
}

bool CDspBase::IsSingleCopySampleMrq() {
  return IsFeatureValue(*m_dataMgr, "PDLKind", "MRQ") && IsFeatureValue(*m_dataMgr, "JobType", "SamplePrint") &&
         IsFeatureValue(*m_dataMgr, "Copies", "1");
}

// Either held type set by customization or pre-configuration ends the test, whichever is current:
// with SamplePrint as the customized default, a current SecurePrint also answers false.
bool CDspBase::IsHeldJobWithoutUserId() {
  CCustomizeInfo customize(m_dataMgr->GetDeviceModelMgr());
  const CPreConfigInfo preConfig(m_info->GetPrinter(), nullptr);
  for (const char* jobType : {"SamplePrint", "SecurePrint"}) {
    if (customize.IsLockedToOption("JobType", jobType) || customize.IsCurrentDefaultOption("JobType", jobType) ||
        IsPreConfigDefaultInEffect(preConfig, "JobType", jobType, m_dataMgr) ||
        IsPreConfigEnforcedInEffect(preConfig, "JobType", jobType, m_dataMgr))
      return false;
  }
  const std::string jobType = ReadOptionText(*m_dataMgr, "JobType");
  return IsFeatureValue(*m_dataMgr, "PDLKind", "MRQ") && (jobType == "SamplePrint" || jobType == "SecurePrint") &&
         ReadOptionText(*m_dataMgr, "SecurePrintUserID").empty();
}

// Runs after CheckJobTypeAtOpen, so a job already reset to NormalPrint leaves at the first test.
// With a minimum of 4 digits, "123" has size 3 and the job prints normally, unless
// pre-configuration enforces some job type. No message is queued here.
void CDspBase::CheckSecurePasscodeAtOpen() {
  if (!IsFeatureValue(*m_dataMgr, "JobType", "SecurePrint")) return;
  if (static_cast<int>(ReadOptionText(*m_dataMgr, "SecurePrintPasscode").size()) >= CheckPasscodeMinDigits(*m_dataMgr))
    return;
  std::string enforced;
  if (CPreConfigInfo(m_info->GetPrinter(), nullptr).GetEnforcedOption("JobType", enforced)) return;
  m_dataMgr->SetCurrentOptionA("JobType", "NormalPrint");
}

void CDspBase::ApplyTraySelectionRule() {
  if (!IsFeatureValue(*m_dataMgr, "PDLKind", "PS") ||
      m_dataMgr->GetDeviceModelMgr()->GetSettingsKind() != kHostApplication)
    return;
  if (IsFeatureValue(*m_dataMgr, "PaperTraySelectionMethod", "Application") &&
      IsFeatureValue(*m_dataMgr, "DefaultSource", "FormSource"))
    m_dataMgr->SetCurrentOptionA("InputBin", "Auto");
}

// First the stored output size must still be selectable; if not, it returns to its default and
// LeafwisePrint goes off, even when the description names no default. If the macro cannot be
// evaluated, nothing changes.
void CDspBase::ApplyOutputPaperRules() {
  if (!IsFeatureValue(*m_dataMgr, "PDLKind", "MRQ") || !IsFeatureValue(*m_dataMgr, "LeafwisePrint", "On")) return;
  std::vector<std::string> selectable;
  if (!m_dataMgr->EvaluateMacro("@CM_OutputPaperSize_CanSelectPaperSize", "OutputPaperSize", selectable)) return;
  const std::string output = ReadOptionText(*m_dataMgr, "OutputPaperSize");
  std::string defaultOption;
  if (!Contains(selectable, output)) {
    if (GetFirstAttribute(*m_dataMgr, "OutputPaperSize", "DefaultOption", defaultOption))
      m_dataMgr->SetCurrentOptionA("OutputPaperSize", defaultOption);
    m_dataMgr->SetCurrentOptionA("LeafwisePrint", "Off");
    return;
  }
  // Only when the output follows the paper does the paper size itself matter; an explicit output
  // size that passed the test above is kept.
  if (output != "SameAsPaperSize") return;
  std::vector<std::string> forced;
  if (m_dataMgr->EvaluateMacro("@CM_PaperSize_ForcePaperType_CannotSelectBy_BypassPaperType", "PaperSize", forced) &&
      Contains(forced, ReadOptionText(*m_dataMgr, "PaperSize")) &&
      GetFirstAttribute(*m_dataMgr, "PaperSize", "DefaultOption", defaultOption))
    m_dataMgr->SetCurrentOptionA("PaperSize", defaultOption);
}

void CDspBase::ApplyHeaderFooterLimit() {
  if (IsFeatureValue(*m_dataMgr, "PDLKind", "PS")) return;
  // The order saves work: the printer is opened for the access test only when the settings are not
  // an application's.
  const bool limited = m_dataMgr->GetDeviceModelMgr()->GetSettingsKind() == kHostApplication ||
                       !HasFullPrinterAccess(m_info->GetPrinter());
  if (limited && IsFeatureValue(*m_dataMgr, "HeaderFooterLimit", "On"))
    m_dataMgr->SetCurrentOptionA("IsEnableChangeHF", "True");
}

}  // namespace Qvpf
