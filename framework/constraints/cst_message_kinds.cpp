// The message kinds that pages and dialogs of the user interface show for their
// own checks.
#include "framework/constraints/cst_message_kinds.h"

#include <string>
#include <vector>

#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "framework/description/data_mgr.h"
#include "framework/model/display_text.h"
#include "framework/model/feature_names.h"

namespace Qvpf {
namespace {

// The number of forms the description allows of a kind, as decimal text.
std::u16string FormLimit(IDataMgr& data, const std::string& keyword) {
  std::string text;
  data.GetGlobalAttributeText(keyword, text);
  // Going through a number keeps only the leading digits: " 050 x" becomes "50", and text without
  // digits becomes "0".
  return DecimalText(DecimalOf(text));
}

}  // namespace

int CCstMessage_36::Show() {
  std::u16string current;
  IDataMgr* data = GetDataMgr();
  // A failed read drops whatever it left in the text, so the box then opens with an empty value,
  // just as it does without a data facade.
  if (data && FAILED(data->GetCurrentOptionW(Feature(), current))) current.clear();
  return ShowWithValues(current);
}

int CCstMessage_55::ShowWithValues(const std::string& feature, LONG number) {
  // The empty braces stand for the value text, which this body does not insert, so that the number
  // lands in its own parameter.
  return ShowBox({4026, 4027, kCstStyleWarning, {kInsertName, kInsertNumber, kInsertMaximum}}, feature, {}, number);
}

int CCstMessage_96::ShowWithValues(const std::string& feature) {
  return ShowBox({4095, 4096, kCstStyleWarning, {kInsertName, kInsertMaximum}}, feature);
}

int CCstMessage_01::ShowWithValues(const std::u16string& label, const std::u16string& minimum,
                                   const std::u16string& maximum) {
  // The range must match the label character for character, including the full-width tilde, or it
  // is not found.
  const std::u16string range = u"[" + minimum + u"\uFF5E" + maximum + u"]";
  // Cuts at the range and drops all that follows it. Without a match, find gives npos and the
  // whole label stays. With 1 and 99, "Copies\n[1～99]" leaves "Copies\n", which the next step
  // turns into "Copies ".
  std::u16string shown = label.substr(0, label.find(range));
  if (const size_t lineEnd = shown.find(u'\n'); lineEnd != std::u16string::npos) shown[lineEnd] = u' ';
  CMessage box = MakeBox(kCstStyleWarning, 4030);
  box.AddTextById(4031, {shown, minimum, maximum});
  return box.Show();
}

int CCstMessage_48::Show() {
  std::vector<std::string> nameLimits;
  if (IDataMgr* data = GetDataMgr()) data->GetFeatureAttributeList("FormName", "*MaxLength:", nameLimits);
  const std::u16string nameMaximum = nameLimits.empty() ? std::u16string() : Utf8ToWide(nameLimits.front());
  // One box covers two features: the first three inserts are the limits of "FormFolder", while the
  // maximum for "FormName" travels as the value text and becomes the fourth.
  return ShowBox({4069, 4070, kCstStyleWarning, {kInsertMinimum, kInsertMaximum, kInsertHalfMaximum, kInsertValue}},
                 "FormFolder", nameMaximum);
}

int CCstMessage_86::ShowWithValues(const std::string& feature, const std::u16string& first,
                                   const std::u16string& second) {
  CMessage box = MakeBox({4097, 4098, kCstStyleWarning, {kInsertName}}, feature);
  // The setting line usually pairs a feature with its option; here it carries the two differing
  // entries.
  box.AddTextById(kCstSettingLine, {first, second});
  return box.Show();
}

bool CCstMessage_99::ShowWithConflicts(const std::string&, const std::string&, const CstEntries&) {
  IDataMgr* data = GetDataMgr();
  const std::u16string limit = data ? FormLimit(*data, "*MaxCommonForm:") : DecimalText(0);
  return IsAccepted(ShowBox({4079, 4080, kCstStyleOkCancel, {kInsertValue}}, {}, limit));
}

bool CCstMessage_100::ShowWithConflicts(const std::string&, const std::string&, const CstEntries&) {
  IDataMgr* data = GetDataMgr();
  std::string sharing;
  // Anything but S_OK ends here, other success codes included, because the sharing state decides
  // which limit is read.
  if (!data || data->GetCurrentOptionA(feature::kShareCustomForm, sharing) != S_OK) return false;
  const std::u16string limit = FormLimit(*data, sharing != "Off" ? "*MaxCommonForm:" : "*MaxLocalForm:");
  ShowBox({4081, 4082, kCstStyleWarning, {kInsertValue}}, {}, limit);
  return true;
}

std::u16string CCstMessage_42_forNullDocName::ControlName(const std::string& feature, const std::string& control) {
  std::u16string name;
  if (IDataMgr* data = GetDataMgr()) data->GetFeatureDisplayNameW(feature, name);
  // The control's part is picked out first, and only that part loses its access keys.
  return StripAccessKeys(SelectDelimitedTextPart(name, control));
}

bool CCstMessage_42_forNullDocName::ShowWithValues(UINT label, const std::string& feature) {
  CMessage box = MakeBox(kCstStyleWarning, 4038);
  box.AddTextById(4039, {LoadText(label), ControlName(feature, "CMB_D005_RetrieveDocType")});
  box.AddTextById(kCstSettingLine, {ControlName("RetrieveDocName", "EDT_D005_RetrieveDocName"), LoadText(4042)});
  // The box has only an OK button, so false means that it could not be shown.
  return IsAccepted(box.Show());
}

}  // namespace Qvpf
