// A printer's settings as its sheets see them, read from outside the UI plug-
// in.
#include "host/coreui/sheet_settings.h"

#include <algorithm>
#include <exception>
#include <set>

#include "framework/description/cdxd_singleton.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "host/coredriver/core_devmode.h"
#include "host/coredriver/core_feature_table.h"
#include "host/coredriver/core_helper_uni.h"
#include "host/machine/secret_settings.h"

namespace qvhost {

namespace {

// These three know ASCII only; an accented letter is neither lower nor upper case to them.
bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A word no person writes: "Regular_Horz", "LeftTop", "2Up" (but "6500K"
// is how a person writes a colour temperature).
bool LooksLikeKeyword(const std::u16string& text) {
  for (size_t i = 1; i < text.size(); ++i) {
    const char16_t before = text[i - 1];
    const char16_t after = i + 1 < text.size() ? text[i + 1] : u' ';
    if (text[i] == u'_' || (IsUpper(text[i]) && (IsLower(before) || (IsDigit(before) && IsLower(after))))) return true;
  }
  return false;
}

// Room for every value of the driver's part of the DEVMODE.
constexpr DWORD kPartSize = 4096;

constexpr char kUnreadable[] = "the printer's settings or layout cannot be read";

}  // namespace

// Here, where the helper is a complete type.
SheetSettings::SheetSettings() = default;
// Members go in reverse order of declaration: layout, manager, DEVMODE bytes, helper. What the
// manager was pointed at thus outlives it, which a reordering of the fields would undo.
SheetSettings::~SheetSettings() = default;

// Loads the core's feature table, builds the helper on it, fetches the description, prepares the
// DEVMODE bytes and only then hands all of them to the manager. A failure part way leaves the
// earlier steps in place, so the object is not to be used after false.
bool SheetSettings::OpenSettings(HANDLE printer, const std::vector<BYTE>* devmode, std::string& error) {
  printer_ = printer;
  const auto table = CoreFeatureTable::Load(SampleCoreTablePath(), error);
  if (!table) return false;
  helper_.reset(CoreHelperUni::Create(*table));
  Qvpf::CDeviceDescription_PlugIn* description = nullptr;
  try {
    description = Qvpf::CDXDSingleton::GetInstance()->GetDescription(printer);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  // A DEVMODE too short to hold even the header of the plug-in's part is treated like none at all,
  // without an error.
  if (devmode && devmode->size() >= CoreDevmode::kUnidrvPluginPartOffset + sizeof(OEM_DMEXTRAHEADER)) {
    devmode_ = *devmode;
    // The core's settings as the DEVMODE keeps them.
    CoreDevmode(printer, 0, nullptr).TakeJobSettings(*helper_.get(), devmode_);
  } else {
    // A fresh part: what the manager reports comes from the stores loaded.
    devmode_.assign(CoreDevmode::kUnidrvPluginPartOffset + kPartSize, 0);
    reinterpret_cast<DEVMODEW*>(devmode_.data())->dmSize = sizeof(DEVMODEW);
    Qvpf::StampPrivateDevmodePart(devmode_.data() + CoreDevmode::kUnidrvPluginPartOffset, kPartSize, kPartSize,
                                  Qvpf::PrivateDevmodeStamp::kFull);
  }
  manager_.SetPrinter(printer);
  manager_.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(devmode_.data()));
  // Both pointers lead into devmode_, the private one at the plug-in's offset, so the vector must
  // not be resized or reassigned while the manager uses them.
  manager_.SetPrivateDevmode(devmode_.data() + CoreDevmode::kUnidrvPluginPartOffset);
  manager_.SetCoreHelperUni(helper_.get());
  manager_.SetDescription(description);
  if (FAILED(manager_.Initialize(true, 0, 0))) {
    error = kUnreadable;
    return false;
  }
  return true;
}

bool SheetSettings::Open(HANDLE printer, const std::vector<BYTE>* devmode, std::string& error) {
  if (!OpenSettings(printer, devmode, error)) return false;
  // The layout takes its description from the manager, so it can only be bound once OpenSettings
  // has succeeded.
  if (!layout_.Initialize(manager_.GetDescription(), &manager_)) {
    error = kUnreadable;
    return false;
  }
  return true;
}

// Uses the printer kept by OpenSettings, which must have succeeded first.
void SheetSettings::Load(DWORD kind) { manager_.LoadSettings(printer_, kind, false, false); }

std::string SheetSettings::Current(const std::string& feature) {
  std::string option;
  // Cleared on failure so that nothing the call may have left in the string passes for an option.
  if (FAILED(manager_.GetCurrentOptionA(feature, option))) option.clear();
  return option;
}

std::u16string SheetSettings::OptionName(const std::string& feature, const std::string& option) {
  std::u16string name;
  // The keyword is widened character by character, which suits ASCII. NamedKeywords widens the
  // same way, so an option without a display name compares equal to its keyword there.
  if (!manager_.GetOptionDisplayNameW(feature, option, name) || name.empty()) name.assign(option.begin(), option.end());
  return name;
}

// Gathers candidates and ordinary display names over all features, then removes the candidates
// that are also names. If one option "None" is shown as "Off" and another option's name is "None",
// the first is entered as a candidate and removed at the end.
std::map<std::u16string, std::u16string> SheetSettings::NamedKeywords() {
  std::map<std::u16string, std::u16string> named;
  std::set<std::u16string> names;
  for (const std::string& feature : Features())
    for (const std::string& option : Options(feature)) {
      const std::u16string name = OptionName(feature, option);
      const std::u16string keyword(option.begin(), option.end());
      // A name that looks like a keyword is kept out of this set; otherwise "Regular_Horz", being
      // its own name, would remove itself below.
      if (!LooksLikeKeyword(name)) names.insert(name);
      // "A4" named "A4" is left out, while "Regular_Horz" named the same is entered under itself.
      // When features share a keyword, emplace keeps the first name found.
      if (name != keyword || LooksLikeKeyword(keyword)) named.emplace(keyword, name);
    }
  // Has to wait for the full loop, since a later feature may supply the name that clears an
  // earlier keyword.
  std::erase_if(named, [&](const auto& entry) { return names.count(entry.first) != 0; });
  return named;
}

bool SheetSettings::IsSecret(const std::string& feature) { return IsSecretSetting(manager_, feature); }

bool SheetSettings::StoresValue(const std::string& feature) {
  const std::vector<std::string> features = Features();
  if (std::find(features.begin(), features.end(), feature) == features.end()) return false;
  std::vector<std::string> types;
  // A feature that states no data type counts as storing a value; only a first entry of exactly
  // "NODATA" rules it out.
  return FAILED(manager_.GetFeatureAttributeList(feature, "*OEMDataType:", types)) || types.empty() ||
         types.front() != "NODATA";
}

std::vector<std::string> SheetSettings::Features() {
  std::vector<std::string> features;
  manager_.GetFeatureKeywords(features);
  return features;
}

std::vector<std::string> SheetSettings::Options(const std::string& feature) {
  std::vector<std::string> options;
  if (FAILED(manager_.GetOptionKeywords(feature, options, 0))) options.clear();
  return options;
}

std::vector<SheetControl> SheetSettings::Controls(const std::string& sheet) {
  std::vector<SheetControl> controls;
  Qvpf::LayoutNames tabs;
  // A sheet whose tabs cannot be listed gives an empty list, not an error.
  if (!layout_.EnumTabs(sheet, tabs)) return controls;
  for (const std::string& tab : tabs) {
    // A tree page has no template of its own: its items are the common
    // property sheet's, not dialog controls.
    if (Item(tab, "Resource") == 0) continue;
    AddControls(tab, tab, controls);
  }
  return controls;
}

UINT SheetSettings::Item(const std::string& name, const std::string& kind) {
  std::u16string module;
  UINT id = 0;
  // 0 stands both for a failed lookup and for no item. The module name is only there because the
  // call wants it.
  return layout_.GetResource(name, kind, module, id) ? id : 0;
}

// Walks the layout depth first, each control before its children. `page` stays the tab throughout
// while `entry` moves down, so a control nested in a group is still recorded under its tab.
void SheetSettings::AddControls(const std::string& page, const std::string& entry,
                                std::vector<SheetControl>& controls) {
  Qvpf::LayoutNames children;
  layout_.EnumLayout(entry, children, true);
  for (const std::string& child : children) {
    // An entry without a feature is not recorded, but its children are still visited. A bound
    // control without a dialog item is recorded with item 0.
    if (std::string feature; layout_.GetFeature(child, feature))
      controls.push_back({page, child, feature, Item(child, "Resource")});
    AddControls(page, child, controls);
  }
}

}  // namespace qvhost
