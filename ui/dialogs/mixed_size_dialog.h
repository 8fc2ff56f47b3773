// Mixed-size printing: the dialog that switches it on and says how the
// pages of the partner size are turned, with the partner's name, a text
// that explains the choice and a preview of both sizes.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ui/controls/bitmap_ctrl.h"
#include "ui/controls/static_text.h"
#include "ui/host/dsp_base.h"

namespace Qvpf {

class CDataMgr;

inline constexpr char kSmallPaperMacro[] = "@CM_PaperSize_Small";
inline constexpr char kBigPaperMacro[] = "@CM_PaperSize_Big";

// The paper is one of the options the macro gives "PaperSize" (exactly).
bool IsPaperSizeInMacro(CDataMgr& dataMgr, const std::string& paper, const char* macro);
// The same for the current "PaperSize"; false when it cannot be read.
bool IsCurrentPaperSizeInMacro(CDataMgr& dataMgr, const char* macro);

// "DLG_D010_MixedSizeSettings" and its second pattern: "IsOpenMixSizeDialog"
// is "True" (through the constraint rules) from the initialisation until OK
// or Cancel.
class CDlgMixedSizeSettings : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;

  LRESULT OnInitDialog(CMsgInfo& message) override;
  void OnOK() override;
  void OnCancel() override;

  static std::unique_ptr<CDspBasic> Make(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                         const std::string& name);
};

// The display name of the partner of the current paper; empty without one.
class CStaticText_MixPageSize : public CStaticText {
 public:
  using CStaticText::CStaticText;

  LRESULT Refresh(CMsgInfo* message) override;
  int GetTitleId() const override { return CCtrlBase::GetTitleId(); }
  void ApplyTitleFont() override { CCtrlBase::ApplyTitleFont(); }
  HWND GetTextWindow() const override { return GetTitleHwnd(); }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// Text A ("MixSizeInfo_A") or B ("MixSizeInfo_B"): B where the pages of the
// other size are turned against their layout.
class CStaticText_MixPageInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;

  LRESULT Refresh(CMsgInfo* message) override;

  virtual bool IsSmallPaperSize(const std::string& paper);
  virtual bool IsBigPaperSize(const std::string& paper);
  virtual bool IsFixedRotation(const std::string& rotation);
  virtual bool ShowInfoText(const std::u16string& text);
  virtual bool ShowSmallPaperInfo(const std::string& rotation);
  virtual bool ShowBigPaperInfo(const std::string& rotation);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::u16string InfoText(const char* feature);
  // B exactly when a fixed rotation and the orientations' pairing differ.
  bool ShowPaperInfo(const std::string& rotation, bool orientationsPair);
};

// The first pattern's preview: the picture of the key the settings make,
// while the dialog's mixed-size box is checked.
class CBitmapCtrl_MixBitmap : public CBitmapCtrl {
 public:
  CBitmapCtrl_MixBitmap(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);

  bool NeedsRepaint(BYTE /*flags*/, bool /*valueChanged*/) override { return true; }
  DWORD SelectBitmap() override;
  // The item keeps its layout's size.
  void MoveToRect(const RECT& /*rect*/) override {}

  virtual DWORD LookUpMixBitmap();
  virtual void LoadBitmapTable();

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  DWORD DisabledPicture();

  std::map<uint32_t, uint32_t> m_keyTable;
};

// The second pattern's preview, by the code of the settings.
class CBitmapCtrl_MixBitmap_Second : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;

  bool NeedsRepaint(BYTE /*flags*/, bool /*valueChanged*/) override { return true; }
  DWORD SelectBitmap() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  // False when a setting cannot be read or the paper is in neither class.
  bool ComputeSecondPatternCode(uint32_t& code);
};

}  // namespace Qvpf
