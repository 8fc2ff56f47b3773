// The tray list: each input bin with the paper loaded in it, in columns of
// size and feed direction (as text and as a small picture), type and
// colour, read from the tray settings the device reports ("PaperSize_Tray"
// and the others, followed by the tray's number). "ValidTray" holds the
// device's trays in order; with "pfsst_UseComboBoxExtension" "On" the
// columns are as wide as their texts and the open list widens to hold
// them, else they sit at fixed dialog-unit places.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/combo_box.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {

// The texts of one tray's row.
class CTrayInfo {
 public:
  virtual ~CTrayInfo() = default;

  std::u16string paperType;
  std::u16string paperSize;  // with the feed direction
  std::u16string paperColor;
};

class CDspInfo;

// The tray number of the input bin at `index` before the device's own
// numbering: its place in `validTrays` from 1, the trays from the visible
// "Bypass" on one further up (the bypass holds the number after the trays
// shown before it; without one every tray moves up). -1 for an option that
// is not in `validTrays`.
int TrayNumberOfOption(const CDspInfo& bins, const std::vector<std::string>& validTrays, int index);

// "ValidTray" as its keywords: each one up to its "#"; a last keyword
// without its "#" is dropped.
std::vector<std::string> SplitValidTrays(std::string value);

class CComboBox_InputBinAndPaperInfo : public CComboBox {
 public:
  // `autoInfo`: the "Auto" row shows the current paper type and colour.
  CComboBox_InputBinAndPaperInfo(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, BYTE autoInfo);

  // Rebuilds "ValidTray" from the device's tray order less the hidden
  // trays, then reads it back.
  bool Init(CToolTip* toolTip) override;
  void SetToolTip(CToolTip* toolTip) override;
  LRESULT Refresh(CMsgInfo* message) override;
  void Update(BYTE flags, bool valueChanged) override;
  void SetDroppedWidth(int widest) override;
  void DrawItemImage(DRAWITEMSTRUCT* item) override;
  void DrawItemText(DRAWITEMSTRUCT* item) override;
  std::u16string GetToolTipText() override;

  // The tray number of the option at a list position, through the
  // device's numbering; -1 for an option that is no tray of "ValidTray".
  int TrayIndexOfListPosition(int position) const;
  const std::vector<std::string>& GetValidTrays() const { return m_validTrays; }
  const CTrayInfo* FindTrayInfo(const std::string& option) const;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  struct ColumnEdges {
    int sizeLeft, sizeRight, typeLeft, typeRight, colorLeft, colorRight;
  };

  void RebuildValidTrays();
  void BuildTrayInfoList();
  void FillTrayTexts(const std::string& option, int position, CTrayInfo& tray);
  std::u16string TraySizeText(const std::string& tray);
  std::u16string TrayTypeText(const std::string& tray);
  std::u16string CurrentPaperTypeText();
  std::u16string BypassPaperTypeText();
  std::u16string CurrentOptionName(const std::string& keyword);
  // The display name of the keyword's option, or "OHPPaperTypeDisplayName"
  // for an OHP type.
  std::u16string PaperTypeName(const std::string& keyword);
  bool IsOhpType(const std::string& value);
  int DialogUnitsX(int units) const;
  int IconColumnWidth(HDC dc) const;
  ColumnEdges Edges(const DRAWITEMSTRUCT& item);

  std::vector<std::string> m_validTrays;
  BYTE m_autoInfo;
  std::map<std::string, std::unique_ptr<CTrayInfo>> m_trayInfo;
  int m_nameWidth = 0;
  int m_typeWidth = 0;
  int m_sizeWidth = 0;
  int m_colorWidth = 0;
  int m_totalWidth = 0;
  CToolTip m_toolTip;
};

}  // namespace Qvpf
