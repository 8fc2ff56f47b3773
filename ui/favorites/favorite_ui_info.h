// What the PostScript saved-settings dialogs hand their controls as the
// dialog's creation context: the printer's saved names and the rules of a
// name. The dialog owns both; the controls only borrow them.
#pragma once

#include <memory>
#include <string>

#include <win/windows.h>

#include "ui/favorites/favorite_reg_info.h"

namespace Qvpf {

class CDataMgr;

// The feature the saved-settings messages name, and the setting the
// PostScript dialogs store and load by.
inline constexpr char kFavoritesMessageFeature[] = "Favorites";
inline constexpr char kSettingNameFeature[] = "SettingName";

// The string module the saved-settings messages come from.
std::u16string FavoriteStringModule(CDataMgr& dataMgr);

class CFavoriteUIInfo {
 public:
  // The limits of "SettingName" and the number of options of
  // "SettingNameSelect", less one, as the most names kept.
  CFavoriteUIInfo(CDataMgr* dataMgr, int comboId);
  virtual ~CFavoriteUIInfo() = default;

  virtual int GetComboId() const { return m_comboId; }
  virtual int GetMaxLength() const { return m_maxLength; }
  virtual int GetMinLength() const { return m_minLength; }
  // -1 without options, which counts as no limit.
  virtual int GetMaxCount() const { return m_maxCount; }
  virtual bool IsListDirty() const { return m_listDirty; }
  virtual void SetListDirty(bool dirty) { m_listDirty = dirty; }

  // The count as the comparisons take it: -1 is the largest number.
  DWORD GetMaxCountUnsigned() const { return static_cast<DWORD>(m_maxCount); }

 private:
  int m_comboId;
  int m_maxLength;
  int m_minLength;
  int m_maxCount;
  bool m_listDirty = true;
};

class CDspFavoriteInfo {
 public:
  CDspFavoriteInfo(CDataMgr* dataMgr, int comboId, HANDLE printer) : m_regInfo(printer), m_uiInfo(dataMgr, comboId) {}
  virtual ~CDspFavoriteInfo() = default;
  CDspFavoriteInfo(const CDspFavoriteInfo&) = delete;
  CDspFavoriteInfo& operator=(const CDspFavoriteInfo&) = delete;

  CFavoriteRegInfo& GetRegInfo() { return m_regInfo; }
  CFavoriteUIInfo& GetUIInfo() { return m_uiInfo; }

 private:
  CFavoriteRegInfo m_regInfo;
  CFavoriteUIInfo m_uiInfo;
};

}  // namespace Qvpf
