// The core driver's side of the DEVMODE: the whole DEVMODE it hands to the
// applications (public part, the core's own private part, the plug-in's part
// behind it) and the DevMode requests it makes of its plug-in around that,
// in the order the core makes them: the plug-in's size, its default, the
// conversion of an application's DEVMODE into the current layout, and the
// merge of an application's settings into the job's DEVMODE.
//
// An application's DEVMODE is untrusted: the core reads it only within the
// bytes given and the sizes it states, and refuses one whose public part is
// too short to name its own size.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include <win/prcomoem.h>
#include <win/windows.h>

namespace qvhost {

// The plug-in's entry for DevMode requests (IOemUI::DevMode or the render
// plug-in's own): the mode (OEMDM_SIZE ...) and the request block.
using PluginDevmodeEntry = std::function<HRESULT(DWORD mode, OEMDMPARAM* param)>;

class CoreDevmode {
 public:
  // The core's own private part: Unidrv keeps its length at byte 8, the
  // PostScript core at byte 114.
  static constexpr WORD kUnidrvPartSize = 32;
  static constexpr WORD kPostScriptPartSize = 120;
  // Where the plug-in's part starts behind the Unidrv core's.
  static constexpr size_t kUnidrvPluginPartOffset = sizeof(DEVMODEW) + kUnidrvPartSize;

  // coreKind is 0 (Unidrv) or 1 (PostScript); the core records it for the
  // plug-in as PublishDriverInterface does. The printer is borrowed.
  CoreDevmode(HANDLE printer, DWORD coreKind, PluginDevmodeEntry plugin);

  DWORD core_kind() const { return core_kind_; }
  WORD core_part_size() const { return core_part_size_; }

  // OEMDM_SIZE: the plug-in's part size.
  HRESULT QueryPluginSize(DWORD& size);
  // The core's default DEVMODE with the plug-in's default part (OEMDM_DEFAULT).
  HRESULT MakeDefault(std::vector<BYTE>& devmode);
  // An application's DEVMODE (bytes as given) in the current layout: the
  // default with the public fields the input holds and its core part when it
  // is the core's; then OEMDM_CONVERT of the input's plug-in part, when the
  // input has room for one, over the plug-in's default.
  HRESULT Convert(const BYTE* input, size_t inputBytes, std::vector<BYTE>& devmode);
  // The application's DEVMODE converted, its flagged public fields copied
  // into the job's DEVMODE, then OEMDM_MERGE of the plug-in parts.
  HRESULT Merge(const BYTE* input, size_t inputBytes, std::vector<BYTE>& job);

  // The plug-in's part inside a DEVMODE of this core.
  BYTE* PluginPart(std::vector<BYTE>& devmode) const;
  // A DEVMODE of the default layout around a zeroed plug-in part of `size`
  // bytes.
  std::vector<BYTE> DefaultLayout(DWORD size) const;

  // The Unidrv core keeps the current option of each of its features in its
  // own part, so that a DEVMODE kept between processes brings the helper's
  // options back: one byte a feature after the part's length, the option's
  // index plus one (0: none kept). Keep writes the helper's options into the
  // DEVMODE, Take sets the helper to those the DEVMODE keeps; a DEVMODE
  // without the core's part, or a kept index the helper does not know, is
  // left alone.
  void KeepCoreOptions(IPrintCoreHelperUni& helper, std::vector<BYTE>& devmode) const;
  void TakeCoreOptions(IPrintCoreHelperUni& helper, const std::vector<BYTE>& devmode) const;

  // The Unidrv core's features that public fields stand for (orientation,
  // paper size, paper source, duplex, colour, resolution) are kept in step
  // with those fields. Publish writes the helper's options into the fields
  // and flags them; Take sets the helper to the fields that dmFields flags.
  // A value the core has no option for leaves its feature as it is, and
  // Publish leaves such a value in its field.
  static void PublishCoreOptions(IPrintCoreHelperUni& helper, DEVMODEW& devmode);
  static void TakePublicFields(IPrintCoreHelperUni& helper, const DEVMODEW& devmode);
  // The option a Unidrv DEVMODE of `size` bytes keeps for the feature at
  // `feature_index` of the core's table (its keyword and options given): the
  // one its flagged public field stands for, else its option byte; false
  // when it keeps none or is no DEVMODE of the core's layout.
  static bool ReadKeptOption(const DEVMODEW* devmode, DWORD size, size_t feature_index, LPCSTR feature,
                             std::span<const LPCSTR> options, size_t& option);
  // Writes the option into the DEVMODE's option byte and, for a feature a
  // public field stands for, into that field unless the field is flagged
  // (an application's request, which wins); false when the DEVMODE is not of
  // the core's layout.
  static bool WriteKeptOption(DEVMODEW* devmode, DWORD size, size_t feature_index, LPCSTR feature,
                              std::span<const LPCSTR> options, size_t option);
  // The fields the plug-in wrote itself between `before` and `after` (a
  // custom size sets the paper size to DMPAPER_USER) are taken as the core
  // takes an application's: the helper follows them.
  static void TakeChangedPublicFields(IPrintCoreHelperUni& helper, const DEVMODEW& before, const DEVMODEW& after);
  // The helper of a new job takes the job DEVMODE's settings: the options
  // its core part keeps, then the public fields it flags, which win; the
  // DEVMODE then holds the options as they came out, in both parts.
  void TakeJobSettings(IPrintCoreHelperUni& helper, std::vector<BYTE>& job) const;

 private:
  HRESULT Call(DWORD mode, OEMDMPARAM& param);
  // Where the option bytes of the core's part are in the DEVMODE and how
  // many there are; 0 when it holds no such part.
  size_t CoreOptionSlots(const std::vector<BYTE>& devmode) const;

  HANDLE printer_;
  DWORD core_kind_;
  WORD core_part_size_;
  WORD length_offset_;
  PluginDevmodeEntry plugin_;
};

}  // namespace qvhost
