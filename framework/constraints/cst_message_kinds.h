// The message kinds that pages and dialogs of the user interface show for
// their own checks: entries out of range or too long, values to confirm,
// settings that changed along, missing entries and the limits of the paper
// forms. A page makes a kind with the data facade, the string module and its
// window (or asks its message creator for one), shows it once and acts on
// the answer. Values a kind inserts are copied when it is made, so a kind
// never refers to texts its caller may already have freed.
#pragma once

#include <string>

#include "framework/constraints/cst_message.h"

namespace Qvpf {

// A kind about one setting of the caller's: the feature, and the value text
// or the number the kind's body inserts. Show answers the box.
template <CstBoxSpec Spec>
class CCstSettingMessage : public CCstMessage {
 public:
  CCstSettingMessage(IDataMgr* data, const std::u16string& module, HWND owner, const std::string& feature)
      : CCstMessage(data, module, owner), m_feature(feature) {}
  CCstSettingMessage(IDataMgr* data, const std::u16string& module, HWND owner, const std::string& feature,
                     const std::u16string& value)
      : CCstMessage(data, module, owner), m_feature(feature), m_value(value) {}
  CCstSettingMessage(IDataMgr* data, const std::u16string& module, HWND owner, const std::string& feature, LONG number)
      : CCstMessage(data, module, owner), m_feature(feature), m_number(number) {}

  int Show() override { return ShowBox(Spec, m_feature, m_value, m_number); }

 private:
  std::string m_feature;
  std::u16string m_value;
  LONG m_number = 0;
};

using CCstMessage_24 = CCstSettingMessage<CstBoxSpec{
    4016, 4017, kCstStyleWarning, {kInsertName, kInsertMinimum, kInsertMaximum, kInsertHalfMaximum}}>;
using CCstMessage_29 = CCstSettingMessage<CstBoxSpec{4018, 4019, kCstStyleWarning, {kInsertName, kInsertNumber}}>;
using CCstMessage_30 = CCstSettingMessage<CstBoxSpec{4020, 4021, kCstStyleOkCancel, {kInsertName, kInsertValue}}>;
using CCstMessage_41 =
    CCstSettingMessage<CstBoxSpec{4067, 4068, kCstStyleWarning, {kInsertName, kInsertMinimum, kInsertMaximum}}>;
using CCstMessage_54 =
    CCstSettingMessage<CstBoxSpec{4024, 4025, kCstStyleWarning, {kInsertName, kInsertMinimum, kInsertMaximum}}>;
using CCstMessage_57 = CCstSettingMessage<CstBoxSpec{4099, 4105, kCstStyleWarning, {kInsertName, kInsertValue}}>;

// A kind that shows the value text it is given, with the limits of the
// caller's feature where its body names them.
template <CstBoxSpec Spec>
class CCstValueMessage : public CCstMessage {
 public:
  CCstValueMessage(IDataMgr* data, const std::u16string& module, HWND owner, const std::string& feature = {})
      : CCstMessage(data, module, owner), m_feature(feature) {}

  virtual int ShowWithValues(const std::u16string& value) { return ShowBox(Spec, m_feature, value); }

 protected:
  const std::string& Feature() const { return m_feature; }

 private:
  std::string m_feature;
};

using CCstMessage_05 =
    CCstValueMessage<CstBoxSpec{4125, 4126, kCstStyleWarning, {kInsertValue, kInsertMinimum, kInsertMaximum}}>;
using CCstMessage_98 = CCstValueMessage<CstBoxSpec{4077, 4078, kCstStyleWarning, {kInsertValue}}>;
using CCstMessage_Completed = CCstValueMessage<CstBoxSpec{23084, 23085, kCstStyleOkCancel, {kInsertValue}}>;

// Confirms a value of the feature; Show asks about its current one.
class CCstMessage_36 : public CCstValueMessage<CstBoxSpec{4022, 4023, kCstStyleOkCancel, {kInsertValue}}> {
 public:
  using CCstValueMessage::CCstValueMessage;
  int Show() override;
};

// The settings that a changed setting brings along: the body names the
// feature and the value, a line follows for each entry, and the kinds with
// a closing line end on it. The question answers whether it was accepted;
// the notices answer true whatever the user pressed.
template <CstBoxSpec Spec, UINT Closing, bool Asks>
class CCstContextMessage : public CCstMessage {
 public:
  CCstContextMessage(IDataMgr* data, const std::u16string& module, HWND owner, const std::string& feature,
                     const std::u16string& value)
      : CCstMessage(data, module, owner), m_feature(feature), m_value(value) {}

  bool ShowWithContext(const CstEntries& entries) override {
    CMessage box = MakeBox(Spec, m_feature, m_value);
    for (const CstFeatureOption& entry : entries) AddSettingLine(box, entry.feature, entry.option);
    if (Closing) box.AddTextById(Closing, {m_value});
    const int answer = box.Show();
    return !Asks || IsAccepted(answer);
  }

 private:
  std::string m_feature;
  std::u16string m_value;
};

using CCstMessage_59 =
    CCstContextMessage<CstBoxSpec{4139, 4140, kCstStyleOkCancel, {kInsertName, kInsertValue}}, 4141, true>;
using CCstMessage_60 =
    CCstContextMessage<CstBoxSpec{4142, 4143, kCstStyleWarning, {kInsertName, kInsertValue}}, 0, false>;
using CCstMessage_61 =
    CCstContextMessage<CstBoxSpec{4146, 4147, kCstStyleWarning, {kInsertName, kInsertValue}}, 0, false>;

// A number entered for the feature is above its largest value.
class CCstMessage_55 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithValues(const std::string& feature, LONG number);
};

// The entry for the feature is longer than its maximum.
class CCstMessage_96 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithValues(const std::string& feature);
};

// A value out of its range, named by a label that may show the range
// itself: the label loses the range and its first line end.
class CCstMessage_01 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithValues(const std::u16string& label, const std::u16string& minimum, const std::u16string& maximum);
};

// The length limits of form folder names and form names.
class CCstMessage_48 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  int Show() override;
};

// Two entries for the feature differ; the line below shows both.
class CCstMessage_86 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithValues(const std::string& feature, const std::u16string& first, const std::u16string& second);
};

// The shared forms are full; accepted or not. The conflicts are not read.
class CCstMessage_99 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  bool ShowWithConflicts(const std::string&, const std::string&, const CstEntries&) override;
};

// The forms of the kind in use (shared, or the printer's own when sharing is
// "Off") are full; false without a box when the sharing cannot be read.
class CCstMessage_100 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  bool ShowWithConflicts(const std::string&, const std::string&, const CstEntries&) override;
};

// Kinds whose caption and body the caller names, as a pair (caption id,
// caption id + 1); they answer the box.
template <UINT Style>
class CCstIdPairMessage : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithValues(UINT caption, UINT body) { return ShowBox({caption, body, Style, {}}, {}); }
};

using CCstMessage_32 = CCstIdPairMessage<kCstStyleWarning>;
using CCstMessage_94 = CCstIdPairMessage<kCstStyleYesNo>;
using CCstMessage_102 = CCstIdPairMessage<kCstStyleOkCancel>;

// The caller's value text, in the box style the caller chooses.
class CCstMessage_10 : public CCstMessage {
 public:
  CCstMessage_10(IDataMgr* data, const std::u16string& module, HWND owner, const std::u16string& value,
                 UINT style = kCstStyleWarning)
      : CCstMessage(data, module, owner), m_value(value), m_style(style) {}
  virtual int ShowWithValues(UINT caption, UINT body) {
    return ShowBox({caption, body, m_style, {kInsertValue}}, {}, m_value);
  }

 private:
  std::u16string m_value;
  UINT m_style;
};

// The name of the caller's feature.
class CCstMessage_90 : public CCstMessage {
 public:
  CCstMessage_90(IDataMgr* data, const std::u16string& module, HWND owner, const std::string& feature)
      : CCstMessage(data, module, owner), m_feature(feature) {}
  virtual int ShowWithValues(UINT caption, UINT body) {
    return ShowBox({caption, body, kCstStyleWarning, {kInsertName}}, m_feature);
  }

 private:
  std::string m_feature;
};

// A question about the value text given.
class CCstMessage_97 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithValues(UINT caption, UINT body, const std::u16string& value) {
    return ShowBox({caption, body, kCstStyleYesNo, {kInsertValue}}, {}, value);
  }
};

// A setting that needs an entry which was left empty: the changed setting,
// then a line naming the entry's feature and the note that it is missing.
struct CstMissingEntry {
  UINT caption;
  UINT body;
  const char* entryFeature;
  UINT note;
};

inline constexpr CstMissingEntry kMissingUserId{4011, 4012, "SecurePrintUserID", 4040};
inline constexpr CstMissingEntry kMissingMailboxNumber{4038, 4039, "MailboxNumber", 4041};

// Accepted or not; false without a box when the changed setting cannot be
// named.
template <const CstMissingEntry& Entry>
class CCstMissingEntryMessage : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual bool ShowWithValues(const std::string& feature, const std::string& option) {
    CMessage box = MakeBox(kCstStyleWarning, Entry.caption);
    CstInserts changed;
    if (!BuildText(feature, option, changed)) return false;
    box.AddTextById(Entry.body, changed);
    std::u16string name;
    GetFeatureDisplayName(Entry.entryFeature, name);
    box.AddTextById(kCstSettingLine, {name, LoadText(Entry.note)});
    return IsAccepted(box.Show());
  }
};

using CCstMessage_07_forNullUserID = CCstMissingEntryMessage<kMissingUserId>;
using CCstMessage_42_forNullMailboxNumber = CCstMissingEntryMessage<kMissingMailboxNumber>;

// A document to retrieve needs its name: the label and the document type
// as the retrieval controls name them, then the name's line.
class CCstMessage_42_forNullDocName : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual bool ShowWithValues(UINT label, const std::string& feature);

 private:
  std::u16string ControlName(const std::string& feature, const std::string& control);
};

}  // namespace Qvpf
