// The process's one collection of user-defined paper forms: the common
// store (the spooler's forms database) and the local store (the user's
// registry), bound to the printer and decimal separator of the device model
// manager that attached last. Every operation runs under one process-wide
// re-entrant lock; the store of a record is the first whose kind accepts
// its form type.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/model/forms/abstract_form.h"
#include "framework/model/forms/paper_form_info.h"

namespace Qvpf {

class IDataMgr;
class IDeviceModelMgr;

class CForm {
 public:
  // Flags of GetForms.
  static constexpr DWORD kLocalForms = 1;
  static constexpr DWORD kCommonForms = 2;
  // Answers of GetFormDbAccess.
  static constexpr DWORD kFormDbReadOnly = 1;
  static constexpr DWORD kFormDbAddDelete = 2;
  static constexpr DWORD kFormDbFull = 3;

  // The collection, made on the first call (its destruction registered for
  // process exit), then attached to the manager (Initialize). Every manager
  // that needs forms calls it. The caller never owns the collection.
  static CForm* GetInstance(IDeviceModelMgr* manager);
  // Destroys the collection; the next GetInstance makes a new one.
  static void DestroyFormCollection();

  // Deletes the stores, under the lock.
  virtual ~CForm();
  CForm(const CForm&) = delete;
  CForm& operator=(const CForm&) = delete;

  // False for a record whose form type no store takes.
  virtual bool AddForm(const PaperFormInfo& form);
  virtual bool SetForm(const PaperFormInfo& form);
  virtual bool DeleteForm(const PaperFormInfo& form);
  // Loads every store; true.
  virtual bool ReloadForms();
  // `form` gets the form type, then the store of that type looks the name up.
  virtual bool FindFormByName(const std::u16string& name, LONG formType, PaperFormInfo& form);
  // The first store that knows the option keyword answers.
  virtual bool FindFormByOption(const std::string& keyword, PaperFormInfo& form);
  // Appends the common store's forms (its other forms with `others`) for
  // kCommonForms, then the local store's for kLocalForms; false before the
  // stores exist.
  virtual bool GetForms(std::vector<PaperFormInfo>& forms, DWORD flags, bool others);
  virtual bool IsFormNameTaken(const std::u16string& name, LONG formType, DWORD& flags);
  virtual bool CanModifyForm(const PaperFormInfo& form, int mode);
  // The user's rights on the forms database (kFormDbReadOnly, ...), probed
  // once per collection by adding, changing and deleting a form.
  virtual DWORD GetFormDbAccess();
  virtual DWORD GetLocalFormCount();
  virtual DWORD GetCommonFormCount();
  // "*MaxLocalForm:" (and "*MaxCommonForm:") of the description through the
  // data manager, as decimal; 0 when missing.
  virtual LONG GetMaxLocalForms(IDataMgr* data);
  virtual LONG GetMaxCommonForms(IDataMgr* data);
  // The first call makes the stores with the manager's printer, its limits
  // and its "DecimalComma" and loads them; later calls hand the stores only
  // the manager's printer and "DecimalComma". False without a manager.
  virtual bool Initialize(IDeviceModelMgr* manager);

 protected:
  // Only GetInstance makes the process's collection; tests derive from it.
  CForm() = default;

 private:
  DWORD TryFormDbAccess();
  CAbstractForm* StoreOf(const PaperFormInfo& form);
  CAbstractForm* StoreOfType(LONG formType);

  std::vector<std::unique_ptr<CAbstractForm>> m_Stores;  // the common store, then the local store
  DWORD m_dwDbAccessState = 0;                           // 0 until probed
};

}  // namespace Qvpf
