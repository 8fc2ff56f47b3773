// What a control shows of the setting it is bound to: the feature keyword,
// its display name and constraint state, and its value (an option list with
// a selected index, a text or a number) with the limits the description
// gives. The value is read from and written to the settings through the data
// manager; a user's choice of an option or a number goes through the
// constraints with a message, a text is written directly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class CCstMessageCreator;
class CDataMgr;
class ICstHandler;

// Display states of a feature and of its options: 0 normal, 1 to 5 follow
// the constraint kinds, 6 disabled, 7 hidden.
inline constexpr DWORD kDspStateNormal = 0;
inline constexpr DWORD kDspStateDisabled = 6;
inline constexpr DWORD kDspStateHidden = 7;

class CDspInfo {
 public:
  // `handler` null: the data manager's constraint handler decides the states.
  CDspInfo(CDataMgr* dataMgr, ICstHandler* handler) : m_pDataMgr(dataMgr), m_pCstHandler(handler) {}
  virtual ~CDspInfo() = default;
  CDspInfo(const CDspInfo&) = delete;
  CDspInfo& operator=(const CDspInfo&) = delete;

  // Binds the feature and reads its display name; false when it was bound
  // already.
  virtual bool SetKeyword(const std::string& keyword);
  // The feature's state from its constraint kind; true when it changed.
  virtual bool ReadState();
  // The options' states; true when one changed.
  virtual bool ReadOptionStates() { return false; }
  // Binds, then reads the states; true when anything changed.
  virtual bool Update(const std::string& keyword);
  // The stored value into the held one; true when it changed.
  virtual bool ReadValue() { return false; }
  // The held value into the setting, without the constraints; true when it
  // was written.
  virtual bool StoreValue() { return false; }
  // A user's number through the constraints; true when the setting took it.
  virtual bool ChangeValue(CCstMessageCreator* /*creator*/, int /*number*/) { return false; }
  // A user's choice of the visible option at `position` through the
  // constraints; true when the setting took it.
  virtual bool Select(CCstMessageCreator* /*creator*/, int /*position*/) { return false; }

  virtual const std::string& GetKeyword() const { return m_keyword; }
  virtual const std::u16string& GetDisplayText() const { return m_displayName; }
  virtual DWORD GetState() const { return m_state; }
  virtual int GetOptionCount() const { return 0; }
  // An index outside the list answers an empty text.
  virtual const std::string& GetOptionKeyword(int /*index*/) const { return m_workText; }
  virtual const std::u16string& GetOptionDisplayName(int /*index*/) const { return m_workTextW; }
  virtual DWORD GetOptionState(int /*index*/) const { return 0; }
  virtual int GetSelectedIndex() const { return 0; }
  virtual void SetSelectedIndex(int /*index*/) {}
  // The options among the first `count` that are not hidden.
  virtual int CountAvailable(int /*count*/) const { return 0; }
  // The index of the position-th option that is not hidden; 0 when none.
  virtual int IndexFromVisiblePosition(int /*position*/) const { return 0; }
  // The first option of that display name; 0 when none.
  virtual int FindOptionByDisplayName(const std::u16string& /*text*/) const { return 0; }
  // The next option after the selected one, wrapping, that may be chosen
  // (state 0 to 3); the selected one when there is none.
  virtual int NextSelectableIndex() const { return 0; }
  virtual int GetMaxLength() const { return 0; }
  virtual int GetMinLength() const { return 0; }
  virtual const std::u16string& GetText() const { return m_workTextW; }
  virtual void SetText(const std::u16string& /*text*/) {}
  virtual int GetMaxValue() const { return 0; }
  virtual int GetMinValue() const { return 0; }
  virtual int GetValue() const { return 0; }
  virtual void SetValue(int /*value*/) {}
  virtual CDataMgr* GetDataMgr() const { return m_pDataMgr; }
  virtual ICstHandler* GetCstHandler() const;

 private:
  CDataMgr* m_pDataMgr;
  ICstHandler* m_pCstHandler;
  std::string m_keyword;
  std::u16string m_displayName;
  DWORD m_state = kDspStateNormal;
  std::string m_workText;
  std::u16string m_workTextW;
};

// One option of a selection.
struct DspOption {
  std::string keyword;
  std::u16string displayName;
  DWORD state = kDspStateNormal;
};

class CDspInfo_Select : public CDspInfo {
 public:
  using CDspInfo::CDspInfo;

  // Also rebuilds the option list when the feature changed or its
  // "NeedOptionUpdate" flag is set.
  bool SetKeyword(const std::string& keyword) override;
  bool ReadOptionStates() override;
  bool ReadValue() override;
  bool StoreValue() override;
  bool Select(CCstMessageCreator* creator, int position) override;

  int GetOptionCount() const override { return static_cast<int>(m_options.size()); }
  const std::string& GetOptionKeyword(int index) const override;
  const std::u16string& GetOptionDisplayName(int index) const override;
  DWORD GetOptionState(int index) const override;
  int GetSelectedIndex() const override { return m_selected; }
  void SetSelectedIndex(int index) override { m_selected = index; }
  int CountAvailable(int count) const override;
  int IndexFromVisiblePosition(int position) const override;
  int FindOptionByDisplayName(const std::u16string& text) const override;
  int NextSelectableIndex() const override;

  // Inserts at the front: callers that want stored order add from last to
  // first.
  virtual void AddOption(const std::string& keyword, const std::u16string& displayName, DWORD state);
  virtual void ClearOptions();
  // Replaces the list by the description's when they differ; true then.
  virtual bool RefreshOptionsIfChanged();
  // The feature's options in description order, all in state 0; false when
  // they cannot be read.
  virtual bool BuildOptionList(std::vector<DspOption>& options);

 private:
  const DspOption* OptionAt(int index) const;

  std::vector<DspOption> m_options;
  int m_selected = 0;
};

// A kind that also holds a text setting: the limits of the feature's
// "*MaxLength:" and "*MinLength:" and the text, stored directly.
template <class Base>
class CDspInfoWithText : public Base {
 public:
  using Base::Base;

  // The limits are read again and the text emptied when the feature changed.
  bool SetKeyword(const std::string& keyword) override;
  bool StoreValue() override;
  int GetMaxLength() const override { return m_maxLength; }
  int GetMinLength() const override { return m_minLength; }
  const std::u16string& GetText() const override { return m_text; }
  void SetText(const std::u16string& text) override { m_text = text; }

 protected:
  // The stored text into the held one; true when it changed.
  bool ReadText();

 private:
  int m_maxLength = 0;
  int m_minLength = 0;
  std::u16string m_text;
};

// A selection whose value may also be typed.
class CDspInfo_SelectText : public CDspInfoWithText<CDspInfo_Select> {
 public:
  using CDspInfoWithText::CDspInfoWithText;

  // Selects the option whose display name is the text; none (the option
  // count) when no option has it.
  bool ReadValue() override;
};

class CDspInfo_Text : public CDspInfoWithText<CDspInfo> {
 public:
  using CDspInfoWithText::CDspInfoWithText;

  bool ReadValue() override { return ReadText(); }
};

class CDspInfo_Value : public CDspInfo {
 public:
  using CDspInfo::CDspInfo;

  // Also the limits of "*MaxValue:" and "*MinValue:"; the longer of their
  // texts is the text length a value may take.
  bool SetKeyword(const std::string& keyword) override;
  bool ReadValue() override;
  bool StoreValue() override;
  bool ChangeValue(CCstMessageCreator* creator, int number) override;
  int GetMaxLength() const override { return m_maxTextLength; }
  int GetMinLength() const override { return m_minTextLength; }
  int GetMaxValue() const override { return m_maxValue; }
  int GetMinValue() const override { return m_minValue; }
  int GetValue() const override { return m_value; }
  void SetValue(int value) override { m_value = value; }

 private:
  int m_maxTextLength = 0;
  int m_minTextLength = 0;
  int m_maxValue = 0;
  int m_minValue = 0;
  int m_value = 0;
};

// A margin of the page side asked for: in landscape it edits the margin of
// the paper side under that page side, under the title of the side asked for.
class CDspInfo_Margins : public CDspInfo_Value {
 public:
  using CDspInfo_Value::CDspInfo_Value;

  bool Update(const std::string& keyword) override;
  const std::u16string& GetDisplayText() const override { return m_requestedName; }

 private:
  std::string m_requested;
  std::u16string m_requestedName;
};

// The kind the description calls for: a selection (with a typed text when
// the feature has a "*MaxLength:"), a number, a text or the plain kind. Its
// keyword is still empty.
std::unique_ptr<CDspInfo> CreateDspInfo(CDataMgr* dataMgr, const std::string& keyword, ICstHandler* handler);
std::unique_ptr<CDspInfo_Margins> CreateDspInfo_Margins(CDataMgr* dataMgr);

}  // namespace Qvpf
