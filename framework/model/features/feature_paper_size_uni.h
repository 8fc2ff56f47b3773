// "PaperSize" under the Unidrv core driver: the description gives each
// size's dimensions and printable area in master units, a custom size is a
// user-defined paper of the public DEVMODE, and the margins settings may
// widen or narrow the printable area.
#pragma once

#include <string>

#include "framework/model/features/feature_paper_size.h"

namespace Qvpf {

class CFeature_PaperSize_Uni : public CFeature_PaperSize {
 public:
  CFeature_PaperSize_Uni(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                         const DDNodeRef* node);
  ~CFeature_PaperSize_Uni() override = default;

  // The two numbers of a "PAIR(x,y)"-shaped text; false when it has no such
  // pair.
  static bool ParsePair(const std::string& text, LONG& x, LONG& y);

 protected:
  // A user-defined paper of the public DEVMODE.
  HRESULT SetCustomSize(DEVMODEW* devmode, DWORD devmodeSize, LONG width, LONG length, DWORD* result) override;
  // "*PageDimensions:" in master units.
  HRESULT GetCorePaperDimension(LPCSTR option, LONG& width, LONG& length) override;
  // "*rcRegisterNameID:".
  bool GetRegisteredFormName(LPCSTR option, std::u16string& name) override;
  // The stored option, and "SpecifySize" for a DEVMODE of a user-defined paper.
  HRESULT GetStoredOption(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) override;
  // From the custom printable origin, centred when wider than the printer
  // can print; false when the description lacks one of its values.
  bool LoadCustomArea() override;
  bool AdjustUserFormArea(PaperFormInfo& form) override;
  // "*PrintableOrigin:" and "*PrintableArea:".
  bool AdjustDescriptionFormArea(PaperFormInfo& form) override;
  // The whole paper when "Margins" is "None".
  bool ApplyNoMargins(PaperFormInfo& form) override;
  // The margins of the paper's margins entry when "SpecifyMargins" is "On".
  bool ApplySpecifiedMargins(PaperFormInfo& form) override;
  DWORD GetCustomPaperNumber() override { return GetUserPaperNumber(); }

  virtual DWORD GetCustomOriginX();
  virtual DWORD GetCustomOriginY();
  virtual DWORD GetMaxPrintableWidth();
  // An attribute of the option "SpecifySize" converted from master units;
  // 0 when missing.
  virtual DWORD GetSpecifySizeValue(LPCSTR attribute);
  // "MarginsEntry<n>" whose paper is the form's when "SpecifyMarginsPaperSize"
  // is "On"; else "Margins".
  virtual std::string GetMarginsEntryName(const PaperFormInfo& form);

 private:
  DWORD GetMasterUnits();
  LONG FromMasterUnits(LONG value);
  bool ReadSpecifySizeValue(LPCSTR attribute, DWORD& value);
  // The pair of a "PaperSize" option attribute, converted.
  bool ReadOptionPair(const std::string& option, LPCSTR attribute, LONG& x, LONG& y);
  void CentreUserFormArea(LONG width, LONG length, DWORD originX, DWORD originY, DWORD maxWidth,
                          std::array<LONG, 4>& area);

  DWORD m_masterUnits = 0;
};

}  // namespace Qvpf
