// The feature "PaperSize": its options join the description's paper sizes
// that the spooler's forms database knows, the custom size ("SpecifySize")
// and the user-defined forms (local forms "QVL_<n>", common forms "QVC_<n>"
// and, in DEVMODE emulation, every other form of the database). It keeps a
// paper form record per option, answers each option's geometry as option
// attributes, finds the current option from the form chosen last or from the
// paper fields of a DEVMODE, and writes a change into the public DEVMODE by
// the kind of form chosen.
//
// What depends on the core driver (how a description size finds its
// database form, where imageable areas come from, how a custom size is set)
// is left to the PostScript and the Unidrv kinds. Sizes are thousandths of a
// millimetre; the DEVMODE and the custom-size features hold tenths.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <win/devmode_paper.h>
#include <win/winspool.h>

#include "framework/model/features/feature_paper_size_common.h"
#include "framework/model/forms/paper_form_info.h"

namespace Qvpf {

class IDeviceModelMgr;

// Bits of the option-list variant of "PaperSize" (0 means all of 0x1F).
constexpr DWORD kPaperListDescription = 0x01;   // the description's sizes
constexpr DWORD kPaperListCustom = 0x02;        // "SpecifySize"
constexpr DWORD kPaperListCommon = 0x04;        // the driver's common forms
constexpr DWORD kPaperListLocal = 0x08;         // the user's local forms
constexpr DWORD kPaperListOther = 0x10;         // other database forms, in DEVMODE emulation
constexpr DWORD kPaperListUnrestricted = 0x20;  // the sizes without "@CM_<keyword>"

// The custom size's limits, thousandths of a millimetre, inclusive.
struct CustomSizeLimits {
  LONG minWidth = 0;
  LONG maxWidth = 0;
  LONG minLength = 0;
  LONG maxLength = 0;

  bool Contains(LONG width, LONG length) const {
    return minWidth <= width && width <= maxWidth && minLength <= length && length <= maxLength;
  }
};

// "*MinValue:" and "*MaxValue:" of "CustomPageWidth" and "CustomPageLength";
// false when any of the four cannot be read.
bool GetCustomSizeLimits(IDeviceModelMgr* manager, CustomSizeLimits& limits);

// The options of "PaperSize" for a list variant, copied. Asks the paper-size
// feature itself for the variant when the manager holds one.
HRESULT GetPaperSizeOptions(CDeviceModelMgr* manager, DWORD variant, std::vector<std::string>& options);
// Keeps, in order, the options whose "PaperDimension" lies within the limits.
void KeepWithinCustomLimits(IDeviceModelMgr* manager, const CustomSizeLimits& limits,
                            std::vector<std::string>& options);
// An attribute of a "PaperSize" option as the features that borrow its
// options answer it: "DisplayName" is asked as "DisplayNameBase".
HRESULT GetPaperSizeOptionAttribute(IDeviceModelMgr* manager, LPCSTR option, LPCSTR name, DWORD* type,
                                    const void** value, DWORD* size);

class CFeature_PaperSize : public CFeature_PaperSize_Common {
 public:
  CFeature_PaperSize(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword, const DDNodeRef* node);
  ~CFeature_PaperSize() override = default;

  // The kinds of option the flags name (0: every kind), rebuilt at every call,
  // in the order: description sizes, the driver's common forms, local forms,
  // "SpecifySize", the other database forms. The texts stay valid while the
  // feature lives.
  HRESULT GetOptionList(LPCSTR** options, DWORD* count, DWORD flags) override;
  // The record's geometry and names ("PaperDimension", "ImageableArea",
  // "FormID", "FormType", "FormName", "DisplayName", "DisplayNameBase");
  // E_FAIL for an option without record. Other names as the description's.
  HRESULT GetOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value, DWORD* size) override;

  static LONG ToPoints(LONG value, LONG unitsPerMillimetre, bool round);
  static LONG FromPoints(LONG points, LONG unitsPerMillimetre, bool round);

 protected:
  HRESULT DoGetCurrentOption(LPCSTR* option) override;
  // By the settings kind: the stored option, or the record of the form
  // selected last or of the DEVMODE's paper fields.
  HRESULT DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) override;
  // Records the selected form, then writes by its kind: a description size
  // as the description's option, a common form as its paper number, a
  // local form as a user-defined paper, the custom size from the
  // custom-size features.
  HRESULT DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts, const PRINT_FEATURE_OPTION* pairs,
                         DWORD pairCount, DWORD* pairsWritten, DWORD* result) override;
  HRESULT DoSetCurrentOption(LPCSTR option, DWORD_PTR context) override;

  // What each core driver does its own way.
  virtual HRESULT SetCustomSize(DEVMODEW* devmode, DWORD devmodeSize, LONG width, LONG length, DWORD* result) = 0;
  virtual HRESULT GetCorePaperDimension(LPCSTR option, LONG& width, LONG& length) = 0;
  virtual bool GetRegisteredFormName(LPCSTR option, std::u16string& name) = 0;
  virtual bool LoadCustomArea() = 0;
  virtual DWORD GetCustomPaperNumber() = 0;

  // "*dmPaperSize:" of the option; 0 when missing.
  virtual DWORD GetDmPaperNumberOfOption(LPCSTR option);
  // The option's place among the `count` database forms; `count` when none.
  // By the option's paper number, else by its registered name among the
  // added forms and then the predefined ones. Never above `count`.
  virtual DWORD FindFormIndex(LPCSTR option, const FORM_INFO_1W* forms, DWORD count);
  virtual PaperFormInfo* FindSelectedForm(const DEVMODEW* devmode, DWORD devmodeSize);
  virtual std::u16string GetSelectedFormName(const DEVMODEW* devmode, DWORD devmodeSize);
  virtual bool IsSelectedFormLocal();
  virtual HRESULT GetStoredOption(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option);
  virtual void ExchangeVerticalEdges(std::array<LONG, 4>& area);
  virtual bool IsOversizedPaperHidden();
  // The public view's paper fields; 0 (E_FAIL) when it does not answer.
  virtual DWORD GetDmPaperSize(const DEVMODEW* devmode, DWORD devmodeSize);
  virtual HRESULT GetDmPaperLength(const DEVMODEW* devmode, DWORD devmodeSize, LONG& length);
  virtual HRESULT GetDmPaperWidth(const DEVMODEW* devmode, DWORD devmodeSize, LONG& width);
  virtual HRESULT GetDmFormName(std::u16string& name);
  virtual bool LoadCustomGeometry();
  virtual bool LoadCustomSize();
  // Each rewrites the record's imageable area; false when it could not.
  virtual bool AdjustUserFormArea(PaperFormInfo& form);
  virtual bool AdjustDescriptionFormArea(PaperFormInfo& form);
  virtual bool ApplyNoMargins(PaperFormInfo& form);
  virtual bool ApplySpecifiedMargins(PaperFormInfo& form);
  virtual bool GetDmPaperDimensions(LONG& width, LONG& length);
  virtual bool GetCustomPageSize(LONG& width, LONG& length);
  virtual HRESULT SetDmUserPaper(DEVMODEW* devmode, DWORD devmodeSize, LONG width, LONG length);
  virtual DWORD GetUserPaperNumber() { return DMPAPER_USER; }

  // Sets or clears bits of the DEVMODE's dmFields through the public view.
  HRESULT SetDmFieldBits(DEVMODEW* devmode, DWORD devmodeSize, DWORD bits, bool set);
  PaperFormInfo* FindRecordByOption(LPCSTR option);

  bool m_bSelectedByChange = false;
  LONG m_customWidth = 0;
  LONG m_customLength = 0;
  std::array<LONG, 4> m_customArea{};
  std::vector<PaperFormInfo> m_userForms;
  std::vector<PaperFormInfo> m_descriptionForms;

 private:
  void EnsureDescriptionForms();
  void AppendDescriptionForm(LPCSTR option, const FORM_INFO_1W* forms, DWORD count, DWORD index);
  void RefreshUserForms(bool forced);
  void AddDescriptionSizes(DWORD variant);
  void AddFormsOfType(const std::vector<PaperFormInfo>& forms, LONG formType, bool checked, bool others);
  std::vector<PaperFormInfo> OtherDatabaseForms();
  PaperFormInfo* FindFormForDevmode(const DEVMODEW* devmode, DWORD devmodeSize);
  bool FormMatchesDevmode(const DEVMODEW* devmode, DWORD devmodeSize, const PaperFormInfo& form);
  PaperFormInfo* FindRecordByFormName(const std::u16string& name, bool local);
  HRESULT SetFormSelection(const std::u16string& name, LONG formType);
  bool ReadCustomSizeSetting(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LONG& value);

  HRESULT ChangeToFixed(const PaperFormInfo& form, DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                        const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten, DWORD* result);
  HRESULT ChangeToCommon(const PaperFormInfo& form, DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                         const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten, DWORD* result);
  HRESULT ChangeToLocal(const PaperFormInfo& form, DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                        const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten, DWORD* result);
  HRESULT ChangeToCustom(const PaperFormInfo& form, DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                         const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten, DWORD* result);

  HRESULT AnswerDisplayName(PaperFormInfo& form, LPCSTR option, DWORD* type, const void** value, DWORD* size);
  HRESULT AnswerDisplayNameBase(PaperFormInfo& form, LPCSTR option, DWORD* type, const void** value, DWORD* size);
  HRESULT AnswerPaperDimension(PaperFormInfo& form, LPCSTR option, DWORD* type, const void** value, DWORD* size);
  HRESULT AnswerImageableArea(PaperFormInfo& form, LPCSTR option, DWORD* type, const void** value, DWORD* size);
  HRESULT AnswerFormId(PaperFormInfo& form, LPCSTR option, DWORD* type, const void** value, DWORD* size);
  HRESULT AnswerFormType(PaperFormInfo& form, LPCSTR option, DWORD* type, const void** value, DWORD* size);
  HRESULT AnswerFormName(PaperFormInfo& form, LPCSTR option, DWORD* type, const void** value, DWORD* size);

  std::array<LONG, 2> m_dimensionAnswer{};
};

}  // namespace Qvpf
