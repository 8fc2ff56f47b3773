// One item of the PJL job header: a small object that reads the settings
// by feature keyword and the job facts by field number and appends zero or
// more PJL lines. Items never report an error; a setting that cannot be read
// or a value that breaks a rule means the item writes less.
//
// Every line goes through one sanitizer before it is written: a value that
// holds '"', a control character (NUL, CR, LF, ESC, DEL and the rest of
// C0) or, outside quotes, a space or '=' could end the line or the quoted
// value and start a command of its own, so the line is dropped and its name
// (never its value) is noted in the framework log.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <win/windows.h>

namespace Qvpf {

class CDeviceModelMgr;
class CJobInfoBlock;
struct JobAccountRecord;

// The page-description language that follows the header.
enum PdlKind : int { kPdlPostScript = 0, kPdlPcl = 1, kPdlMrq = 2 };

// The job types of job-information field 17.
enum PjlJobType : int {
  kJobNormalPrint = 0,
  kJobSecurePrint = 1,
  kJobSamplePrint = 2,
  kJobDelayedPrint = 3,
  kJobFax = 4,
  kJobSaveToMailBox = 5,
  kJobForm = 6,
};

// One row of the PJL text rules; flags and lengths as CheckTextLength takes
// them.
struct PjlTextRule {
  WORD id;
  DWORD flags;
  WORD minLength;
  WORD maxLength;
};

// The account texts of job-information fields 27-33 that the rendering side
// sets and that take precedence over the record and the settings.
inline constexpr int kJoauTextField = 27;
inline constexpr int kJoepTextField = 28;
inline constexpr int kAcidTextField = 29;
inline constexpr int kAcepTextField = 30;
inline constexpr int kDaidTextField = 31;
inline constexpr int kLunaTextField = 32;
inline constexpr int kAcnaTextField = 33;

// Rule ids of the texts the items check.
inline constexpr WORD kRuleClientHost = 1;
inline constexpr WORD kRuleJobOwner = 2;
inline constexpr WORD kRuleAcnaName = 7;
inline constexpr WORD kRuleJobName = 8;
inline constexpr WORD kRuleCommentName = 9;

// A row of the tables that turn an option into a PJL value or a bit.
struct PjlOptionValue {
  std::string_view option;
  const char* value;
};
struct PjlOptionBit {
  std::string_view option;
  WORD bit;
};

// The bits of the image-quality selections.
inline constexpr PjlOptionBit kPjlQualityBits[] = {
    {"Standard", 1}, {"HighQuality", 2}, {"HighResolution", 4}, {"HalfSpeed", 8}};
inline constexpr PjlOptionBit kPjlColorBits[] = {{"Auto", 1}, {"Gray", 2}};
inline constexpr PjlOptionBit kPjlOnOffBits[] = {{"On", 1}, {"Off", 2}};
inline constexpr PjlOptionBit kPjlImageTypeBits[] = {{"Standard", 1}, {"Photo", 2}, {"Presentation", 4}, {"Web", 8},
                                                     {"CAD", 16},     {"POP", 32},  {"Off", 64}};

// An on/off item of image quality: "On" gives ON (OFF when the item asks
// for a selectable option and a constraint dims or hides it), "Off" OFF,
// another readable option nothing, or OFF when the item says so.
struct PjlSwitch {
  const char* code;
  const char* feature;
  bool isSetLine;
  bool onNeedsSelectable;
  bool otherIsOff;
};

// The value of the option's row; nullptr for an option without one.
const char* FindPjlValue(std::span<const PjlOptionValue> table, std::string_view option);

class CPjlItem {
 public:
  // Both are borrowed and used only while the item lives.
  CPjlItem(CDeviceModelMgr& manager, CJobInfoBlock& block);
  virtual ~CPjlItem();
  CPjlItem(const CPjlItem&) = delete;
  CPjlItem& operator=(const CPjlItem&) = delete;

  // The make step: takes the header's PDL kind (and, for the booklet-type
  // item, the caller's sheet count), sets the terminator of the kind and
  // answers the lines the item writes.
  std::string Make(int pdlKind, const int* bookletSheets);
  // Appends the item's lines; the base writes nothing.
  virtual void Write(std::string& text);

 protected:
  // The line shapes, each followed by the terminator.
  void FormatPjlSet(std::string& text, std::string_view name, std::string_view value, bool quoted);
  void FormatPjlSetWide(std::string& text, const std::u16string& value);
  void FormatPjlJobAttr(std::string& text, std::string_view code, std::string_view value);
  void FormatPjlJobAttrWide(std::string& text, std::string_view code, const std::u16string& value);
  void FormatPjlJobAttrRaw(std::string& text, std::string_view attribute);
  // A line of free text (a comment); the tail is checked as a quoted value.
  void WriteTextLine(std::string& text, std::string_view head, std::string_view tail);
  // A whole line another module made; only control characters are refused.
  void WriteModuleLine(std::string& text, std::string_view line);
  // A fixed line of the item's own, written as it stands.
  void WriteFixedLine(std::string& text, std::string_view line);

  // Settings. Read answers false, the option empty, when it cannot be read;
  // Is answers whether it was read and equals the option exactly.
  bool Read(const char* feature, std::string& option);
  std::string ReadOrEmpty(const char* feature);
  bool Is(const char* feature, std::string_view option);
  bool ReadInt(const char* feature, int& value);
  // The table's value for the current option; nullptr when the feature
  // cannot be read or its option has no row.
  const char* ReadMapped(const char* feature, std::span<const PjlOptionValue> table);
  // The bit of the current option (or, with orDefault, of the default when
  // the current one cannot be read); 0 for an option without a row.
  WORD ReadBit(const char* feature, std::span<const PjlOptionBit> table, bool orDefault);
  // One line of the table's value for the feature's option, when it has one.
  void WriteMappedAttr(std::string& text, std::string_view code, const char* feature,
                       std::span<const PjlOptionValue> table);
  void WriteMappedSet(std::string& text, std::string_view name, const char* feature,
                      std::span<const PjlOptionValue> table);
  // The line of an on/off item, under the usual condition.
  void WriteSwitch(std::string& text, const PjlSwitch& item);
  // The colour-adjustment bit of the image-quality selections: under PCL
  // "ImageAdjustmentMode", under MRQ "General" of "GraphicsMode" or, in its
  // "Expert" mode, the adjustment again; current or default options.
  WORD ReadImageAdjustmentBit();
  // The current option, else the first value of the feature's default.
  bool GetCurrentOrDefaultOption(const char* feature, std::string& option);
  // The first value of an option's attribute.
  bool ReadOptionAttribute(const char* feature, const char* option, const char* attribute, std::string& value);

  int GetJobType();
  bool IsFaxOrForm();
  // The kind is PCL or MRQ and the job is neither fax nor form.
  bool IsUsualCondition();
  bool IsAccountingSystemOn();
  bool IsBillingIdInUse();
  bool IsAccountPopupOn();

  // The text rules of this item; a maximum set here reaches no other item.
  bool CheckRuleText(WORD id, std::string& text, WORD& status);
  bool CheckRuleTextW(WORD id, std::u16string& text, WORD& status);
  bool SetRuleMaxLength(WORD id, DWORD value);
  // "*MaxLength:" of the item's option of "PJLInfo" (or, where the feature
  // set asks, of "MFPJLInfo_Ponly") into the rule; false when unreadable.
  bool ApplyDescriptionMaxLength(const char* code, WORD rule, bool printerOnlyFeature);
  const char* MaxLengthFeature(bool printerOnlyFeature);

  // Job facts.
  std::string FieldText(int field);
  // The text of a text field in UTF-16, read into a buffer of the given
  // units; false when it does not fit or does not convert.
  bool FieldWide(int field, size_t units, std::u16string& text);
  // An enabled account text (fields 27-33) in a buffer of the given units.
  bool AccountText(int field, size_t units, std::u16string& text);
  // The 16-bit value of a word field, 0 when it is not set.
  WORD FieldWord(int field);
  // The account record, all zero when it cannot be read.
  JobAccountRecord AccountRecord();
  int PdlKind() const { return m_pdlKind; }
  const int* BookletSheets() const { return m_pBookletSheets; }
  CDeviceModelMgr& Manager() { return m_manager; }
  CJobInfoBlock& Block() { return m_block; }

 private:
  PjlTextRule* FindRule(WORD id);
  // Appends the line and the terminator when it fits the work buffer.
  void AppendLine(std::string& text, std::string_view name, const std::string& line);

  CDeviceModelMgr& m_manager;
  CJobInfoBlock& m_block;
  int m_pdlKind = 0;
  const int* m_pBookletSheets = nullptr;
  std::string m_terminator = "\r\n";
  std::unique_ptr<PjlTextRule[]> m_rules;
};

// Declares an item class whose one operation is Write.
#define QV_PJL_ITEM(Name)                   \
  class Name final : public CPjlItem {      \
   public:                                  \
    using CPjlItem::CPjlItem;               \
    void Write(std::string& text) override; \
  }

// Whether a value may stand in a PJL line: no '"' and no control character;
// outside quotes also no space and no '='.
bool IsSafePjlValue(std::string_view value, bool quoted);

// The text of an account-record slot, up to its terminator or the end of
// the slot (a full protected password has no terminator).
template <size_t N>
std::u16string AccountSlot(const WCHAR (&slot)[N]) {
  size_t length = 0;
  while (length < N && slot[length] != 0) ++length;
  return std::u16string(slot, length);
}

}  // namespace Qvpf
