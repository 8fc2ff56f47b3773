// Separator pages and covers: the dialog that holds the trays of the
// covers and separator sheets, and the box where the page numbers a
// separator sheet goes in before are typed as one list ("5,2,5") while
// they are kept as twenty number settings, ascending, 0 where unused.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/controls/edit_box.h"
#include "ui/dialogs/marked_open_dialog.h"
#include "ui/host/disp_info.h"
#include "ui/host/kept_settings.h"

namespace Qvpf {

inline constexpr char kSeparatorsCoversDialogOpen[] = "IsOpenSeparatorsCoversDialog";
inline constexpr size_t kSeparatorLocationCount = std::size(kSeparatorLocationSettings);
inline constexpr int kSeparatorPageMin = 2;
inline constexpr int kSeparatorPageMax = 9999;

// What is wrong with a typed page list.
enum class SeparatorListError {
  kNone = 0,
  kOnlyCommas = 1,
  kBadCharacter = 2,
  kPageOutOfRange = 3,
  kTooManyPages = 4,
};

// Digits and commas only, each number 2 to 9999, at most twenty; commas in a
// row count as one and duplicates stay. `pages` holds the numbers read
// before a check failed. The empty text is valid and gives no numbers.
SeparatorListError ParseSeparatorPageList(const std::u16string& text, std::vector<int>& pages);

// The settings that are not 0, in setting order, joined by ","; empty when
// all are 0.
std::u16string BuildSeparatorListText(std::span<const char* const> settings, CDataMgr& dataMgr);

// The settings "SeparatorLocation01" to "SeparatorLocation20".
const std::array<const char*, kSeparatorLocationCount>& SeparatorLocationSettings();

class CDspInfo_SeparatorLocations : public CDspInfo_Text {
 public:
  explicit CDspInfo_SeparatorLocations(CDataMgr* dataMgr);

  // The stored list fills the held text only while it is empty, so what
  // the user typed stays; true when the held text was replaced.
  bool ReadFromSettings();
  // The held list, sorted, into the twenty settings; false (nothing
  // written) when it is not valid.
  bool Commit();

  bool ReadValue() override { return ReadFromSettings(); }
  bool StoreValue() override { return Commit(); }
  int GetMaxLength() const override { return kListTextLimit; }

  // "SeparatorLocation01" to "SeparatorLocation20".
  std::span<const char* const> GetSettings() const { return m_settings; }

 private:
  static constexpr int kListTextLimit = 255;
  std::span<const char* const> m_settings;
};

class CEditBox_SeparatorLocations : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;

  bool Init(CToolTip* toolTip) override;
  bool IsAvailable() override;
  bool Validate() override;
  LRESULT OnChange(CMsgInfo* message) override { return CEditBox::OnChange(message); }
  LRESULT OnKillFocus(CMsgInfo* message) override;
  void RefreshFromSetting(CMsgInfo* message) override { CEditBox::RefreshFromSetting(message); }

  // Message 68 for a refused list, 70 for too many numbers.
  void ShowListError(SeparatorListError error);
  // The message of the list last refused.
  void ShowInputWarning() override { ShowListError(m_refused); }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  // Valid: stored. Refused: the stored list back in the box, the message,
  // and the focus kept in the box.
  bool AcceptOrRestore(const std::u16string& text);

  SeparatorListError m_refused = SeparatorListError::kNone;
};

class CDlgSeparatorsCovers : public CMarkedOpenDialog<kSeparatorsCoversDialogOpen> {
 public:
  using CMarkedOpenDialog::CMarkedOpenDialog;

  // With separators on, an empty page list keeps the dialog open.
  void OnOK() override;
};

}  // namespace Qvpf
