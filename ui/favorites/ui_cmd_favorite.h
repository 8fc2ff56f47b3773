// The saved settings (favorites) of a printer and user, as they live in the
// user's registry: one key per printer ("...\<printer id>\Favorite") holding
// "DriverVersion", and one sub-key per entry named by the hexadecimal form
// of the entry's name ("%04x" a UTF-16 unit) with its "Order", a user
// entry's "Comment" and one text value per setting that differs from the
// feature's default ("Duplex" always). Stores written by other versions of
// the driver read the same way, so this layout is the format.
//
// The predefined entries (Standard, Previous and those the description
// adds) come from the options of "FavoriteDefaultList"; their keys hold
// only "Order", except the Previous entry, whose settings live in its key.
//
// The command is short-lived: every operation opens the registry anew, so
// two commands on one store see each other's writes. Errors are bool
// answers (or empty lists); nothing here shows a message.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

#include "ui/host/ui_command.h"

namespace Qvpf {

class CFinalSolutionsInfo;

using FavoriteNames = std::vector<std::u16string>;

// A saved entry as a constraint message reads it: by registry entry or by
// an imported file.
class IFavoriteInterfaceForCstMsg {
 public:
  virtual ~IFavoriteInterfaceForCstMsg() = default;
  // True with the value when the entry holds one for the keyword.
  virtual bool GetSavedValue(const std::string& keyword, std::u16string& value) = 0;
  virtual void RemoveSavedValue(const std::string& keyword) = 0;
};

class CUICmd_Favorite : public CUICmd_DefaultBase {
 public:
  // Creates the store on first use and brings an older one up to date; the
  // first command of the process fixes the list of saved features.
  explicit CUICmd_Favorite(CDataMgr* dataMgr);
  ~CUICmd_Favorite() override = default;

  LONGLONG Execute() override { return 0; }

  // The entry's key exists (names compare exactly).
  virtual bool FavoriteExists(const std::u16string& name);
  // Every entry in the order its "Order" gives; entries whose "Order" is
  // out of range, unreadable or shared follow in the store's order, and the
  // store is renumbered from 0 without gaps.
  virtual void GetFavoriteNames(FavoriteNames& names);
  virtual DWORD GetFavoriteCount();
  virtual bool IsDefaultFavorite(const std::u16string& name);
  // The display names of "FavoriteDefaultList"'s options; Standard and
  // Previous only with a customized driver.
  virtual void ListDefaultFavorites(FavoriteNames& names);
  virtual void GetPreviousName(std::u16string& name);
  virtual bool HasComment(const std::u16string& name);
  // The entries a user saved (those with a "Comment"), in order.
  virtual void GetUserFavoriteNames(FavoriteNames& names);
  // The stored names in a new order; any other list changes nothing.
  virtual bool ReorderFavorites(const FavoriteNames& names);
  // A new entry at the end; false when the name exists.
  virtual bool AddFavorite(const std::u16string& name);
  // Deletes a user entry and closes the gap in the order.
  virtual bool RemoveFavorite(const std::u16string& name);
  // Moves a user entry's values to a new name; on any failure the new key
  // is removed again and the old one stays as it was.
  virtual bool RenameFavorite(const std::u16string& oldName, const std::u16string& newName);
  // Drops the entry's saved settings (user entries and Previous).
  virtual bool ClearFavoriteValues(const std::u16string& name);
  virtual bool SetFavoritePaperSize(const std::u16string& name, const std::string& keyword,
                                    const std::u16string& value);
  // A default value is removed, except "Duplex"; passcodes and passwords
  // are never kept.
  virtual bool SetFavoriteValue(const std::u16string& name, const std::string& keyword, const std::u16string& value);
  // True when the entry holds the value; the default comes back otherwise.
  virtual bool GetFavoriteValue(const std::u16string& name, const std::string& keyword, std::u16string& value,
                                bool& isDefault);
  virtual bool SetFavoriteComment(const std::u16string& name, const std::u16string& comment);
  virtual bool GetFavoriteComment(const std::u16string& name, std::u16string& comment);
  virtual bool FindDefaultOption(const std::u16string& name, std::string& option);
  // Passcodes, passwords and features marked "*Security:" "Encrypt".
  bool IsSecretFeature(const std::string& keyword);
  // The process-wide list of the features an entry can hold.
  virtual const FeatureList& GetFeatureList();
  virtual bool GetFavoriteFeatures(const std::u16string& name, FeatureList& keywords);
  // Exact, or the same real number for a FLOAT or DOUBLE feature.
  virtual bool IsDefaultValue(const std::string& keyword, const std::u16string& value);
  virtual bool IsSameValue(const std::string& keyword, const std::u16string& value, const std::u16string& other);
  virtual std::u16string GetDefaultValue(const std::string& keyword);
  // Without the header/footer features while "IsEnableChangeHF" is "True".
  virtual bool FilterHeaderFooter(FeatureList& keywords);
  // Keeps the current header and footer over what an applied entry saved:
  // each saved value that no longer matches adds the current one to the
  // solutions and its name to `changed`.
  virtual void ReconcileHeaderFooter(IFavoriteInterfaceForCstMsg& saved, CFinalSolutionsInfo& solutions,
                                     std::vector<std::string>& changed, bool& changedFlag);
  virtual std::u16string GetFavoriteKeyPath(HANDLE printer);
  virtual bool CreateFavoriteStore(const std::u16string& path);
  virtual bool UpgradeFavoriteStore(const std::u16string& path);
  virtual void BuildFeatureList(FeatureList& list);

  const std::u16string& GetKeyPath() const { return m_sKeyPath; }
  // The key of one entry below the store key.
  std::u16string EntryKeyPath(const std::u16string& name) const;
  // Empties the process-wide feature list (a new description in tests).
  static void ResetFeatureListForTesting();

 private:
  // The store version the keys are written in.
  static constexpr char16_t kDriverVersion[] = u"6.4.1.1";

  bool IsPreviousEntry(const std::u16string& name);
  // A user entry or the Previous entry: the two whose settings the key holds.
  bool HoldsOwnValues(const std::u16string& name);
  bool WriteOrder(const std::u16string& name, DWORD order);
  bool ReadOrder(const std::u16string& name, DWORD& order);

  std::u16string m_sKeyPath;
};

// The registry entry's view for the constraint messages.
class CFavoriteFromReg : public IFavoriteInterfaceForCstMsg {
 public:
  CFavoriteFromReg(CUICmd_Favorite& store, std::u16string name) : m_store(store), m_name(std::move(name)) {}
  bool GetSavedValue(const std::string& keyword, std::u16string& value) override;
  void RemoveSavedValue(const std::string& keyword) override;

 private:
  CUICmd_Favorite& m_store;
  std::u16string m_name;
};

}  // namespace Qvpf
