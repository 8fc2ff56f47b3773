// The message boxes through which a constraint conflict is explained to the
// user: the box builder CMessage, the message kinds that know which strings
// of the string module to show with which inserts, and the creator that gives
// the constraint actions the kind that fits their level. A kind never holds
// its texts; every string is loaded through the data facade by id.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <win/windows.h>
#include <win/winuser.h>

#include "framework/constraints/final_solutions_info.h"

namespace Qvpf {

class IDataMgr;

// Box styles of the constraint messages.
enum CstMessageStyle : UINT {
  kCstStyleWarning = MB_OK | MB_ICONEXCLAMATION,
  kCstStyleOkCancel = MB_OKCANCEL | MB_ICONINFORMATION,
  kCstStyleYesNo = MB_YESNO | MB_ICONINFORMATION,
};

// String ids shared by several kinds.
enum CstMessageString : UINT {
  kCstSettingLine = 4106,  // %1 the feature, %2 the option
  kCstChangedCaption = 4127,
  kCstChangedBody = 4128,
};

// IDOK or IDYES; a failed box (0) is not an acceptance.
bool IsAccepted(int answer);

// A number of a message as the C library reads it (leading blanks, an
// optional sign and the digits that follow; 0 without digits), and its
// decimal text.
LONGLONG DecimalOf(const std::string& text);
std::u16string DecimalText(LONGLONG number);

using CstInserts = std::vector<std::u16string>;

// One box: a caption and text parts, each formatted with its own inserts.
class CMessage {
 public:
  CMessage(IDataMgr* data, const std::u16string& module, HWND owner, UINT style);
  virtual ~CMessage() = default;

  virtual void SetCaption(const std::u16string& text) { m_caption = text; }
  virtual void LoadCaption(UINT id);
  virtual void AddText(const std::u16string& text, const CstInserts& values);
  virtual void AddTextById(UINT id, const CstInserts& values);
  virtual int Show();
  // The shell's box with a check box that suppresses it for the value name
  // (SHMessageBoxCheckW); once suppressed it answers the default without
  // showing. -1 when the box cannot be shown.
  virtual int ShowWithCheck(int defaultAnswer, const std::u16string& valueName);

 private:
  struct Part {
    std::u16string text;
    CstInserts values;
  };
  std::u16string FullText() const;
  std::u16string LoadText(UINT id) const;

  IDataMgr* m_pData;
  std::u16string m_module;
  HWND m_hOwner;
  UINT m_style;
  std::u16string m_caption;
  std::vector<Part> m_parts;
};

using CstEntries = std::vector<CstFeatureOption>;

// Where one insert of a kind's body comes from: the display name or the
// text-length limits of the kind's feature (half the maximum, for entries
// of double-byte characters), its number or its value text.
enum CstInsert : UINT {
  kInsertNone,
  kInsertName,
  kInsertMinimum,
  kInsertMaximum,
  kInsertHalfMaximum,
  kInsertNumber,
  kInsertValue,
};

// The caption, body and style of a kind's box, and its body's inserts in
// order (up to the first kInsertNone).
struct CstBoxSpec {
  UINT caption;
  UINT body;
  UINT style;
  CstInsert inserts[4];
};

// The base of every kind: it shows nothing, and makes the setting lines.
class CCstMessage {
 public:
  CCstMessage(IDataMgr* data, const std::u16string& module, HWND owner);
  virtual ~CCstMessage() = default;
  CCstMessage(const CCstMessage&) = delete;
  CCstMessage& operator=(const CCstMessage&) = delete;

  virtual int Show() { return 0; }
  virtual bool ShowWithContext(const CstEntries&) { return true; }
  virtual bool ShowWithConflicts(const std::string&, const std::string&, const CstEntries&) { return true; }
  // Appends the display names of the feature and the option; false, with
  // nothing appended, for a feature that must not appear in a message.
  virtual bool BuildText(const std::string& feature, const std::string& option, CstInserts& values);
  virtual void GetFeatureDisplayName(const std::string& feature, std::u16string& name);
  // "*MinLength:" ("0" when absent) and "*MaxLength:" (false when absent).
  virtual bool GetTextLengthLimits(const std::string& feature, std::u16string& minimum, std::u16string& maximum);
  virtual IDataMgr* GetDataMgr() { return m_pData; }
  virtual const std::u16string& GetModuleName() { return m_module; }
  virtual HWND GetOwnerWindow() { return m_hOwner; }

 protected:
  CMessage MakeBox(UINT style, UINT caption);
  // The box a CstBoxSpec row describes: its caption and body, the inserts taken
  // from the feature, the value text and the number.
  CMessage MakeBox(const CstBoxSpec& spec, const std::string& feature, const std::u16string& value = {},
                   LONG number = 0);
  int ShowBox(const CstBoxSpec& spec, const std::string& feature, const std::u16string& value = {}, LONG number = 0) {
    return MakeBox(spec, feature, value, number).Show();
  }
  // One setting line for the entry, when BuildText lets it appear.
  void AddSettingLine(CMessage& box, const std::string& feature, const std::string& option);
  // A string of the module; empty when it holds none of that id.
  std::u16string LoadText(UINT id);

 private:
  std::u16string InsertText(CstInsert insert, const std::string& feature, const std::u16string& value, LONG number);
  bool IsExcludedFromMessages(const std::string& feature);
  std::u16string OptionDisplayName(const std::string& feature, const std::string& option);
  bool IsTypedText(const std::string& feature);
  std::u16string TypedTextState(const std::string& feature, const std::string& value);

  IDataMgr* m_pData;
  std::u16string m_module;
  HWND m_hOwner;
};

// A kind with a fixed caption and body and no inserts; Show answers the box.
template <UINT Caption, UINT Body, UINT Style>
class CCstFixedMessage : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  int Show() override {
    CMessage box = MakeBox(Style, Caption);
    box.AddTextById(Body, {});
    return box.Show();
  }
};

using CCstMessage_31 = CCstFixedMessage<4061, 4062, kCstStyleOkCancel>;
using CCstMessage_44 = CCstFixedMessage<4113, 4114, kCstStyleOkCancel>;
using CCstMessage_50 = CCstFixedMessage<4107, 4108, kCstStyleWarning>;
using CCstMessage_51 = CCstFixedMessage<4109, 4110, kCstStyleWarning>;
using CCstMessage_68 = CCstFixedMessage<4043, 4044, kCstStyleWarning>;
using CCstMessage_70 = CCstFixedMessage<4045, 4046, kCstStyleWarning>;
using CCstMessage_75 = CCstFixedMessage<4036, 4037, kCstStyleWarning>;
using CCstMessage_76 = CCstFixedMessage<4028, 4029, kCstStyleWarning>;
using CCstMessage_78 = CCstFixedMessage<4032, 4033, kCstStyleOkCancel>;
using CCstMessage_79 = CCstFixedMessage<4034, 4035, kCstStyleWarning>;
using CCstMessage_80 = CCstFixedMessage<4073, 4074, kCstStyleWarning>;
using CCstMessage_81 = CCstFixedMessage<4071, 4072, kCstStyleWarning>;
using CCstMessage_87 = CCstFixedMessage<4047, 4048, kCstStyleWarning>;
using CCstMessage_104 = CCstFixedMessage<4119, 4120, kCstStyleWarning>;
using CCstMessage_106 = CCstFixedMessage<4144, 4145, kCstStyleWarning>;
using CCstMessage_107 = CCstFixedMessage<4150, 4151, kCstStyleWarning>;
using CCstMessage_108 = CCstFixedMessage<4152, 4153, kCstStyleWarning>;
using CCstMessage_109 = CCstFixedMessage<4154, 4155, kCstStyleWarning>;
using CCstMessage_110 = CCstFixedMessage<4156, 4157, kCstStyleWarning>;
using CCstMessage_111 = CCstFixedMessage<4148, 4149, kCstStyleWarning>;
using CCstMessage_112 = CCstFixedMessage<4166, 4167, kCstStyleWarning>;
using CCstMessage_113 = CCstFixedMessage<4158, 4159, kCstStyleWarning>;
using CCstMessage_114 = CCstFixedMessage<4164, 4165, kCstStyleWarning>;
using CCstMessage_115 = CCstFixedMessage<4160, 4161, kCstStyleWarning>;
using CCstMessage_116 = CCstFixedMessage<4162, 4163, kCstStyleWarning>;

// A refused change: the changed setting and the settings it conflicts with,
// each conflicting feature once.
class CCstMessage_07 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  bool ShowWithConflicts(const std::string& feature, const std::string& option, const CstEntries& conflicts) override;
};

// A change that brings others along: the conflicts, then the settings that
// will change; accepted or declined.
class CCstMessage_08 : public CCstMessage {
 public:
  CCstMessage_08(IDataMgr* data, const std::u16string& module, HWND owner);
  virtual bool ShowWithValues(const std::string& feature, const std::string& option, const CstEntries& first,
                              const CstEntries& second);
  virtual int DisplayBox(CMessage& box) { return box.Show(); }

 private:
  void AddLinesExcept(CMessage& box, const std::string& feature, const CstEntries& entries);

  UINT m_style = kCstStyleYesNo;
};

// The same box, which the user may suppress for this printer.
class CCstMessage_08_WithCheck : public CCstMessage_08 {
 public:
  using CCstMessage_08::CCstMessage_08;
  int DisplayBox(CMessage& box) override;
  void GetFeatureDisplayName(const std::string& feature, std::u16string& name) override;
};

// The settings that were changed to avoid a conflict.
class CCstMessage_16 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  int Show() override { return ShowWithValues(kCstChangedCaption, kCstChangedBody, m_list); }
  // Always true: the box only informs.
  bool ShowWithConflicts(const std::string& feature, const std::string& option, const CstEntries& entries) override;
  void GetFeatureDisplayName(const std::string& feature, std::u16string& name) override;
  virtual int ShowWithValues(UINT caption, UINT body, const CstEntries& list);
  CstEntries& List() { return m_list; }

 private:
  CstEntries m_list;
};

// The settings that a selected setting changed: 0 without a box when the
// selected setting cannot be named.
class CCstMessage_25 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithValues(UINT caption, UINT body, const std::string& feature, const std::string& option,
                             const CstEntries& list);
  virtual int ShowStandard(const std::string& feature, const std::string& option, const CstEntries& list) {
    return ShowWithValues(4129, 4132, feature, option, list);
  }
};

// Kinds that show a CCstMessage_25 or CCstMessage_16 of their own strings:
// its answer, or -1 when it cannot be made.
class CCstMessage_26 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithValues(const std::string& feature, const std::string& option, const CstEntries& list);
};

class CCstMessage_34 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithValues(const CstEntries& list);
};

class CCstMessage_35 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithValues(const CstEntries& list);
};

// Makes the message of a constraint action's level, or of a warning name;
// null when memory runs out.
class CCstMessageCreator {
 public:
  CCstMessageCreator(IDataMgr* data, const std::u16string& module, HWND owner);
  virtual ~CCstMessageCreator() = default;

  // "WARNING_113" and "WARNING_115"; any other name shows nothing.
  virtual std::unique_ptr<CCstMessage> CreateWarning(const std::string& name);
  // The base creator chooses by the level alone.
  virtual std::unique_ptr<CCstMessage> Create(DWORD kind, const std::string& name);
  // Any kind with the creator's facade, module name and owner window, and
  // the kind's own further arguments; null when memory runs out.
  template <typename Kind, typename... Fields>
  std::unique_ptr<Kind> Make(Fields&&... fields) {
    return std::unique_ptr<Kind>(new (std::nothrow) Kind(m_pData, m_module, m_hOwner, std::forward<Fields>(fields)...));
  }

 private:
  IDataMgr* m_pData;
  std::u16string m_module;
  HWND m_hOwner;
};

}  // namespace Qvpf
