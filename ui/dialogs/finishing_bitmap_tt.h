// The tips over the finishing illustration's icon column: six rectangle
// tools of the page's tool tip, one per icon cell, each listing the
// settings its icon stands for, one line per setting ("name: value"). A
// cell without text has an empty rectangle, so its tip never shows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDataMgr;
class CFinishingBitmap;
class CToolTip;

inline constexpr UINT_PTR kFinishingFirstToolId = 23300;
inline constexpr int kFinishingToolCount = 6;
// Characters of a region's text, the terminator included.
inline constexpr size_t kFinishingTipLength = 256;

struct FinishingTipRegion {
  uint32_t hasText = 0;
  char16_t text[kFinishingTipLength] = {};
};

class CFinishingBitmapTT {
 public:
  CFinishingBitmapTT(CToolTip* toolTip, CDataMgr* dataMgr, CFinishingBitmap* owner);
  virtual ~CFinishingBitmapTT();
  CFinishingBitmapTT(const CFinishingBitmapTT&) = delete;
  CFinishingBitmapTT& operator=(const CFinishingBitmapTT&) = delete;

  // The six tools, each with an empty rectangle and its region's text.
  bool RegisterTools();
  // Rebuilds the texts, then moves each tool onto its icon cell or empties
  // it; false without a dialog, a text area or the texts.
  bool UpdateTools(HWND dialog, int itemId);
  bool BuildTexts();
  // Feature name, separator, option name; false when a name cannot be read.
  bool AppendSettingLine(const std::string& feature, const std::string& option, std::u16string& text);
  bool AppendResourceString(UINT id, std::u16string& text);
  // Normalised, without access-key marks, cut to what a region holds.
  void AppendTipText(const std::u16string& piece, std::u16string& text);
  static void AppendBounded(const std::u16string& piece, std::u16string& text);

  const FinishingTipRegion* GetRegion(int index) const;

 private:
  using RegionBuilder = bool (CFinishingBitmapTT::*)(std::u16string& text, bool& produced);
  bool BuildOrientation(std::u16string& text, bool& produced);
  bool BuildCollate(std::u16string& text, bool& produced);
  bool BuildInserts(std::u16string& text, bool& produced);
  bool BuildOverlays(std::u16string& text, bool& produced);
  bool BuildFinishing(std::u16string& text, bool& produced);
  bool BuildFolding(std::u16string& text, bool& produced);
  // A line of the current option's display name, after the line separator
  // when one came before.
  bool AddLine(const std::string& feature, std::u16string& text, bool& produced);
  void StartLine(std::u16string& text, bool& produced);
  bool Is(const char* feature, const char* option);
  // The setting reads an option other than `option`.
  bool IsSetOtherThan(const char* feature, const char* option);

  CToolTip* m_toolTip;
  CDataMgr* m_dataMgr;
  CFinishingBitmap* m_owner;
  std::unique_ptr<std::array<FinishingTipRegion, kFinishingToolCount>> m_regions;
};

}  // namespace Qvpf
