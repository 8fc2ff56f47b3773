// Font sizes that are picked or typed: the font set-up dialog's size takes
// one decimal and is snapped down to a half point, the header/footer size
// takes whole points. A size outside the feature's limits, or one written
// otherwise, is explained with message 01 and the last accepted size comes
// back.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/controls/edit_combo_box.h"

namespace Qvpf {

// What both boxes share: the limits, the held text and the refusal.
class CEditComboBox_PointSize : public CEditComboBox {
 public:
  using CEditComboBox::CEditComboBox;

  bool Init(CToolTip* toolTip) override;
  void UpdateDisplay(BYTE flags, bool valueChanged) override;
  bool Validate() override;
  LRESULT OnEditKillFocus(CMsgInfo* message) override;

  // The text an accepted size is kept as; none for a refused one.
  virtual std::optional<std::u16string> AcceptText(const std::u16string& text) const = 0;

  int GetMinSize() const { return m_minimum; }
  int GetMaxSize() const { return m_maximum; }

 protected:
  // The length limits of the feature and only the characters `allowed`.
  bool HasAcceptableForm(const std::u16string& text, const std::u16string& allowed) const;

 private:
  void ShowRefusal();
  // The held text back in the box, the refusal shown, the focus kept.
  void Refuse();

  int m_minimum = 0;
  int m_maximum = 0;
};

class CEditComboBox_FontSize : public CEditComboBox_PointSize {
 public:
  using CEditComboBox_PointSize::CEditComboBox_PointSize;

  void UpdateDisplay(BYTE flags, bool valueChanged) override;
  std::u16string NormalizeText(const std::u16string& text) const override;
  std::optional<std::u16string> AcceptText(const std::u16string& text) const override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  const std::u16string& Separator() const;

  mutable std::u16string m_separator;
};

class CEditComboBox_HFFontSize : public CEditComboBox_PointSize {
 public:
  using CEditComboBox_PointSize::CEditComboBox_PointSize;

  std::optional<std::u16string> AcceptText(const std::u16string& text) const override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
