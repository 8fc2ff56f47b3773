// The papers the device reports loaded in its trays, one item per distinct
// text ("A4, White, Plain"; a custom size as "210x297mm", or in inches when
// the model's unit is inches), shown only while the device may be asked.
// Choosing one sets the custom size it carries, then the size, type and
// colour through the constraint messages.
#pragma once

#include <string>
#include <vector>

#include "ui/host/menu_items.h"

namespace Qvpf {

struct TrayPaperRecord {
  std::string paperSize;  // an option keyword, or "SpecifySize"
  std::string paperColor;
  std::string paperType;
  std::u16string displayText;
  // Thousandths of a millimetre, for "SpecifySize".
  int32_t width = 0;
  int32_t length = 0;
};

// Empties the four texts of the record.
void ClearTrayPaperInfo(TrayPaperRecord& record);

class CMenuItems_PaperInDevice : public CMenuItems {
 public:
  using CMenuEntry::Init;
  using CMenuEntry::OnCommand;
  using CMenuItems::CMenuItems;

  // Only while bidirectional communication with the device is on.
  void Prepare() override;
  bool OnCommand(UINT id) override;
  void Init() override;

  virtual void InitNames();
  // One record per tray the device fills, each text once.
  virtual void BuildItems();
  // The options of the keyword whose constraint action is `action`.
  virtual void CollectOptionsWithAction(const std::string& keyword, std::vector<std::string>& options, DWORD action);
  virtual bool IsTrayPaperListed(const std::u16string& text) const;
  virtual bool ListContains(const std::vector<std::string>& list, const std::string& value) const;
  // The record is the paper the settings hold now.
  virtual bool SelectPaper(const TrayPaperRecord& record);
  // Sets the custom size, then size, type and colour; true when all took.
  virtual bool ApplyCustomSize(const TrayPaperRecord& record);
  virtual bool ChangeOption(const std::string& feature, const std::string& option);
  // The tray's paper as the device reports it; false when a value is
  // missing or malformed.
  virtual bool TrayPaperText(int tray, TrayPaperRecord& record);
  // The setting of the tray ("PaperSize_Tray" + 3); empty beyond two digits.
  virtual std::string TraySettingName(const std::string& base, int tray) const;
  virtual bool PaperSizeText(const TrayPaperRecord& record, std::u16string& text);
  virtual bool PaperTypeText(const TrayPaperRecord& record, std::u16string& text);
  virtual bool PaperColorText(const TrayPaperRecord& record, std::u16string& text);
  virtual bool IsDefined(const TrayPaperRecord& record) const;

  const std::vector<TrayPaperRecord>& GetRecords() const { return m_records; }

 protected:
  // The size, colour and type settings the trays' papers are compared with
  // and written to.
  void SetTargets(std::string size, std::string color, std::string type);

 private:
  // The option's display name, the user's name of a "Custom" one first;
  // false for "unknown".
  bool OptionText(const std::string& feature, const std::string& option, bool customName, std::u16string& text);

  std::string m_paperSize;
  std::string m_paperColor;
  std::string m_paperType;
  std::vector<TrayPaperRecord> m_records;
};

}  // namespace Qvpf
