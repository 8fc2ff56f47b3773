// The work behind the buttons, menu entries and tree items of the pages:
// command objects made on the caller's stack, run once and dropped. The
// dialog commands snapshot every setting first and put the snapshot back
// when the user cancels (with repairs of their own for the job-type,
// custom-paper and e-mail dialogs); the restore-defaults commands return
// the settings of one window, or of the whole sheet, to the described
// defaults.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/model/device_model_mgr.h"

namespace Qvpf {

class CDataMgr;
class CDspDlg;
class CDspPropSheet;

using FeatureList = std::vector<std::string>;

class CUICommand {
 public:
  virtual ~CUICommand() = default;
  virtual LONGLONG Execute() = 0;
};

// A snapshot of every current option, and putting it back.
class CUICmd_SettingsBackup : public CUICommand {
 public:
  explicit CUICmd_SettingsBackup(CDataMgr* dataMgr) : m_pDataMgr(dataMgr) {}
  // Takes the snapshot; 1.
  LONGLONG Execute() override;
  // Puts the snapshot back; 1.
  virtual LONGLONG Restore();
  void Drop() { m_pSnapshot.reset(); }

 private:
  CDataMgr* m_pDataMgr;
  std::unique_ptr<OptionMap> m_pSnapshot;
};

// Opens a modal dialog over a snapshot of the settings; IDCANCEL puts the
// snapshot back. The dialog is the caller's.
class CUICmd_OpenDlg : public CUICommand {
 public:
  CUICmd_OpenDlg(CDspDlg* dialog, CDataMgr* dataMgr, std::string value = {})
      : m_pDlg(dialog), m_backup(dataMgr), m_pDataMgr(dataMgr), m_value(std::move(value)) {}
  // IDOK or IDCANCEL as the dialog ended; 0 without a dialog.
  LONGLONG Execute() override;

 protected:
  // Runs after a cancel once the snapshot is back.
  virtual void RepairAfterCancel() {}
  // Runs between the snapshot and the dialog.
  virtual void BeforeOpen() {}
  CDspDlg* GetDialog() const { return m_pDlg; }
  CDataMgr* GetDataMgr() const { return m_pDataMgr; }
  const std::string& GetValue() const { return m_value; }

 private:
  CDspDlg* m_pDlg;
  CUICmd_SettingsBackup m_backup;
  CDataMgr* m_pDataMgr;
  std::string m_value;
};

// A dialog sheet opened by a button: with three "*Action:" values of the
// button's feature (the value) it starts on the page the third names.
class CUICmd_OpenPropSheet : public CUICmd_OpenDlg {
 public:
  CUICmd_OpenPropSheet(CDspPropSheet* sheet, CDataMgr* dataMgr, std::string feature);

 protected:
  void BeforeOpen() override;

 private:
  CDspPropSheet* m_pSheet;
};

// The held-job and background-form dialogs (the value is the dialog's name):
// cancelled without the value the job type needs, the job prints normally.
class CUICmd_OpenDlg_JobType : public CUICmd_OpenDlg {
 public:
  using CUICmd_OpenDlg::CUICmd_OpenDlg;

 protected:
  void RepairAfterCancel() override;
};

// The custom-paper dialogs (the value is unused; the owner window of the
// messages is the calling control's): after a cancel the paper settings are
// applied again so that the settings depending on them follow.
class CUICmd_OpenDlg_CustomPaperSize : public CUICmd_OpenDlg {
 public:
  CUICmd_OpenDlg_CustomPaperSize(CDspDlg* dialog, CDataMgr* dataMgr, HWND owner)
      : CUICmd_OpenDlg(dialog, dataMgr), m_hOwner(owner) {}

 protected:
  void RepairAfterCancel() override;

 private:
  HWND m_hOwner;
};

// The e-mail confirmation dialog: cancelled without an address, the mail
// notice is switched off with what the constraints bring along.
class CUICmd_OpenDlg_EmailJobConfirmation : public CUICmd_OpenDlg {
 public:
  using CUICmd_OpenDlg::CUICmd_OpenDlg;

 protected:
  void RepairAfterCancel() override;
};

// The web-page dialog: cancelled without an address, opening a web page
// is switched off with what the constraints bring along.
class CUICmd_OpenDlg_SpecifyURL : public CUICmd_OpenDlg {
 public:
  using CUICmd_OpenDlg::CUICmd_OpenDlg;

 protected:
  void RepairAfterCancel() override;
};

// What every restore-defaults command shares: which features a reset may
// touch and how one feature returns to its default.
class CUICmd_DefaultBase : public CUICommand {
 public:
  CUICmd_DefaultBase(CDataMgr* dataMgr, DWORD sheetKind, DWORD flag)
      : m_pDataMgr(dataMgr), m_sheetKind(sheetKind), m_flag(flag) {}

  virtual void DropInvocationFeatures(FeatureList& features);
  virtual void DropNoDataFeatures(FeatureList& features);
  virtual void DropTemporaryFeatures(FeatureList& features);
  virtual bool IsNotTemporary(const std::string& feature);
  virtual void ResetFeatures(const FeatureList& features, bool withConstraints);
  virtual bool IsStringFeature(const std::string& feature);
  virtual bool IsByteFeature(const std::string& feature);
  virtual void ResetStringFeature(const std::string& feature);
  virtual void ResetFeature(const std::string& feature, bool withConstraints);
  virtual bool IsNotNoData(const std::string& feature);
  virtual bool IsInvocationFeature(const std::string& feature);

  CDataMgr* GetDataMgr() const { return m_pDataMgr; }
  DWORD GetSheetKind() const { return m_sheetKind; }
  // 0 for one window's defaults, 1 for the whole sheet's; no reset reads it.
  DWORD GetFlag() const { return m_flag; }

 private:
  // Keeps the features whose stored data the attribute does not mark with
  // `marker`, or that a keyword map sends to the core.
  void KeepStoredFeatures(FeatureList& features, const char* marker);
  bool IsDataTypeOf(const std::string& feature, const char* type);

  CDataMgr* m_pDataMgr;
  DWORD m_sheetKind;
  DWORD m_flag;
};

// Restores the defaults of one page, tab or dialog (its layout name).
class CUICmd_Default : public CUICmd_DefaultBase {
 public:
  CUICmd_Default(CDataMgr* dataMgr, DWORD sheetKind, std::string name)
      : CUICmd_DefaultBase(dataMgr, sheetKind, 0), m_name(std::move(name)) {}
  // 1.
  LONGLONG Execute() override;

  virtual void BuildDialogMap(const std::string& name, FeatureList& names);
  virtual void CollectEntryFeatures(const std::string& name, FeatureList& features);
  virtual size_t CollectNonDefault(const FeatureList& features, FeatureList& nonDefault);
  virtual void CollectFeatures(FeatureList& features);

  const std::string& GetName() const { return m_name; }

 private:
  void CollectChildFeatures(const std::string& name, FeatureList& features);

  std::string m_name;
};

class CUICmd_Default_PrintPosition : public CUICmd_Default {
 public:
  using CUICmd_Default::CUICmd_Default;
  void CollectFeatures(FeatureList& features) override;
};

class CUICmd_Default_FuncID1646 : public CUICmd_Default {
 public:
  using CUICmd_Default::CUICmd_Default;
  void CollectFeatures(FeatureList& features) override;
};

// Restores the defaults of the whole sheet.
class CUICmd_DefaultAll : public CUICmd_DefaultBase {
 public:
  CUICmd_DefaultAll(CDataMgr* dataMgr, DWORD sheetKind) : CUICmd_DefaultBase(dataMgr, sheetKind, 1) {}
  // 1.
  LONGLONG Execute() override;

  virtual void CollectAllFeatures(FeatureList& features);
  virtual void ApplyOpenEventRules();
};

// The filters the saved settings and special pages use with commands of
// their own.
void RemoveHeaderFooterFeatures(CUICmd_DefaultBase& command, FeatureList& features);
void FilterPrinterPropertyFeatures(CUICmd_DefaultBase& command, FeatureList& features);
void FilterExternalFeatures(CUICmd_DefaultBase& command, FeatureList& features);

}  // namespace Qvpf
