// "MarginsEntry1_PaperSize" ... "MarginsEntry6_PaperSize": the paper each of
// the six margins entries applies to. The options are those of "PaperSize"
// and "NotDefined"; the setting keeps a paper number: the "*DdmMap:" value
// of a description size, or a number made from a user form's name.
#pragma once

#include <string>
#include <vector>

#include "framework/model/features/feature_paper_size_common.h"

namespace Qvpf {

class CFeature_MarginsPaperSize : public CFeature_PaperSize_Common {
 public:
  CFeature_MarginsPaperSize(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                            const DDNodeRef* node);
  ~CFeature_MarginsPaperSize() override = default;

  // "NotDefined", the description's sizes, then the user-defined forms
  // within the custom size's limits; rebuilt at every call.
  HRESULT GetOptionList(LPCSTR** options, DWORD* count, DWORD flags) override;
  HRESULT GetOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value, DWORD* size) override;

  // The paper number kept for an option of "PaperSize"; 0 for "NotDefined"
  // and for a form whose display name cannot be read.
  virtual DWORD MarginsPaperNumber(const std::string& option);

 protected:
  // "NotDefined" for every entry but the first, whose default is regional.
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;
  // The option whose paper number is kept; "NotDefined" when none is.
  HRESULT DoGetCurrentOption(LPCSTR* option) override;
  HRESULT DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts, const PRINT_FEATURE_OPTION* pairs,
                         DWORD pairCount, DWORD* pairsWritten, DWORD* result) override;
  HRESULT DoSetCurrentOption(LPCSTR option, DWORD_PTR context) override;

  std::u16string m_notDefinedText;

 private:
  HRESULT DescriptionSizes(std::vector<std::string>& sizes);
  HRESULT UserForms(std::vector<std::string>& forms);
  DWORD UserFormNumber(const std::string& option);
  DWORD DdmMapNumber(const std::string& option);
  std::string StoredValue(LPCSTR option);
};

}  // namespace Qvpf
