// What the Add Covers, Add Inserts and Add Exceptions dialogs share: a
// setting changed with the solutions the description's rules give (a
// refused change writes nothing), whether the dialog edits the selection
// of special-pages data set 0, and the caption from the model's strings.
#pragma once

#include <string>

#include "ui/host/dsp_base.h"

namespace Qvpf {

class CSPElement;
class CSP_ListViewDisplayInfo;

// What the selected elements of one kind share with the first of them: a
// flag turns "On" at the first difference and is not compared again.
struct SPSharedPaper {
  bool sizeDiffers = false;
  bool colorDiffers = false;
  bool typeDiffers = false;
  bool duplexDiffers = false;
  // Equal custom sizes came in different units.
  bool unitsDiffer = false;

  void Compare(const CSPElement& first, const CSPElement& other);
};

class CSPDlg : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;

  virtual void ChangeSetting(const std::string& feature, const std::string& option);
  virtual void ChangeSettingInt(const std::string& feature, int value);
  virtual bool IsEditMode() const;
  virtual void SetTitleFromString(UINT id);

 protected:
  static CSP_ListViewDisplayInfo& SpecialPages();
  // The solution of the sheets' opening, every pair of it set.
  void ApplyOpeningSolution();
  // The dialog's defaults, its no-change flags "Off".
  void ApplyDialogDefaults(const char* dialog, bool withDuplex);
  // The sheet kind the defaults are taken for.
  DWORD SheetKind() const;
  // The paper of `first` into the dialog's settings, each value that
  // differs among the selection replaced by its default, and the no-change
  // flags after them.
  void LoadSharedPaper(const CSPElement& first, const SPSharedPaper& shared, bool withDuplex);
  // The first value of the feature's "DefaultOption"; false without one.
  bool DefaultOptionOf(const std::string& feature, std::string& option) const;
  // The list's blob into "SpecialPagesSummary", the owner told to refresh
  // and the dialog ended with IDOK.
  void StoreAndEnd();
  // The page list the OK needs is empty: the OK is refused as its button
  // is shown disabled.
  bool LacksPageList(const char* feature) const;
  // Message 90 about the feature's page list with that caption and text.
  void ShowPageListMessage(const std::string& feature, UINT caption, UINT text);
};

}  // namespace Qvpf
