// The render core's road to the driver's settings: the feature settings and
// description keywords that the job's device model holds, a few values of
// the job's information block, and the PJL job header and trailer built by
// the framework's PJL maker.
//
// Each operation answers 1 on success and 0 when a pointer is missing, the
// PDEV object has no device model or the lookup fails; then nothing is
// written and callers use their own defaults. Texts are copied into the
// caller's buffer of the stated size, cut to fit and always terminated.
#pragma once

#include <win/prcomoem.h>
#include <win/windows.h>

namespace Qvpf {

class CDeviceModelMgr;
class CJobInfoBlock;
class COemPDEVUni;

inline constexpr DWORD kMailboxNumberChars = 512;
inline constexpr DWORD kJobInfoFieldTextSize = 256;
inline constexpr DWORD kJobInfoStringsSize = 2112;
inline constexpr DWORD kStringDigestSize = 17;
inline constexpr DWORD kFontRecordSize = 192;
inline constexpr DWORD kFontRecordNameOffset = 128;

// Where GetJobInfoStrings puts each wide text of its block: host name,
// document name, secure-marking id, user name, printer name.
struct JobInfoStringSlot {
  int field;
  DWORD offset;
  DWORD size;  // bytes, terminator included
};
inline constexpr JobInfoStringSlot kJobInfoStringSlots[] = {
    {5, 0, 522}, {2, 522, 522}, {6, 1044, 32}, {3, 1076, 514}, {4, 1590, 522},
};

// The current option keyword of the feature.
int CopySettingValue(COemPDEVUni* pdev, const char* feature, char* buffer, DWORD size);
// The value of a description keyword such as "*CapSupport_JBA:".
int GetDeviceKeywordValue(COemPDEVUni* pdev, const char* keyword, char* buffer, DWORD size);
// The first value of a feature's attribute ("*MaxValue:", "*DefaultOption:" ...).
int GetFeatureAttribute(COemPDEVUni* pdev, const char* feature, const char* attribute, char* buffer, DWORD size);
// The display name of "MailboxNumber" without access-key marks, in
// kMailboxNumberChars wide characters.
int GetMailboxNumber(COemPDEVUni* pdev, LPWSTR buffer);
// The "*MaxLength:" of the PJL item ("JOAU", "DAID", "ACID", "LUNA", "ACNA")
// among the options of "PJLInfo", as a decimal number.
int GetPjlMaxLength(COemPDEVUni* pdev, const char* item, DWORD* length);
// 1 when the paper type is among the options the duplex constraint leaves
// selectable for "BypassPaperType".
int IsPaperTypeDuplexSelectable(COemPDEVUni* pdev, const char* paperType);
// The job-type text of the job's information (kJobInfoFieldTextSize bytes).
int GetJobInfoFieldText(COemPDEVUni* pdev, char* buffer);
// The job's wide texts in one kJobInfoStringsSize-byte block laid out by
// kJobInfoStringSlots; 0 without the document's information.
int GetJobInfoStrings(COemPDEVUni* pdev, BYTE* block);
// 1 when the administrator's pre-configuration enforces "OutputColor".
int IsOutputColorEnforced(DEVOBJ* devobj);
// The protected form of the text, at most 16 characters, terminated, in
// kStringDigestSize bytes.
int MakeStringDigest16(const char* text, char* digest);
// The record of `count` kFontRecordSize-byte records whose wide name (at
// kFontRecordNameOffset) equals the name, read in code page 932 and else
// as UTF-8; null for an empty or unreadable name or when none matches.
const BYTE* FindFontRecordByName(const BYTE* records, DWORD count, const char* name);
// The resource-string module's name, in MAX_PATH wide characters.
int GetResourceStringDllName(COemPDEVUni* pdev, LPWSTR buffer);
// The output-bin rule for the job's destination text and, when it changed a
// setting, the start-up rules again (1); a mailbox output method turns
// offset stacking off. 0 and nothing changed for a PostScript job.
int ApplyOutputMethodRules(CDeviceModelMgr* manager, CJobInfoBlock* block);
// The PJL job header (header 1) or trailer (0) of the job in a new
// zero-filled GlobalAlloc'ed buffer of exactly its length, no terminator;
// the caller frees it with GlobalFree. bookletSheets is the booklet sheet
// count the header reports, null for none. 0, or -1 when it cannot be made.
[[nodiscard]] int BuildPjlJobHeader(COemPDEVUni* pdev, int header, const int* bookletSheets, BYTE** buffer,
                                    DWORD* length);

}  // namespace Qvpf
