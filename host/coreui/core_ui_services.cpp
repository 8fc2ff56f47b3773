// The core driver's services to its UI plug-in (IPrintCoreUI2) while one of its
// sheets is open.
#include "host/coreui/core_ui_services.h"

#include <cstring>
#include <string>
#include <vector>

#include "framework/base/com_ref.h"

namespace qvhost {

namespace {

// Writes the items as a multi-string: each with its zero byte, then one
// more. E_OUTOFMEMORY with `needed` set when `output` has too little room.
HRESULT WriteMultiString(const std::vector<std::string>& items, PSTR output, DWORD size, PDWORD needed) {
  // The size is reported on success and on a short buffer alike, so a caller must give somewhere
  // to put it; without it nothing is built.
  if (!needed) return E_INVALIDARG;
  std::string bytes;
  // Each item carries its own zero byte and the closing one follows the loop: "PageSize" and "A4"
  // make 9 + 3 + 1 = 13 bytes. An empty list still makes one byte, so a call without a buffer then
  // reports a size of 1.
  for (const std::string& item : items) bytes.append(item).push_back('\0');
  bytes.push_back('\0');
  *needed = static_cast<DWORD>(bytes.size());
  // All or nothing: a short buffer is left untouched, not filled part way. A null buffer takes the
  // same path, which lets a caller ask for the size first and call again with room for it.
  if (!output || size < bytes.size()) return E_OUTOFMEMORY;
  std::memcpy(output, bytes.data(), bytes.size());
  return S_OK;
}

// The strings of a multi-string of `size` bytes, up to its empty string or
// its end; false when a string runs past the end.
bool ReadMultiString(PCSTR data, DWORD size, std::vector<std::string>& items) {
  if (!data) return false;
  // `at` stays on the start of a string and the search covers only the bytes left, so nothing
  // beyond `size` is read. For the five bytes "A\0B\0\0" it goes 0, 2, 4, and the empty string at
  // 4 ends the list. With size 4 the loop ends instead, also true; with size 3 "B" has no zero
  // byte and the answer is false.
  for (DWORD at = 0; at < size;) {
    const void* zero = std::memchr(data + at, '\0', size - at);
    if (!zero) return false;
    const DWORD length = static_cast<DWORD>(static_cast<PCSTR>(zero) - (data + at));
    if (length == 0) return true;
    items.emplace_back(data + at, length);
    at += length + 1;
  }
  return true;
}

// Copies the keywords out of the helper's array, so the list does not depend on that array during
// further helper calls. Null entries are dropped, so the result can be shorter than `count`.
std::vector<std::string> Keywords(LPCSTR* keywords, DWORD count) {
  std::vector<std::string> items;
  for (DWORD i = 0; i < count; ++i)
    if (keywords[i]) items.emplace_back(keywords[i]);
  return items;
}

}  // namespace

CoreUiServices* CoreUiServices::Create(IPrintCoreHelper* helper, POEMUIOBJ uiobj) {
  return new CoreUiServices(helper, uiobj);
}

// The AddRef in the body is the reference helper_ holds for the life of the services, so the
// helper must not be null. The UI object is kept only for Serves to compare.
CoreUiServices::CoreUiServices(IPrintCoreHelper* helper, POEMUIOBJ uiobj) : helper_(helper), uiobj_(uiobj) {
  helper_->AddRef();
}

CoreUiServices::~CoreUiServices() = default;

IPrintCoreHelperPS* CoreUiServices::PostScript() const {
  // Borrowed: the services hold the helper already.
  return Qvpf::QueryAs<IPrintCoreHelperPS>(helper_.get(), IID_IPrintCoreHelperPS).get();
}

HRESULT CoreUiServices::GetOptions(POEMUIOBJ uiobj, DWORD, PCSTR features_requested, DWORD requested_size, PSTR output,
                                   DWORD size, PDWORD needed) {
  if (!Serves(uiobj)) return E_INVALIDARG;
  std::vector<std::string> features;
  // A null list and an empty one differ: null asks for every feature the helper enumerates, while
  // a list that starts with a zero byte names none and gives back just the closing byte.
  if (features_requested) {
    if (!ReadMultiString(features_requested, requested_size, features)) return E_INVALIDARG;
  } else {
    LPCSTR* all = nullptr;
    DWORD count = 0;
    if (const HRESULT result = helper_->EnumFeatures(&all, &count); FAILED(result)) return result;
    features = Keywords(all, count);
  }
  // A feature the core does not know is left out, as the core does.
  std::vector<std::string> pairs;
  for (const std::string& feature : features) {
    LPCSTR option = nullptr;
    // A success without an option is skipped too, since a string cannot be built from null.
    // Skipping before either push keeps the output in whole pairs.
    if (FAILED(helper_->GetOption(nullptr, 0, feature.c_str(), &option)) || !option) continue;
    pairs.push_back(feature);
    pairs.emplace_back(option);
  }
  return WriteMultiString(pairs, output, size, needed);
}

HRESULT CoreUiServices::SetOptions(POEMUIOBJ uiobj, DWORD, PCSTR options, DWORD size, PDWORD result) {
  std::vector<std::string> items;
  // The strings are read as feature, option, feature, option, so an odd count would leave a
  // feature without its option. That and an empty list are refused before the helper is called.
  if (!Serves(uiobj) || !ReadMultiString(options, size, items) || items.empty() || items.size() % 2 != 0)
    return E_INVALIDARG;
  std::vector<PRINT_FEATURE_OPTION> pairs;
  // The pairs only point into `items`, which must stay alive and unchanged until the helper call
  // returns.
  for (size_t i = 0; i < items.size(); i += 2) pairs.push_back({items[i].c_str(), items[i + 1].c_str()});
  DWORD written = 0, conflicts = SETOPTIONS_RESULT_NO_CONFLICT;
  // With a null DEVMODE the helper works on its current settings, and TRUE asks it to resolve
  // conflicts the new options cause.
  const HRESULT answer =
      helper_->SetOptions(nullptr, 0, TRUE, pairs.data(), static_cast<DWORD>(pairs.size()), &written, &conflicts);
  // Passed on even when the helper fails, starting from "no conflict" if the helper wrote nothing.
  // The refusals above leave `result` untouched.
  if (result) *result = conflicts;
  return answer;
}

HRESULT CoreUiServices::EnumConstrainedOptions(POEMUIOBJ uiobj, DWORD, PCSTR feature, PSTR output, DWORD size,
                                               PDWORD needed) {
  if (!Serves(uiobj) || !feature) return E_INVALIDARG;
  LPCSTR* options = nullptr;
  DWORD count = 0;
  if (const HRESULT result = helper_->EnumConstrainedOptions(nullptr, 0, feature, &options, &count); FAILED(result))
    return result;
  return WriteMultiString(Keywords(options, count), output, size, needed);
}

HRESULT CoreUiServices::WhyConstrained(POEMUIOBJ uiobj, DWORD, PCSTR feature, PCSTR option, PSTR output, DWORD size,
                                       PDWORD needed) {
  if (!Serves(uiobj) || !feature || !option) return E_INVALIDARG;
  const PRINT_FEATURE_OPTION* constraints = nullptr;
  DWORD count = 0;
  if (const HRESULT result = helper_->WhyConstrained(nullptr, 0, feature, option, &constraints, &count); FAILED(result))
    return result;
  std::vector<std::string> pairs;
  for (DWORD i = 0; i < count; ++i) {
    // A constraint missing either half is dropped whole, so a reader can take the output two
    // strings at a time.
    if (!constraints[i].pszFeature || !constraints[i].pszOption) continue;
    pairs.emplace_back(constraints[i].pszFeature);
    pairs.emplace_back(constraints[i].pszOption);
  }
  return WriteMultiString(pairs, output, size, needed);
}

HRESULT CoreUiServices::GetGlobalAttribute(POEMUIOBJ uiobj, DWORD, PCSTR attribute, PDWORD type, PBYTE data, DWORD size,
                                           PDWORD needed) {
  if (!Serves(uiobj)) return E_INVALIDARG;
  IPrintCoreHelperPS* postscript = PostScript();
  // The helper does its own sizing here: buffer, size and `needed` go straight to it, not through
  // WriteMultiString.
  return postscript ? postscript->GetGlobalAttribute(attribute, type, data, size, needed) : E_NOTIMPL;
}

HRESULT CoreUiServices::GetFeatureAttribute(POEMUIOBJ uiobj, DWORD, PCSTR feature, PCSTR attribute, PDWORD type,
                                            PBYTE data, DWORD size, PDWORD needed) {
  if (!Serves(uiobj)) return E_INVALIDARG;
  IPrintCoreHelperPS* postscript = PostScript();
  return postscript ? postscript->GetFeatureAttribute(feature, attribute, type, data, size, needed) : E_NOTIMPL;
}

HRESULT CoreUiServices::GetOptionAttribute(POEMUIOBJ uiobj, DWORD, PCSTR feature, PCSTR option, PCSTR attribute,
                                           PDWORD type, PBYTE data, DWORD size, PDWORD needed) {
  if (!Serves(uiobj)) return E_INVALIDARG;
  IPrintCoreHelperPS* postscript = PostScript();
  return postscript ? postscript->GetOptionAttribute(feature, option, attribute, type, data, size, needed) : E_NOTIMPL;
}

HRESULT CoreUiServices::EnumFeatures(POEMUIOBJ uiobj, DWORD, PSTR output, DWORD size, PDWORD needed) {
  if (!Serves(uiobj)) return E_INVALIDARG;
  LPCSTR* features = nullptr;
  DWORD count = 0;
  if (const HRESULT result = helper_->EnumFeatures(&features, &count); FAILED(result)) return result;
  // The list is enumerated afresh on each call, so a size asked for earlier holds only while the
  // list stays the same.
  return WriteMultiString(Keywords(features, count), output, size, needed);
}

HRESULT CoreUiServices::EnumOptions(POEMUIOBJ uiobj, DWORD, PCSTR feature, PSTR output, DWORD size, PDWORD needed) {
  if (!Serves(uiobj) || !feature) return E_INVALIDARG;
  LPCSTR* options = nullptr;
  DWORD count = 0;
  if (const HRESULT result = helper_->EnumOptions(feature, &options, &count); FAILED(result)) return result;
  return WriteMultiString(Keywords(options, count), output, size, needed);
}

}  // namespace qvhost
