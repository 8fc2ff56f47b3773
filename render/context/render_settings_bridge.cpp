// The render core's road to the driver's settings.
#include "render/context/render_settings_bridge.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/base/secure_value.h"
#include "framework/base/text_cleanup.h"
#include "framework/constraints/constraint_macro.h"
#include "framework/constraints/option_rules.h"
#include "framework/description/pre_config_info.h"
#include "framework/jobcontrol/pjl_maker.h"
#include "framework/model/feature_names.h"
#include "render/context/description_keywords.h"
#include "render/context/oem_pdev.h"
#include "render/context/resource_module.h"

namespace Qvpf {

namespace {

// Answers the render core's questions about a job by fetching the current option, description text
// or job-info field through the PDEV object's device model manager or document. Text results pass
// through CopyText, which cuts them to the caller's buffer and terminates them, so a long value is
// shortened rather than refused. The functions that take a PDEV object accept a null one and
// report failure. ApplyOutputMethodRules changes settings, and BuildPjlJobHeader runs it before it
// writes the PJL text, so the text follows the adjusted options.
constexpr char kDuplexPaperTypeMacro[] = "@CM_PaperType_CanSelectWhen_Duplex";
constexpr UINT kShiftJisCodePage = 932;
constexpr DWORD kFontRecordNameChars = (kFontRecordSize - kFontRecordNameOffset) / sizeof(WCHAR);

CDeviceModelMgrDdm* ManagerOf(COemPDEVUni* pdev) { return pdev ? pdev->GetDeviceModel() : nullptr; }

DocumentInfoBase* DocumentOf(COemPDEVUni* pdev) { return pdev ? pdev->GetDocumentInfo() : nullptr; }

// The size counts characters, not bytes, and must be at least 1, since size - 1 would wrap at 0;
// callers check this first. With size 4, "ABCDE" becomes "ABC" and a terminator.
template <typename Char>
int CopyText(const std::basic_string<Char>& text, Char* buffer, DWORD size) {
  const size_t count = std::min<size_t>(text.size(), size - 1);
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = 0;
  return 1;
}

bool ParseDecimalText(const std::string& text, DWORD& value) {
  // Nine digits at most keep the number within 999999999, so the DWORD cannot overflow. Signs and
  // spaces are refused too, and value is left untouched on failure.
  if (text.empty() || text.size() > 9) return false;
  DWORD number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<DWORD>(c - '0');
  }
  value = number;
  return true;
}

// The name in UTF-16 by the code page; empty when it holds a byte sequence
// the page does not know.
std::u16string DecodeStrict(UINT codePage, const char* name) {
  const int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
  // The length -1 makes the count include the terminator, so 0 is a failed conversion and 1 an
  // empty name.
  if (count <= 1) return {};
  std::u16string text(static_cast<size_t>(count), u'\0');
  if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, name, -1, text.data(), count) != count) return {};
  text.resize(static_cast<size_t>(count - 1));
  return text;
}

// The record's name, bounded by the record.
std::u16string RecordName(const BYTE* record) {
  WCHAR name[kFontRecordNameChars] = {};
  // Copying into an aligned array lets the record start at any byte address. A name that fills its
  // field needs no terminator, because the search stops at the field's end.
  std::memcpy(name, record + kFontRecordNameOffset, sizeof name);
  return std::u16string(name, std::find(name, name + kFontRecordNameChars, u'\0'));
}

}  // namespace

int CopySettingValue(COemPDEVUni* pdev, const char* feature, char* buffer, DWORD size) {
  CDeviceModelMgrDdm* manager = ManagerOf(pdev);
  std::string option;
  if (!manager || !feature || !buffer || size == 0 || FAILED(manager->GetCurrentOptionA(feature, option))) return 0;
  return CopyText(option, buffer, size);
}

int GetDeviceKeywordValue(COemPDEVUni* pdev, const char* keyword, char* buffer, DWORD size) {
  std::string value;
  if (!keyword || !buffer || size == 0 || !ReadKeyword(ManagerOf(pdev), keyword, size, value)) return 0;
  return CopyText(value, buffer, size);
}

int GetFeatureAttribute(COemPDEVUni* pdev, const char* feature, const char* attribute, char* buffer, DWORD size) {
  std::string value;
  if (!feature || !attribute || !buffer || size == 0 ||
      !ReadFeatureAttribute(ManagerOf(pdev), feature, attribute, size, value))
    return 0;
  return CopyText(value, buffer, size);
}

int GetMailboxNumber(COemPDEVUni* pdev, LPWSTR buffer) {
  CDeviceModelMgrDdm* manager = ManagerOf(pdev);
  std::u16string name;
  if (!manager || !buffer || !manager->GetFeatureDisplayNameW("MailboxNumber", name)) return 0;
  // The buffer must hold kMailboxNumberChars characters; no size is passed in to check it.
  return CopyText(StripAccessKeys(name), buffer, kMailboxNumberChars);
}

int GetPjlMaxLength(COemPDEVUni* pdev, const char* item, DWORD* length) {
  CDeviceModelMgrDdm* manager = ManagerOf(pdev);
  std::vector<std::string> values;
  if (!manager || !item || !length || FAILED(manager->GetOptionAttributeList("PJLInfo", item, "*MaxLength:", values)) ||
      values.empty())
    return 0;
  // Only the first listed value counts, and length is written only when it parses.
  return ParseDecimalText(values.front(), *length) ? 1 : 0;
}

int IsPaperTypeDuplexSelectable(COemPDEVUni* pdev, const char* paperType) {
  CDeviceModelMgrDdm* manager = ManagerOf(pdev);
  std::vector<std::string> options;
  if (!manager || !paperType ||
      !EvaluateConstraintMacro(manager->GetDescription(), manager, kDuplexPaperTypeMacro, "BypassPaperType", options))
    return 0;
  // The macro yields the paper types that may be chosen with duplex; the match is exact, including
  // case.
  return std::find(options.begin(), options.end(), paperType) != options.end() ? 1 : 0;
}

int GetJobInfoFieldText(COemPDEVUni* pdev, char* buffer) {
  DocumentInfoBase* document = DocumentOf(pdev);
  if (!document || !buffer) return 0;
  return CopyText(document->JobInfo.GetFieldText(kJobInfoJobType), buffer, kJobInfoFieldTextSize);
}

int GetJobInfoStrings(COemPDEVUni* pdev, BYTE* block) {
  DocumentInfoBase* document = DocumentOf(pdev);
  if (!document || !block) return 0;
  std::memset(block, 0, kJobInfoStringsSize);
  for (const JobInfoStringSlot& slot : kJobInfoStringSlots) {
    // Room is in bytes with space for a terminator: a field size of 32 gives 66 bytes, or 33 wide
    // characters.
    const DWORD room = 2 * (document->JobInfo.GetFieldSize(slot.field) + 1);
    std::vector<WCHAR> wide(room / sizeof(WCHAR), u'\0');
    // A field that cannot be read leaves its slot zero-filled from the memset above, and the call
    // still answers 1.
    if (!document->JobInfo.GetFieldWide(slot.field, wide.data(), room)) continue;
    const std::u16string text(wide.data());
    // Cutting in a zeroed array of the slot's size keeps a terminator inside the slot: 64 bytes
    // hold at most 31 characters of text.
    std::vector<WCHAR> cut(slot.size / sizeof(WCHAR), u'\0');
    CopyText(text, cut.data(), static_cast<DWORD>(cut.size()));
    std::memcpy(block + slot.offset, cut.data(), slot.size);
  }
  return 1;
}

int IsOutputColorEnforced(DEVOBJ* devobj) {
  if (!devobj || !devobj->hPrinter) return 0;
  std::string option;
  // Only the presence of an enforced option matters; its value is dropped.
  return CPreConfigInfo(devobj->hPrinter, nullptr).GetEnforcedOption("OutputColor", option) ? 1 : 0;
}

int MakeStringDigest16(const char* text, char* digest) {
  if (!text || !digest) return 0;
  return CopyText(EncodeSecureValue(text), digest, kStringDigestSize);
}

const BYTE* FindFontRecordByName(const BYTE* records, DWORD count, const char* name) {
  if (!records || !name || !*name) return nullptr;
  std::u16string wide = DecodeStrict(kShiftJisCodePage, name);
  // UTF-8 is tried only when the bytes are not valid Shift-JIS, so a name valid in both is looked
  // up as Shift-JIS alone.
  if (wide.empty()) wide = DecodeStrict(CP_UTF8, name);
  if (wide.empty()) return nullptr;
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* record = records + static_cast<size_t>(i) * kFontRecordSize;
    // With duplicate names the first record wins. The answer points into the caller's records and
    // lives only as long as they do.
    if (RecordName(record) == wide) return record;
  }
  return nullptr;
}

int GetResourceStringDllName(COemPDEVUni* pdev, LPWSTR buffer) {
  if (!pdev || !buffer) return 0;
  const std::u16string name = GetResourceStringModuleName(pdev->printer, pdev->description);
  if (name.empty()) return 0;
  return CopyText(name, buffer, MAX_PATH);
}

int ApplyOutputMethodRules(CDeviceModelMgr* manager, CJobInfoBlock* block) {
  std::string pdl;
  // PostScript jobs leave here with their settings unchanged.
  if (!manager || !block || FAILED(manager->GetCurrentOptionA(feature::kPdlKind, pdl)) || pdl == "PS") return 0;
  const bool changed = ResolveMailboxOutputBin(*manager, block->GetFieldText(kJobInfoOutputMethodText));
  // The startup rules run again only after the output bin changed, and before OutputMethod is read
  // below, so that the test sees their result.
  if (changed) manager->ApplyStartupRules();
  if (CurrentOptionOf(*manager, "OutputMethod").find("MailBin") != std::string::npos)
    manager->SetCurrentOptionA(feature::kOffsetStacking, "None");
  // Reports the bin change only; offset stacking may have been set to "None" even when this is 0.
  return changed ? 1 : 0;
}

// Answers 0 on success and -1 on failure, unlike the 1 and 0 used above. A non-zero header selects
// the header, zero the trailer. The caller frees the buffer with GlobalFree.
int BuildPjlJobHeader(COemPDEVUni* pdev, int header, const int* bookletSheets, BYTE** buffer, DWORD* length) {
  CDeviceModelMgrDdm* manager = ManagerOf(pdev);
  DocumentInfoBase* document = DocumentOf(pdev);
  if (!manager || !document || !buffer || !length) return -1;
  *buffer = nullptr;
  *length = 0;
  CJobInfoBlock& block = document->JobInfo;
  // A block already received with the document is kept; otherwise it is filled here from the
  // printer's settings.
  if (!document->JobInfoReceived) {
    block.SetDeviceModelMgr(manager);
    block.FillFromSettings(pdev->printer);
  }
  ApplyOutputMethodRules(manager, &block);
  std::string text;
  CPjlMaker maker(*manager, block, bookletSheets);
  const bool written = header ? maker.WriteHeader(text) : maker.WriteTrailer(text);
  if (!written || text.empty()) return -1;
  // The block has no terminator, so the caller must go by length.
  BYTE* bytes = static_cast<BYTE*>(GlobalAlloc(GPTR, text.size()));
  if (!bytes) return -1;
  std::memcpy(bytes, text.data(), text.size());
  *buffer = bytes;
  *length = static_cast<DWORD>(text.size());
  return 0;
}

}  // namespace Qvpf
