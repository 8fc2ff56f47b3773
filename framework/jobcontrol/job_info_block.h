// The facts of one print job that the rendering side needs and cannot find
// in the DEVMODE, in 33 numbered fields of fixed type and capacity, and the
// blob ("QvJI", version 2) in which the user-interface side hands them to
// the rendering side. Both plug-ins build this class, so the field table,
// the block and the blob are the same on both sides.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include <win/windows.h>

namespace Qvpf {

class IDeviceModelMgr;

// Field types; the number travels in the blob.
enum JobInfoFieldType : DWORD {
  kJobInfoWord = 1,     // 16-bit unsigned
  kJobInfoInteger = 2,  // 32-bit
  kJobInfoBinary = 3,   // a record of the field's full capacity
  kJobInfoText = 4,     // narrow ANSI text, NUL-terminated; the capacity counts the terminator
};

// Field numbers.
enum JobInfoField : int {
  kJobInfoJobId = 1,
  kJobInfoDocumentName = 2,
  kJobInfoUserName = 3,
  kJobInfoPrinterName = 4,
  kJobInfoHostName = 5,
  kJobInfoSealwiseAddress = 6,
  kJobInfoPortName = 7,
  kJobInfoPagesPerSide = 8,
  kJobInfoMonitorJobId = 10,
  kJobInfoDestination = 11,
  kJobInfoJobOwnerName = 12,
  kJobInfoJobOwnerPassword = 13,
  kJobInfoHelperJobOwner = 14,
  kJobInfoHelperHostAddress = 15,
  kJobInfoAccountRecord = 16,
  kJobInfoJobType = 17,
  kJobInfoSecureUserId = 18,
  kJobInfoSecurePasscode = 19,
  kJobInfoMailAddress = 21,
  kJobInfoFaxText = 22,
  kJobInfoFaxLine1 = 23,
  kJobInfoFaxLine2 = 24,
  kJobInfoOutputMethodText = 25,
  kJobInfoAccountEnable = 26,  // bit 0 enables field 27 ... bit 6 field 33
  kJobInfoAccountFirst = 27,
  kJobInfoAccountLast = 33,
};
constexpr int kJobInfoFieldCount = 33;

struct JobInfoFieldSpec {
  int number;
  JobInfoFieldType type;
  DWORD capacity;
};
// The field table, in field order.
inline constexpr std::array<JobInfoFieldSpec, kJobInfoFieldCount> kJobInfoFields = {{
    {1, kJobInfoInteger, 4}, {2, kJobInfoText, 261},    {3, kJobInfoText, 257}, {4, kJobInfoText, 257},
    {5, kJobInfoText, 16},   {6, kJobInfoText, 41},     {7, kJobInfoText, 261}, {8, kJobInfoWord, 2},
    {9, kJobInfoWord, 2},    {10, kJobInfoText, 129},   {11, kJobInfoText, 81}, {12, kJobInfoText, 64},
    {13, kJobInfoText, 64},  {14, kJobInfoText, 64},    {15, kJobInfoText, 64}, {16, kJobInfoBinary, 536},
    {17, kJobInfoText, 64},  {18, kJobInfoText, 64},    {19, kJobInfoText, 64}, {20, kJobInfoText, 64},
    {21, kJobInfoText, 129}, {22, kJobInfoText, 25712}, {23, kJobInfoText, 32}, {24, kJobInfoText, 32},
    {25, kJobInfoText, 81},  {26, kJobInfoWord, 2},     {27, kJobInfoText, 65}, {28, kJobInfoText, 65},
    {29, kJobInfoText, 65},  {30, kJobInfoText, 65},    {31, kJobInfoText, 65}, {32, kJobInfoText, 261},
    {33, kJobInfoText, 261},
}};

// Field 16: the job-owner and account data (UTF-16 texts; each slot counts
// its terminator, and a protected-form slot of 17 units is terminated only
// when the text is shorter, so readers bound every slot by its size).
struct JobAccountRecord {
  static constexpr DWORD kEnterName = 0x1;     // the owner-name mode is "EnterName"
  static constexpr DWORD kAccountPopup = 0x2;  // the account pop-up is "On"
  static constexpr DWORD kFromAccountingTool = 0x80000000;

  DWORD flags;
  WCHAR jobOwnerName[33];
  WCHAR accountId[33];
  WCHAR jobOwnerPassword[17];  // protected form
  WCHAR billingId[33];
  WCHAR billingPassword[17];  // protected form
  WCHAR popupJobOwnerName[33];
  WCHAR popupAccountId[33];
  WCHAR popupJobOwnerPassword[17];  // protected form
  WCHAR popupBillingId[33];
  WCHAR popupBillingPassword[17];  // protected form
};
static_assert(sizeof(JobAccountRecord) == 536 && offsetof(JobAccountRecord, jobOwnerName) == 4 &&
              offsetof(JobAccountRecord, accountId) == 70 && offsetof(JobAccountRecord, jobOwnerPassword) == 136 &&
              offsetof(JobAccountRecord, billingId) == 170 && offsetof(JobAccountRecord, billingPassword) == 236 &&
              offsetof(JobAccountRecord, popupJobOwnerName) == 270 &&
              offsetof(JobAccountRecord, popupAccountId) == 336 &&
              offsetof(JobAccountRecord, popupJobOwnerPassword) == 402 &&
              offsetof(JobAccountRecord, popupBillingId) == 436 &&
              offsetof(JobAccountRecord, popupBillingPassword) == 502);

// The blob's header; items follow it back to back, each {field number,
// field type, data length} and the data. All integers little-endian.
struct JobInfoBlobHeader {
  static constexpr DWORD kMagic = 0x51764A49;  // "IJvQ" in memory
  static constexpr DWORD kVersion = 2;

  DWORD magic;
  DWORD version;
  DWORD itemCount;
  DWORD payloadLength;  // total length - 16
};
struct JobInfoBlobItem {
  DWORD field;
  DWORD type;
  DWORD length;
};
static_assert(sizeof(JobInfoBlobHeader) == 16 && sizeof(JobInfoBlobItem) == 12);

class CJobInfoBlock {
 public:
  // The block is allocated whole (std::bad_alloc when it cannot be) and
  // Reset.
  CJobInfoBlock();
  ~CJobInfoBlock();
  CJobInfoBlock(const CJobInfoBlock&) = delete;
  CJobInfoBlock& operator=(const CJobInfoBlock&) = delete;

  // The manager through which the fill steps read settings (borrowed).
  void SetDeviceModelMgr(IDeviceModelMgr* manager) { m_pManager = manager; }

  // Clears every field, then sets field 16 to an all-zero record, field 3 to
  // the process user ("UnknownUser" when unknown) and field 5 to the
  // computer name ("UnknownHost" when unknown).
  void Reset();

  // Copies length bytes into the field (the rest of its capacity zeroed)
  // and marks it set; false for an unknown field, null data or a length
  // above the capacity.
  bool SetFieldData(int field, const void* data, DWORD length);
  // Text fields only; the text with its terminator must fit.
  bool SetFieldText(int field, const std::string& text);
  // Text fields only, converted to the ANSI code page; false, with the field
  // unchanged, when the converted text with its terminator does not fit or
  // holds a character the page has no place for.
  bool SetFieldWide(int field, const std::u16string& text);

  // The stored text of a set text field, else the empty text.
  std::string GetFieldText(int field) const;
  // The field's text widened into buffer (bufferBytes bytes); false when the
  // buffer is smaller than twice the field's stored size or the conversion
  // fails.
  bool GetFieldWide(int field, WCHAR* buffer, DWORD bufferBytes) const;
  // 0 for an unset field; the capacity for words, integers and records; the
  // text length plus 1 for texts.
  DWORD GetFieldSize(int field) const;
  // A word or integer field's value; false when the field is unset or of
  // another type.
  bool GetFieldNumber(int field, DWORD& value) const;
  bool IsFieldSet(int field) const;
  // Copies the 536 bytes of field 16.
  bool GetAccountRecord(BYTE* record) const;
  // Whether account field 27-33 is enabled by field 26 and the record's
  // accounting-tool bit; when it is, its text is copied as by GetFieldWide.
  bool GetAccountText(int field, WCHAR* buffer, DWORD bufferBytes) const;

  // The fill steps of a print job. Settings are read through the attached
  // manager (nothing is read without one); a setting or spooler query that
  // fails leaves the fields it would have filled as they were.
  // Printer and port names, the document name and the job id (field 1).
  void FillFromSpooler(HANDLE printer, DWORD jobId);
  // FillFromSpooler for the job of field 1, then the user and host names,
  // the sealing address, the pages per side, SetJobTypeInfo and
  // SetJobOwnerByHelper. Under the system account the user is the one the
  // spooler names as the job's submitter.
  void FillFromSettings(HANDLE printer);
  // The job-owner, job-type, secure-print and mail-notice fields.
  void SetJobTypeInfo();
  // The account record of field 16 for the user (0) or administrator (1)
  // settings.
  void SetJobOwner(int index);
  // Fields 14 and 15 from the job-owner helper module, when there is one.
  void SetJobOwnerByHelper();

  // The blob's length: 16 plus, per set field of non-zero size, 12 and the
  // size.
  DWORD GetSerializedSize() const;
  // Writes the blob; 0, with nothing written, when size is short.
  DWORD Serialize(BYTE* buffer, DWORD size) const;
  // Reads a blob into the fields. A blob of another magic or version, or
  // whose item count, an item header or an item's data runs past its bytes
  // or its payload length, is refused whole with no field changed. Items of
  // unknown field numbers are skipped; one longer than its field's capacity
  // is dropped.
  bool Deserialize(const BYTE* blob, DWORD size);

  static constexpr DWORD kBlockSize = 29882;

 private:
  struct Descriptor;
  struct Layout;
  Descriptor* FindDescriptor(int field);
  const Descriptor* FindDescriptor(int field) const;
  BYTE* FieldData(const Descriptor& descriptor);
  const BYTE* FieldData(const Descriptor& descriptor) const;

  void StoreUserName();
  void StorePagesPerSide();
  void StoreSealwiseAddress();

  IDeviceModelMgr* m_pManager = nullptr;
  std::unique_ptr<Layout> m_block;
  std::u16string m_spoolerUserName;  // the job's submitter, as the spooler names it
};

}  // namespace Qvpf
