// The display controls of the custom paper forms dialog: the list of stored
// forms (shared ones first, marked by their icon; a pick shows the form in
// the fields), the chosen form's size text, and the preview that draws the
// form being edited to scale against the largest form allowed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/commctrl.h>

#include "framework/model/forms/paper_form_info.h"
#include "ui/controls/bitmap_ctrl.h"
#include "ui/controls/list_view.h"
#include "ui/controls/static_text.h"

namespace Qvpf {

class CForm;

class CListView_FormList : public CListView {
 public:
  CListView_FormList(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, int textId);
  ~CListView_FormList() override;

  // Report view with grid lines and whole-row selection, three columns.
  void RefreshFromSetting(CMsgInfo* message) override;
  // Fills the list again when the stored forms changed; 0 when they cannot
  // be read.
  LRESULT Refresh(CMsgInfo* message) override;
  // A pick shows the form in the fields; clearing it starts a new form.
  LRESULT OnListSelectionChanged(CMsgInfo* message) override;

  bool IsFormListChanged(const std::vector<PaperFormInfo>& forms) const;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  void Fill();
  void SetUpColumns();
  void SizeColumns();
  void UpdateListFocus();
  int SelectedRow() const;

  std::vector<PaperFormInfo> m_forms;
  HIMAGELIST m_hImageList = nullptr;
  CForm* m_pForm;
  bool m_filling = false;
};

// The chosen form's size text ("CustomFormSizeInfo").
class CStaticText_FormSizeInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;
  LRESULT Refresh(CMsgInfo* message) override;
};

class CBitmapCtrl_CustomFormPreview : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;

  // Takes the dialog's brush and the largest form, and gives the picture
  // the proportions of that form within its place.
  void RefreshFromSetting(CMsgInfo* message) override;
  LRESULT Refresh(CMsgInfo* message) override;
  LRESULT OnPaint() override;

  // One rectangle of the largest form's proportions reached from `rect` by
  // narrowing (0), widening (1), lowering (2) or heightening (3) it.
  void FitPreviewRect(int direction, RECT rect, std::vector<RECT>& candidates) const;
  void DrawFormPreview(HDC dc);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  // Both maxima are known and above 0: without them no outline is drawn.
  bool HasMaxima() const { return m_maxWidth > 0 && m_maxLength > 0; }

  HBRUSH m_hBrush = nullptr;  // the dialog's, not owned
  double m_maxWidth = 0;
  double m_maxLength = 0;
};

}  // namespace Qvpf
