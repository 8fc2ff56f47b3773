// "OutputPaperSize": the paper the job is printed on when it differs from
// the document's. Its options are "SameAsPaperSize" and the papers of
// "PaperSize" that can be output; it remembers the form chosen last by a
// check value of its name, so that an option whose form changed meanwhile
// falls back to the factory default.
#pragma once

#include <array>
#include <string>

#include "framework/model/features/feature_paper_size_common.h"

namespace Qvpf {

class CFeature_OutputPaperSize : public CFeature_PaperSize_Common {
 public:
  CFeature_OutputPaperSize(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                           const DDNodeRef* node);
  ~CFeature_OutputPaperSize() override = default;

  // "SameAsPaperSize", the description's papers that can be output, then the
  // user-defined forms within the custom size's limits; rebuilt at every call.
  HRESULT GetOptionList(LPCSTR** options, DWORD* count, DWORD flags) override;
  // "SameAsPaperSize" answers for the current "PaperSize"; every other option
  // as "PaperSize" answers it.
  HRESULT GetOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value, DWORD* size) override;

 protected:
  // "DefaultOption" is "SameAsPaperSize" when "@CM_OutputPaperSize" allows it.
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;
  // Moves an inherited value in once; outside the user's sheets a local form
  // reads as "SpecifySize"; a form whose name changed is reset.
  HRESULT DoGetCurrentOption(LPCSTR* option) override;
  HRESULT DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts, const PRINT_FEATURE_OPTION* pairs,
                         DWORD pairCount, DWORD* pairsWritten, DWORD* result) override;
  HRESULT DoSetCurrentOption(LPCSTR option, DWORD_PTR context) override;

  virtual void MigrateInheritedValue();
  // True when the option's form no longer has the name checked when it was
  // chosen and the setting was reset.
  virtual bool CheckOutputForm(const std::string& option);
  virtual bool StoreOutputFormCheck(LPCSTR option);
  virtual void StoreLocalFormSize(LPCSTR option);

  std::u16string m_sameAsPaperSizeText;
  LONG m_localFormWidth = 0;
  LONG m_localFormLength = 0;

 private:
  // The check value of the option's "FormName"; false when it has none.
  bool FormCheckOf(LPCSTR option, WORD& check);
  void StoreChoice(LPCSTR option);
  bool IsStoredLocalForm();
  HRESULT AnswerSameAsPaperSize(LPCSTR name, DWORD* type, const void** value, DWORD* size);

  std::array<LONG, 2> m_localFormAnswer{};
};

}  // namespace Qvpf
