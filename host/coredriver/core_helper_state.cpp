// What the core driver's helper objects answer from.
#include "host/coredriver/core_helper_state.h"

#include <algorithm>
#include <cstring>

#include "host/coredriver/core_devmode.h"

namespace qvhost {

namespace {

// Answers the core helpers' questions from a model's description and the choices made since. The
// constructor builds keyword lists and current options that share one feature index, and GetOption
// and SetOptions work on these, with a DEVMODE taking part only if the helper keeps options there.
// Font substitutions start from the description and can be changed, while attributes are only read
// from it. The pointers handed out lead into the helper's own storage, so the description's
// strings must stay in place while they are used.
HRESULT CopyAttribute(const CoreAttributes& attributes, LPCSTR name, DWORD* type, BYTE* data, DWORD size,
                      DWORD* needed) {
  if (!name || !type || !needed) return E_INVALIDARG;
  const auto found = attributes.find(name);
  if (found == attributes.end()) return E_INVALIDARG;
  const CoreAttribute& attribute = found->second;
  *type = attribute.type;
  *needed = static_cast<DWORD>(attribute.data.size());
  // Type and size are already set here, so a caller can ask with null `data` first and then
  // allocate. For 6 bytes of data, a size of 4 fails with *needed at 6.
  if (!data || size < *needed) return E_OUTOFMEMORY;
  std::copy(attribute.data.begin(), attribute.data.end(), data);
  return S_OK;
}

}  // namespace

CoreHelperState::CoreHelperState(const CoreDescription& description, bool keepsDevmodeOptions)
    : description_(description), keeps_devmode_options_(keepsDevmodeOptions) {
  // Each pass adds one entry to all three lists, which keeps them parallel; FeatureIndex results
  // are used on any of them.
  for (const CoreFeature& feature : description_.features) {
    feature_keywords_.push_back(feature.keyword.c_str());
    std::vector<LPCSTR>& options = option_keywords_.emplace_back();
    for (const CoreOption& option : feature.options) options.push_back(option.keyword.c_str());
    const auto is_default = [&](const CoreOption& option) { return option.keyword == feature.default_option; };
    // Relies on the default being among the options, as the parser ensures; otherwise the index
    // would be one past the last option.
    current_options_.push_back(static_cast<std::size_t>(
        std::find_if(feature.options.begin(), feature.options.end(), is_default) - feature.options.begin()));
  }
  // A later pair for the same TrueType face replaces the earlier one.
  for (const auto& [truetype, device] : description_.font_substitutions)
    font_substitutions_[truetype] = KeepFontName(device);
}

// Holds one pending fault: a second call replaces the first, and an empty name cancels it.
void CoreHelperState::SetThrowOnNextCall(std::string method, DWORD code) {
  throw_method_ = std::move(method);
  throw_code_ = code;
}

void CoreHelperState::Enter(std::string_view method) {
  if (throw_method_.empty() || method != throw_method_) return;
  // Cleared before the throw, so only one call fails and the next one is answered normally.
  throw_method_.clear();
  throw StructuredException(throw_code_);
}

// Compares case-sensitively and gives -1 for an unknown feature. strcmp needs a real string, so
// callers reject null first.
std::ptrdiff_t CoreHelperState::FeatureIndex(LPCSTR feature) const {
  const auto found = std::find_if(feature_keywords_.begin(), feature_keywords_.end(),
                                  [&](LPCSTR keyword) { return std::strcmp(keyword, feature) == 0; });
  return found == feature_keywords_.end() ? -1 : found - feature_keywords_.begin();
}

HRESULT CoreHelperState::GetOption(const DEVMODEW* devmode, DWORD devmode_size, LPCSTR feature, LPCSTR* option) const {
  if (!feature || !option) return E_INVALIDARG;
  const std::ptrdiff_t index = FeatureIndex(feature);
  if (index < 0) return E_INVALIDARG;
  const std::vector<LPCSTR>& options = option_keywords_[index];
  // The helper's own choice stands when there is no DEVMODE or the helper keeps no options in one,
  // as with the PostScript helper.
  std::size_t kept = current_options_[index];
  if (devmode && keeps_devmode_options_)
    CoreDevmode::ReadKeptOption(devmode, devmode_size, static_cast<std::size_t>(index), feature, options, kept);
  *option = options[kept];
  return S_OK;
}

HRESULT CoreHelperState::SetOptions(DEVMODEW* devmode, DWORD devmode_size, const PRINT_FEATURE_OPTION* pairs,
                                    DWORD pair_count, DWORD* pairs_written, DWORD* result) {
  if (!pairs || pair_count == 0) return E_INVALIDARG;
  if (!pairs_written || !result) return E_POINTER;
  // All pairs are resolved to indices before anything changes, so a bad third pair leaves the
  // first two unapplied.
  std::vector<std::pair<std::size_t, std::size_t>> changes;  // feature, option
  for (DWORD i = 0; i < pair_count; ++i) {
    if (!pairs[i].pszFeature || !pairs[i].pszOption) return E_INVALIDARG;
    const std::ptrdiff_t feature = FeatureIndex(pairs[i].pszFeature);
    if (feature < 0) return E_INVALIDARG;
    const std::vector<LPCSTR>& options = option_keywords_[feature];
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&](LPCSTR keyword) { return std::strcmp(keyword, pairs[i].pszOption) == 0; });
    if (option == options.end()) return E_INVALIDARG;
    changes.emplace_back(feature, option - options.begin());
  }
  // Applied in the caller's order: if a feature appears twice, its last option wins. The helper's
  // own state changes even without a DEVMODE.
  for (const auto& [feature, option] : changes) {
    current_options_[feature] = option;
    if (devmode && keeps_devmode_options_)
      CoreDevmode::WriteKeptOption(devmode, devmode_size, feature, feature_keywords_[feature],
                                   option_keywords_[feature], option);
  }
  *pairs_written = pair_count;
  *result = SETOPTIONS_RESULT_NO_CONFLICT;
  return S_OK;
}

// Hands out the helper's own array, not a copy, so the caller must not free it. With no features
// the pointer is null and the count 0.
HRESULT CoreHelperState::EnumFeatures(LPCSTR** features, DWORD* count) {
  if (!features || !count) return E_INVALIDARG;
  *features = feature_keywords_.empty() ? nullptr : feature_keywords_.data();
  *count = static_cast<DWORD>(feature_keywords_.size());
  return S_OK;
}

HRESULT CoreHelperState::EnumOptions(LPCSTR feature, LPCSTR** options, DWORD* count) {
  if (!feature || !options || !count) return E_INVALIDARG;
  const std::ptrdiff_t index = FeatureIndex(feature);
  if (index < 0) return E_INVALIDARG;
  *options = option_keywords_[index].data();
  *count = static_cast<DWORD>(option_keywords_[index].size());
  return S_OK;
}

// A face without a substitution is not an error: the result is S_OK with a null device font.
HRESULT CoreHelperState::GetFontSubstitution(LPCWSTR truetype_font, LPCWSTR* device_font) const {
  if (!truetype_font || !device_font) return E_INVALIDARG;
  const auto found = font_substitutions_.find(truetype_font);
  *device_font = found == font_substitutions_.end() ? nullptr : found->second;
  return S_OK;
}

HRESULT CoreHelperState::SetFontSubstitution(LPCWSTR truetype_font, LPCWSTR device_font) {
  if (!truetype_font || !*truetype_font) return E_INVALIDARG;
  // A null or empty device font removes the substitution; removing one that does not exist also
  // succeeds.
  if (!device_font || !*device_font) {
    font_substitutions_.erase(truetype_font);
    return S_OK;
  }
  font_substitutions_[truetype_font] = KeepFontName(device_font);
  return S_OK;
}

// Returns a lasting pointer for a name, reusing an equal one so that repeated settings do not grow
// the list. Names stay after their substitution is replaced or erased, because callers may still
// hold the pointer. The container must not move its elements as it grows: a short string can keep
// its characters inside the string object.
LPCWSTR CoreHelperState::KeepFontName(std::u16string name) {
  const auto kept = std::find(kept_font_names_.begin(), kept_font_names_.end(), name);
  if (kept != kept_font_names_.end()) return kept->c_str();
  return kept_font_names_.emplace_back(std::move(name)).c_str();
}

HRESULT CoreHelperState::GetGlobalAttribute(LPCSTR attribute, DWORD* type, BYTE* data, DWORD size,
                                            DWORD* needed) const {
  return CopyAttribute(description_.globals, attribute, type, data, size, needed);
}

HRESULT CoreHelperState::GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, BYTE* data, DWORD size,
                                             DWORD* needed) const {
  const CoreFeature* found = feature ? description_.FindFeature(feature) : nullptr;
  if (!found) return E_INVALIDARG;
  return CopyAttribute(found->attributes, attribute, type, data, size, needed);
}

// A null or unknown feature, option or attribute gives E_INVALIDARG, so E_OUTOFMEMORY is left to
// mean that the attribute exists but its data was not copied.
HRESULT CoreHelperState::GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, BYTE* data,
                                            DWORD size, DWORD* needed) const {
  const CoreFeature* found_feature = feature ? description_.FindFeature(feature) : nullptr;
  const CoreOption* found = found_feature && option ? found_feature->FindOption(option) : nullptr;
  if (!found) return E_INVALIDARG;
  return CopyAttribute(found->attributes, attribute, type, data, size, needed);
}

}  // namespace qvhost
