// What the core driver's helper objects answer from: the feature table of one
// core, the current option of each feature, the font substitutions and the
// arrays handed out, all owned here so that every pointer handed out stays
// valid until the helper is released. The helper's own options are the
// core's current settings, asked for without a DEVMODE. The Unidrv core
// keeps options in its DEVMODEs too: a DEVMODE of its layout handed to
// GetOption is read, one handed to SetOptions is written, and the helper's
// own options follow that change.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <win/excpt.h>
#include <win/prcomoem.h>

#include "host/coredriver/core_feature_table.h"

namespace qvhost {

class CoreHelperState {
 public:
  // `keepsDevmodeOptions`: the core keeps options in its DEVMODEs.
  CoreHelperState(const CoreDescription& description, bool keepsDevmodeOptions);
  CoreHelperState(const CoreHelperState&) = delete;
  CoreHelperState& operator=(const CoreHelperState&) = delete;

  // The next call of that method (its interface name) throws a
  // StructuredException with the code instead of answering.
  void SetThrowOnNextCall(std::string method, DWORD code);
  // Called first by every method; throws when the seam is armed for it.
  void Enter(std::string_view method);

  // E_INVALIDARG for a null argument or an unknown feature. The DEVMODE's
  // option where it keeps one, the helper's own otherwise.
  HRESULT GetOption(const DEVMODEW* devmode, DWORD devmode_size, LPCSTR feature, LPCSTR* option) const;
  // Sets every pair or, when one names an unknown feature or option, none
  // (E_INVALIDARG), in the DEVMODE where given and in the helper's own. The
  // table has no constraints, so nothing is in conflict.
  HRESULT SetOptions(DEVMODEW* devmode, DWORD devmode_size, const PRINT_FEATURE_OPTION* pairs, DWORD pair_count,
                     DWORD* pairs_written, DWORD* result);
  HRESULT EnumFeatures(LPCSTR** features, DWORD* count);
  HRESULT EnumOptions(LPCSTR feature, LPCSTR** options, DWORD* count);
  // S_OK with null when the face has no substitution.
  HRESULT GetFontSubstitution(LPCWSTR truetype_font, LPCWSTR* device_font) const;
  HRESULT SetFontSubstitution(LPCWSTR truetype_font, LPCWSTR device_font);

  // The attribute getters of the PostScript core: E_INVALIDARG for a null
  // name or output and for an unknown feature, option or attribute.
  HRESULT GetGlobalAttribute(LPCSTR attribute, DWORD* type, BYTE* data, DWORD size, DWORD* needed) const;
  HRESULT GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, BYTE* data, DWORD size,
                              DWORD* needed) const;
  HRESULT GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, BYTE* data, DWORD size,
                             DWORD* needed) const;

 private:
  // The index of a feature, or -1.
  std::ptrdiff_t FeatureIndex(LPCSTR feature) const;
  LPCWSTR KeepFontName(std::u16string name);

  const CoreDescription description_;
  const bool keeps_devmode_options_;
  std::vector<LPCSTR> feature_keywords_;
  std::vector<std::vector<LPCSTR>> option_keywords_;  // per feature
  std::vector<std::size_t> current_options_;          // per feature, an index into its options
  std::map<std::u16string, LPCWSTR> font_substitutions_;
  std::deque<std::u16string> kept_font_names_;  // a deque: the characters never move
  std::string throw_method_;
  DWORD throw_code_ = 0;
};

}  // namespace qvhost
