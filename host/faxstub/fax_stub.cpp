// The host's stand-in for the outside fax module a description names with
// "*DFaxDLL:": it shows no dialog. Each call it takes is one line
// "fax module: ..." on the output of the program that loaded it, so that
// what qvhost prints shows what the driver handed over. A fax job's user
// answers with the numbers, sender and comment below; the answers can be
// changed through the environment of this machine:
//   QV_FAX_STUB_ANSWER=cancel   the user cancels the fax dialog;
//   QV_FAX_STUB_PAPER=A4|Letter the cover sheet's paper, else the paper the
//                               driver's flags name;
//   QV_FAX_STUB_COVER=off       the user asks for no cover sheet.
#include <win/windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "framework/jobcontrol/dfax_handler_proxy.h"

namespace {

// The driver calls the entries through its own types, which these must be.
using Qvpf::FaxInfoRecord;

constexpr DWORD kFlagLetter = 8;
constexpr BYTE kPaperA4 = 0;
constexpr BYTE kPaperLetter = 1;
constexpr BYTE kRecipientsListed = 1;
// The driver's text buffer of StartDocFax and StartDocFaxEx.
constexpr size_t kAnswerBufferSize = 25712;

enum FaxText { kRecipients, kRecipientText, kComment, kSenderOne, kSenderTwo, kSenderFive, kSenderFour, kSenderThree };

char16_t g_recipients[] =
    u"0355501234 Ann Archer\0"
    u"0355505678 Bo Berg\0";
char16_t g_comment[] = u"Please find the signed order attached.";
char16_t g_sender_one[] = u"Cal Carter";
char16_t g_sender_two[] = u"QV Trading";
char16_t g_sender_three[] = u"12 Harbour Road";
char16_t g_sender_four[] = u"0355509999";
char16_t g_sender_five[] = u"0355509998";

// The job text the module writes for the driver, which puts it among the
// job's PJL lines: the destinations.
constexpr char kJobText[] = "@PJL COMMENT FAX TO=0355501234,0355505678";

std::string Narrow(const char16_t* wide) {
  std::string text;
  for (; wide && *wide; ++wide) text += *wide < 0x80 ? static_cast<char>(*wide) : '?';
  return text;
}

// The folder the driver hands over at the start of its buffer, read no
// further than the buffer.
std::string BufferFolder(const BYTE* buffer) {
  if (!buffer) return std::string();
  std::u16string folder;
  for (size_t at = 0; at + 1 < kAnswerBufferSize; at += 2) {
    char16_t unit;
    std::memcpy(&unit, buffer + at, sizeof unit);
    if (unit == 0) break;
    folder += unit;
  }
  return Narrow(folder.c_str());
}

void Record(const std::string& call) {
  std::printf("fax module: %s\n", call.c_str());
  std::fflush(stdout);
}

bool Setting(const char* name, const char* value) {
  const char* set = std::getenv(name);
  return set && std::strcmp(set, value) == 0;
}

std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
  return text;
}

// 1 with the job text in the buffer, 0 when the user cancels.
int Answer(BYTE* buffer) {
  if (Setting("QV_FAX_STUB_ANSWER", "cancel")) {
    Record("cancelled");
    return 0;
  }
  if (buffer) std::memcpy(buffer, kJobText, sizeof kJobText);
  return 1;
}

BYTE CoverPaper(DWORD flags) {
  if (Setting("QV_FAX_STUB_PAPER", "A4")) return kPaperA4;
  if (Setting("QV_FAX_STUB_PAPER", "Letter")) return kPaperLetter;
  return flags & kFlagLetter ? kPaperLetter : kPaperA4;
}

void FillCoverSheet(FaxInfoRecord& record, DWORD flags) {
  record = FaxInfoRecord{};
  if (Setting("QV_FAX_STUB_COVER", "off")) return;
  record.value = 1;
  record.flags[0] = CoverPaper(flags);
  record.flags[1] = kRecipientsListed;
  record.count = 1;  // the sender block is shown
  record.texts[kRecipients] = g_recipients;
  record.texts[kComment] = g_comment;
  record.texts[kSenderOne] = g_sender_one;
  record.texts[kSenderTwo] = g_sender_two;
  record.texts[kSenderThree] = g_sender_three;
  record.texts[kSenderFour] = g_sender_four;
  record.texts[kSenderFive] = g_sender_five;
}

}  // namespace

extern "C" {

int SetHelpFax(WCHAR* help_file) {
  Record("SetHelpFax " + Narrow(help_file));
  return help_file && *help_file ? 1 : 0;
}

int uiPhonebook(HWND parent, WCHAR* folder) {
  Record(std::string("uiPhonebook ") + (parent ? "owner" : "no owner") + " " + Narrow(folder));
  return 1;
}

int StartDocFax(int reserved, LONG_PTR, BYTE* buffer, DWORD flags) {
  Record("StartDocFax " + std::to_string(reserved) + " " + Hex(flags) + " " + BufferFolder(buffer));
  return Answer(buffer);
}

int StartDocFaxEx(int reserved, LONG_PTR, BYTE* buffer, DWORD flags, HANDLE printer, FaxInfoRecord* record) {
  Record("StartDocFaxEx " + std::to_string(reserved) + " " + Hex(flags) + " " + BufferFolder(buffer) +
         (printer ? " printer" : " no printer"));
  if (record) FillCoverSheet(*record, flags);
  return Answer(buffer);
}

void FreeAllocatedMemory_Fax(FaxInfoRecord*) { Record("FreeAllocatedMemory_Fax"); }
}

static_assert(std::is_same_v<decltype(&SetHelpFax), Qvpf::SetHelpFaxProc>);
static_assert(std::is_same_v<decltype(&uiPhonebook), Qvpf::UiPhonebookProc>);
static_assert(std::is_same_v<decltype(&StartDocFax), Qvpf::StartDocFaxProc>);
static_assert(std::is_same_v<decltype(&StartDocFaxEx), Qvpf::StartDocFaxExProc>);
static_assert(std::is_same_v<decltype(&FreeAllocatedMemory_Fax), Qvpf::FreeFaxMemoryProc>);
