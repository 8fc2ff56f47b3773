// The bytes that open and close a job stream around its pages.
#include "render/job/job_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <win/winspool.h>

#include "render/context/ansi_text.h"
#include "render/context/device_data_reader.h"
#include "render/context/device_data_store.h"
#include "render/context/device_value.h"
#include "render/context/document_info.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/context/render_settings_bridge.h"
#include "render/job/booklet_poster.h"
#include "render/job/job_info_comment.h"
#include "render/job/job_settings_block.h"
#include "render/job/job_ticket.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/page_operators.h"
#include "render/pclxl/pclxl_codes.h"
#include "render/pclxl/pclxl_encoders.h"

namespace Qvpf {

namespace {

using namespace pclxl;

// Brackets the pages of a job with the bytes the printer needs before and after them.
// BeginJobStream sends the PJL header, the stream header line, the session operators and the
// identity comments in that order; EndJobStream undoes them from the inside out, closing the data
// source and session before the PJL trailer. Everything goes out through the context's
// outputState, so the order of calls is the order of bytes. The timed comments share JobStartTick
// in the context: one comment with the start mark sets it and the later ones count from it.
constexpr DeviceSettingId kFormModeSetting = 336;
constexpr DeviceSettingId kPassThroughSetting = 1358;
constexpr DeviceSettingId kErrorReportSetting = 1336;
constexpr DeviceSettingId kResolutionX = 20;
constexpr DeviceSettingId kResolutionY = 21;
constexpr DeviceSettingId kProtocolValue = 8205;

constexpr char kUniversalExit[] = "\x1b%-12345X";
constexpr char kEndOfJob[] = "@PJL EOJ\n";
constexpr DWORD kJobInfoPieceSize = 513;
constexpr size_t kCommentNameChars = 64;
constexpr int kCommentPartSize = 261;

// Both ends of the stream ask this. The answer has to be the same at both, since a form job opens
// no session and so must not close one.
bool IsFormMode(RenderContext& context) { return ReadDeviceSetting(context, kFormModeSetting, kTypeWord) == 1; }

// OutBytes answers the number of bytes it took, so anything but the full length counts as a
// failure. The length comes from the string, which keeps the terminating zero out of the stream.
int WriteText(RenderContext& context, const std::string& text) {
  return OutBytes(context.outputState, DWORD(text.size()), text.data()) == int(text.size()) ? 0 : -1;
}

// The three numbers of a protocol version as the stream prints them.
std::string VersionTriple(DWORD version) {
  char text[16];
  // Each part is one byte, with the highest byte of the value dropped: 0x020100 prints as "2.1.0".
  // The longest result, "255.255.255", fits the buffer.
  std::snprintf(text, sizeof text, "%u.%u.%u", unsigned(version >> 16 & 0xFF), unsigned(version >> 8 & 0xFF),
                unsigned(version & 0xFF));
  return text;
}

bool ReadOsVersion(OSVERSIONINFOW& info) {
  info = {};
  // GetVersionExW rejects a structure whose size field is not set, so this must come before the
  // call.
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) != FALSE;
}

// A wide text in the ANSI code page, at most `limit` bytes; empty when it
// cannot be converted.
std::string ToAnsi(LPCWSTR text, size_t limit) {
  if (!text || !*text) return {};
  LPSTR converted = WideToAnsiDup(text);
  if (!converted) return {};
  // The text is copied before the converted buffer is released, so callers never own a global
  // block.
  std::string result(converted);
  GlobalFree(converted);
  // The limit counts bytes after the conversion, not wide characters of the source.
  if (result.size() > limit) result.resize(limit);
  return result;
}

std::string PortName(HANDLE printer) {
  DWORD needed = 0;
  // This first call has no buffer and is expected to fail; it only fills in the size. A size
  // smaller than the structure means the spooler gave nothing usable, for example for a null
  // handle.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::string port;
  // The spooler puts the strings behind the structure in the same block, which is why the block is
  // larger than the structure and why the port name must be converted before the block is freed.
  if (auto* info = static_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, needed))) {
    if (GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed))
      port = ToAnsi(info->pPortName, kCommentPartSize - 1);
    GlobalFree(info);
  }
  return port;
}

std::string DateAndTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[40];
  std::snprintf(text, sizeof text, "[%04d,%02d/%02d,%02d:%02d:%02d]", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  return text;
}

std::string DocumentAndPort(RenderContext& context) {
  std::u16string name(context.job.DocumentName);
  // The cut is made on the wide text, so it counts UTF-16 units; the ANSI form may be longer than
  // 64 bytes.
  if (name.size() > kCommentNameChars) name.resize(kCommentNameChars);
  // A missing name or port leaves an empty pair of brackets, so the comment keeps its two fields.
  return "[" + ToAnsi(reinterpret_cast<LPCWSTR>(name.c_str()), kCommentPartSize - 1) + "][" +
         PortName(context.printer) + "]";
}

std::string Elapsed(RenderContext& context) {
  char text[24];
  // The unsigned subtraction survives a wrap of the tick counter: a start of 0xFFFFFFF0 and a
  // present tick of 0x10 give 32 ms.
  std::snprintf(text, sizeof text, "[%ldms]", long(GetTickCount() - context.job.JobStartTick));
  return text;
}

// The device data file behind its last backslash, with the versions of the
// file and its companion; empty when there is none.
std::string DeviceDataIdentity(RenderContext& context) {
  const std::u16string path = context.printer ? FindDeviceDataFileName(context.printer) : std::u16string();
  const size_t slash = path.rfind(u'\\');
  OSVERSIONINFOW os;
  // The version is read only once a backslash was found. Without a printer the path is empty, no
  // backslash exists and the result is empty too.
  if (slash == std::u16string::npos || !ReadOsVersion(os)) return {};
  const std::u16string file = path.substr(slash + 1);
  const DeviceDataReader* ddd = context.primaryReader;
  const DeviceDataReader* cdd = context.companionReader;
  const std::string fileText = ToAnsi(reinterpret_cast<LPCWSTR>(file.c_str()), MAX_PATH);
  const std::string servicePack = ToAnsi(os.szCSDVersion, sizeof os.szCSDVersion);
  // This is the value as the device gives it, while the stream header prints the one
  // GetProtocolVersion has held to its range.
  const auto protocol = static_cast<unsigned long>(QueryDeviceValue(context, kProtocolValue, kTypeDword, 4));
  char text[512];
  // A reader that is absent prints version 0. Text beyond 511 characters is cut by snprintf, not
  // written past the buffer.
  std::snprintf(text, sizeof text, "[%s:%lx:%lx][%lx:%lx:%lx:%lx:%s][%lx]", fileText.c_str(),
                static_cast<unsigned long>(ddd ? ddd->version() : 0),
                static_cast<unsigned long>(cdd ? cdd->version() : 0), static_cast<unsigned long>(os.dwMajorVersion),
                static_cast<unsigned long>(os.dwMinorVersion), static_cast<unsigned long>(os.dwBuildNumber),
                static_cast<unsigned long>(os.dwPlatformId), servicePack.c_str(), protocol);
  return text;
}

int EmitNarrowComment(RenderContext& context, const std::string& text, WORD flags) {
  // Each byte becomes one wide unit and EmitDiagnosticComment turns it back to ANSI, so ASCII text
  // arrives unchanged.
  std::u16string wide(text.begin(), text.end());
  return EmitDiagnosticComment(&context, reinterpret_cast<LPCWSTR>(wide.c_str()), flags);
}

// The job-information lines between the trailer's universal exit and its
// last line, in pieces of at most 512 bytes.
int WriteJobInfoLines(RenderContext& context) {
  // Without the job information object the whole trailer fails before its last line.
  if (!context.jobInfoComment) return -1;
  char piece[kJobInfoPieceSize];
  // Starting at 1 makes sure of at least one call; the loop ends when WriteJobInfoComment sets it
  // to 0. Pieces sent before a failure stay in the output.
  for (int more = 1; more;) {
    const int length = WriteJobInfoComment(context.jobInfoComment, piece, sizeof piece, &more);
    if (length < 0 || OutBytes(context.outputState, DWORD(length), piece) != length) return -1;
  }
  return 0;
}

// The cover page the application's side made for a fax job, as its record
// holds it: the page's byte count, four more bytes, then the page. A count
// past the record's end is cut to what the record holds.
std::string_view ApplicationCoverPage(RenderContext& context) {
  constexpr size_t kHead = 8;
  const DocumentInfoBase* document = context.pdev ? context.pdev->GetDocumentInfo() : nullptr;
  if (!document || document->FaxCover.size() <= kHead) return {};
  DWORD used = 0;
  // Copying avoids reading a DWORD through a pointer that may not be aligned for one.
  std::memcpy(&used, document->FaxCover.data(), sizeof used);
  // A count of 5000 in a record of 3008 bytes gives 3000, the bytes behind the 8-byte head.
  const size_t held = std::min<size_t>(used, document->FaxCover.size() - kHead);
  // The view points into the document's record and owns nothing, so it must not outlive or be kept
  // across a change of FaxCover.
  return {reinterpret_cast<const char*>(document->FaxCover.data() + kHead), held};
}

// The job ticket of the special pages, when it is on, then the PJL
// header, in one piece.
int WritePjlHeader(RenderContext& context) {
  BYTE* header = nullptr;
  DWORD length = 0;
  const int bookletFaces = BookletFaceCount(context.jobSettings, context.job.pages.StoredFaceCount);
  if (!context.pdev || BuildPjlJobHeader(context.pdev, 1, &bookletFaces, &header, &length) != 0 || !header) return -1;
  std::string piece;
  // The ticket is optional: without a device model, or with the ticket switched off, the header
  // goes out alone.
  if (CDeviceModelMgrDdm* manager = context.pdev->GetDeviceModel()) {
    CJOTAMaker ticket(*manager);
    if (ticket.IsSpecialPagesTicketOn()) ticket.Make(piece);
  }
  // The header is a global block that this function has to free, so it is copied behind the ticket
  // first.
  piece.append(reinterpret_cast<const char*>(header), length);
  GlobalFree(header);
  const int written = OutBytes(context.outputState, DWORD(piece.size()), reinterpret_cast<const BYTE*>(piece.data()));
  if (written != int(piece.size())) return -1;
  if (!ApplicationCoverPage(context).empty()) AddCoverSheetPageInfo(&context);
  return 0;
}

int WritePjlTrailer(RenderContext& context) {
  // The universal exit must lead, because it takes the printer out of PCL XL; only then are the
  // following lines read as PJL. If the job-information lines fail, the end-of-job line is not
  // sent.
  if (WriteText(context, kUniversalExit) != 0) return -1;
  if (WriteJobInfoLines(context) != 0) return -1;
  return WriteText(context, kEndOfJob);
}

}  // namespace

DWORD GetProtocolVersion(RenderContext* context) {
  // The result is a version and not a status, so a null context gets the highest one instead of
  // -1.
  if (!context) return kProtocolVersion21;
  const auto value = static_cast<DWORD>(QueryDeviceValue(*context, kProtocolValue, kTypeDword, 4));
  if (value > kProtocolVersion21) return kProtocolVersion21;
  if (value < kProtocolVersion20) return kProtocolVersion20;
  return value;
}

int BeginJobStream(RenderContext* context, WORD sendIndex) {
  (void)sendIndex;
  if (!context) return -1;
  const bool formMode = IsFormMode(*context);
  if (!formMode && WritePjlFrame(context, 1) != 0) return -1;
  if (WritePclXlStreamHeader(context) != 0) return -1;
  if (!formMode) {
    int result = BeginSession(context);
    // The comments are tried even after a failed BeginSession; combining the results keeps either
    // failure.
    result |= EmitIdentityComments(context);
    if (result != 0) return result;
  }
  // Reached in both modes. In a form job the mark follows the stream header line directly.
  if (ReadDeviceSetting(*context, kPassThroughSetting, kTypeFlag) == 0) return 0;
  return EmitComment(context, "QVPT=01");
}

int EndJobStream(RenderContext* context) {
  if (!context) return -1;
  // The result is ignored on purpose of the flow: a lost comment does not fail the job. It has to
  // be written while the data source is still open.
  EmitDiagnosticComment(context, u"EndJob", kCommentElapsed);
  if (IsFormMode(*context)) return 0;
  int result = 0;
  // EndSession is skipped when CloseDataSource fails, but the trailer below is still attempted.
  if (OutByte(OutputOf(context), kCloseDataSource) != 0 || OutByte(OutputOf(context), kEndSession) != 0) result = -1;
  // The closing fields must be collected first, because the trailer prints the job information.
  CollectJobInfoItems(context);
  return result | WritePjlFrame(context, 0);
}

int WritePjlFrame(RenderContext* context, int mode) {
  if (!context) return -1;
  return mode == 1 ? WritePjlHeader(*context) : WritePjlTrailer(*context);
}

int WritePclXlStreamHeader(RenderContext* context) {
  if (!context) return -1;
  const DWORD version = GetProtocolVersion(context);
  // The leading parenthesis announces little-endian binary data to a PCL XL reader. The line is
  // finished only by the second write below, so nothing may come between the two.
  if (WriteText(*context, ") HP-PCL XL;2;1;QVVPL2-" + VersionTriple(version) + ",") != 0) return -1;
  OSVERSIONINFOW os;
  // These values are printed when the system version cannot be read.
  WORD major = 5, minor = 0;
  if (ReadOsVersion(os)) {
    major = WORD(os.dwMajorVersion);
    minor = WORD(os.dwMinorVersion);
  }
  char text[64];
  // The system version is printed in hexadecimal, so version 10.0 appears as "a.0". The final %c
  // with 10 is the line feed that ends the header line.
  std::snprintf(text, sizeof text, "%s%x.%x,%s%d.%d.%d.%d%c", "WINNT-", major, minor, "VPL2DRV-", 6, 4, 1, 1, 10);
  return WriteText(*context, text);
}

int BeginSession(RenderContext* context) {
  if (!context) return -1;
  const BYTE errorReport = ReadDeviceSetting(*context, kErrorReportSetting, kTypeFlag) != 0 ? 3 : 0;
  const auto x = static_cast<WORD>(ReadDeviceSetting(*context, kResolutionX, kTypeShort));
  const auto y = static_cast<WORD>(ReadDeviceSetting(*context, kResolutionY, kTypeShort));
  int result = PclxlOperatorWriter(OutputOf(context))
                   .Uint16Xy(kUnitsPerMeasure, x, y)
                   .Ubyte(kMeasure, 0)
                   .Ubyte(kErrorReport, errorReport)
                   .Op(kBeginSession);
  result |= PclxlOperatorWriter(OutputOf(context)).Ubyte(kSourceType, 0).Ubyte(kDataOrg, 1).Op(kOpenDataSource);
  const std::string_view cover = ApplicationCoverPage(*context);
  // The cover goes out unchanged into the data source just opened, ahead of the job's own pages.
  if (!cover.empty() && OutBytes(context->outputState, DWORD(cover.size()), cover.data()) != int(cover.size()))
    result = -1;
  return result;
}

int EmitIdentityComments(RenderContext* context) {
  if (!context) return -1;
  // The text is empty but not null: a null one would suppress the comment along with its date and
  // names.
  int result = EmitDiagnosticComment(context, u"", kCommentDateAndNames);
  const std::string identity = DeviceDataIdentity(*context);
  if (identity.empty()) return result;
  result |= EmitNarrowComment(*context, identity, kCommentElapsed);
  return result | EmitNarrowComment(*context, "[PF06040101][DRV-x64]", kCommentElapsed);
}

int EmitDiagnosticComment(RenderContext* context, LPCWSTR text, WORD flags) {
  if (!context) return -1;
  // The tick is taken before the text is tested, and before Elapsed runs, so a comment with both
  // flags counts from itself.
  if (flags & kCommentStartMark) context->job.JobStartTick = GetTickCount();
  if (!text) return 0;
  std::string comment = "\"";
  if (flags & kCommentDateAndNames) comment += DateAndTime() + DocumentAndPort(*context);
  if (flags & kCommentElapsed) comment += Elapsed(*context);
  // The prefixes come in a fixed order before the text: with the elapsed flag alone, "EndJob"
  // after 1500 ms becomes "[1500ms]EndJob" between the quotes.
  comment += ToAnsi(text, 260) + "\"";
  return EmitComment(context, comment.c_str());
}

}  // namespace Qvpf
