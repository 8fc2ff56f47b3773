// The opening of every physical page.
#include "render/job/page_start.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <vector>

#include <win/fileapi.h>
#include <win/winuser.h>

#include "render/context/context_keywords.h"
#include "render/context/render_context.h"
#include "render/context/resource_module.h"
#include "render/job/job_info_comment.h"
#include "render/job/job_lifecycle.h"
#include "render/job/job_stream.h"
#include "render/job/page_store.h"
#include "render/job/page_store_replay.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/page_operators.h"
#include "render/pclxl/pclxl_codes.h"
#include "render/pclxl/pclxl_encoders.h"

namespace Qvpf {

namespace {

// EmitBeginPage's mark of a custom size in place of a MediaSize code.
constexpr WORD kCustomSizeMark = 0x8000;

// EmitStreamName writes this name with a fixed length of 5, so a change here must change that
// number too. Both the definition and each run of the overlay take the name from here, which keeps
// them matched.
constexpr char kOverlayStreamName[] = "MACRO";
constexpr BYTE kStreamNameAttribute = 0x8B;
constexpr BYTE kStreamDataLengthAttribute = 0x8C;
constexpr DWORD kFormPieceSize = 2048;
constexpr size_t kFormFolderRoom = 128;
// A folder of the full 128 characters plus its backslash takes 129 of these 138, which leaves 9
// for the form's name before FormPathInFolder cuts it. The dot and extension are added after the
// cut and don't count.
constexpr size_t kFormPathRoom = 138;
constexpr size_t kShortPathRoom = 261;
constexpr size_t kFormExtensionChars = 3;
constexpr UINT kFormExtensionText = 26103;
constexpr UINT kFolderWarningText = 4118;
constexpr UINT kFolderWarningCaption = 4117;
constexpr DWORD kFormFileFailureText = 4122;
constexpr int kFolderTextRoom = 256;
constexpr DeviceSettingId kFormNameSetting = 340;
constexpr DeviceSettingId kNewFormNameSetting = 338;

// The yen sign counts as a separator because Japanese fonts and code pages show the backslash in
// its place.
bool IsFormSeparator(char16_t c) { return c == u'\\' || c == u'/' || c == u'\u00A5'; }

// The setting comes back as a number that holds a string pointer. The text is copied at once, and
// a null pointer becomes an empty string, which IsPlainFormName later refuses.
std::u16string FormSettingText(RenderContext& context, DeviceSettingId id) {
  const auto* text = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(ReadDeviceSetting(context, id, kTypeString)));
  return text ? std::u16string(text) : std::u16string();
}

// The buffer has room for three characters and the terminator, so LoadStringW cuts a longer
// resource text. A missing resource gives an empty string, which callers take as a failure.
std::u16string FormExtension() {
  WCHAR text[kFormExtensionChars + 1] = {};
  const int length = LoadStringW(GetResourceModule(), kFormExtensionText, text, kFormExtensionChars + 1);
  return length > 0 ? std::u16string(text, size_t(length)) : std::u16string();
}

// Sizes are compared first because std::equal takes no end for the second range and would read
// past a shorter one. Folding goes character by character, so texts that match have the same
// length; RedirectOutputToFolder's length arithmetic rests on that.
bool FoldCaseEqual(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           return std::towupper(wint_t(x)) == std::towupper(wint_t(y));
         });
}

// When the buffer is too small, GetFullPathNameW returns the size it needs, not 0. The test
// against MAX_PATH therefore turns both an error and an overlong path into an empty string.
std::u16string FullFormPath(const std::u16string& path) {
  WCHAR full[MAX_PATH] = {};
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
  return length > 0 && length < MAX_PATH ? std::u16string(full, length) : std::u16string();
}

// True when no folder of the path, from the drive's root down, nor the
// path itself is a link: a form folder that leads elsewhere is no form
// folder. What does not exist is no link.
bool HasNoLinks(const std::u16string& path) {
  // The search starts at 3 to pass over the drive's root. For C:\Forms\A the prefixes tested are
  // C:\Forms and then the whole path, where find returns npos and the loop ends.
  for (size_t end = path.find(u'\\', 3);; end = path.find(u'\\', end + 1)) {
    const std::u16string prefix = path.substr(0, end);
    WIN32_FIND_DATAW found{};
    // FindFirstFileW reports the attributes of the entry itself and doesn't follow a link, so the
    // reparse flag is seen. A prefix of three characters or fewer is only the root and isn't
    // looked up.
    HANDLE find = prefix.size() > 3 ? FindFirstFileW(prefix.c_str(), &found) : INVALID_HANDLE_VALUE;
    if (find != INVALID_HANDLE_VALUE) {
      FindClose(find);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
    }
    if (end == std::u16string::npos) return true;
  }
}

// The description's (or the administrator's) form folder, absolute, with
// its backslash; empty when there is none: the folder without its
// backslash must fit its room and be a local absolute path.
std::u16string ConfiguredFormFolder(RenderContext* context) {
  LPWSTR text = context ? GetFormFolder(context) : nullptr;
  if (!text) return {};
  std::u16string folder(text);
  // The text belongs to the caller and has to be copied before it is freed; the checks below work
  // on the copy.
  GlobalFree(text);
  if (folder.size() > kFormFolderRoom || folder.size() < 4 || folder[1] != u':' || folder[2] != u'\\') return {};
  const std::u16string full = FullFormPath(folder);
  if (full.empty()) return {};
  return full.back() == u'\\' ? full : full + u'\\';
}

// The form's path in the folder: folder, backslash and name within their
// rooms, made absolute with the extension and checked to lie in the folder.
std::u16string FormPathInFolder(RenderContext& context, const std::u16string& folder, const std::u16string& name) {
  // Callers pass the folder with its closing backslash, as ConfiguredFormFolder returns it. A name
  // that goes beyond the room is cut, not refused.
  std::u16string path = folder + name;
  path.resize(std::min(path.size(), kFormPathRoom));
  const std::u16string made = MakeFormFilePath(path, &context);
  if (made.empty()) return {};
  const std::u16string full = FullFormPath(made);
  const size_t slash = full.rfind(u'\\');
  // The comparison runs on the absolute path, after dot segments are resolved, so it tests where
  // the file would really lie. A result that isn't empty therefore starts with the folder, give or
  // take case, at exactly the folder's length.
  if (full.empty() || slash == std::u16string::npos || !FoldCaseEqual(full.substr(0, slash + 1), folder)) return {};
  return full;
}

// Copies exactly `size` bytes of the form from its start; a form that
// reads short is padded, so the stream still closes, and fails.
int CopyFormBytes(RenderContext* context, HANDLE file, DWORD size) {
  // ReadFormSize leaves the file pointer at the end, so the copy has to go back to the start
  // first.
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return -1;
  std::vector<BYTE> piece(kFormPieceSize);
  int result = 0;
  for (DWORD left = size; left > 0;) {
    const DWORD count = std::min(left, kFormPieceSize);
    DWORD read = 0;
    // After the first short or failed read nothing more is read, and zeros fill every remaining
    // piece, the failed one included. A form of 5000 bytes goes out as 2048, 2048 and 904. Only a
    // failed write stops the loop early.
    if (result == 0 && (!ReadFile(file, piece.data(), count, &read, nullptr) || read != count)) result = -1;
    if (result != 0) std::fill(piece.begin(), piece.end(), BYTE(0));
    if (OutBytes(context->outputState, count, piece.data()) != int(count)) return -1;
    left -= count;
  }
  return result;
}

// Counts the bytes by reading to the end: 5000 bytes give 2048, 2048 and 904, and the short read
// ends the loop. A form of exactly 4096 needs a third read that returns 0. A failed read ends the
// count at what was reached so far.
DWORD ReadFormSize(HANDLE file) {
  std::vector<BYTE> piece(kFormPieceSize + 1);
  DWORD size = 0;
  for (DWORD read = kFormPieceSize; read == kFormPieceSize;) {
    if (!ReadFile(file, piece.data(), kFormPieceSize, &read, nullptr)) break;
    size += read;
  }
  return size;
}

// Returns 0 when the folder was made or was already there. Otherwise the user is warned, and the
// result is -1 once the message is confirmed, or -2 when the box didn't return OK, for example
// because it couldn't be shown. RedirectOutputToFolder treats the two differently.
int CreateOneFolder(HMODULE module, const std::u16string& path) {
  if (CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return 0;
  WCHAR text[kFolderTextRoom] = {}, caption[kFolderTextRoom] = {};
  LoadStringW(module, kFolderWarningText, text, kFolderTextRoom);
  LoadStringW(module, kFolderWarningCaption, caption, kFolderTextRoom);
  return MessageBoxW(GetActiveWindow(), text, caption, MB_ICONWARNING | MB_SETFOREGROUND) == IDOK ? -1 : -2;
}

// A separator that ends no folder to make: the first character, those of an
// UNC path's server and share, and the one after a drive.
bool EndsNoFolder(const std::u16string& path, size_t at) {
  if (at == 0) return true;
  if (at == 2 && path[1] == u':') return true;
  if (path.size() > 1 && IsFormSeparator(path[0]) && IsFormSeparator(path[1])) {
    // For \\srv\share\x the server ends at the separator at 5 and the share at the one at 11.
    // Neither can be made with CreateDirectoryW, so the first folder to make is the one after
    // them.
    const size_t server = path.find_first_of(u"\\/\u00A5", 2);
    const size_t share = server == std::u16string::npos ? server : path.find_first_of(u"\\/\u00A5", server + 1);
    return at == 1 || at == server || at == share;
  }
  return false;
}

// Only the low four bits choose the comment, so 0x12 gives the same one as 2. Other classes write
// nothing and count as success.
int EmitColorComment(RenderContext* context, BYTE colorClass) {
  switch (colorClass & 0xF) {
    case 1: return EmitComment(context, "QVPC=01");
    case 2: return EmitComment(context, "QVPC=03");
    default: return 0;
  }
}

// The page start, or its marker while the face is recorded.
int StartPageOrMarker(RenderContext* context, BYTE colorClass, BYTE mediaSource, BYTE mediaSize,
                      const float* customSize) {
  // A recorded face keeps its colour class, media and paper in a marker, and
  // BeginStoredPageWithOverlay turns that into a real page start later. The paper and source code
  // are stored too, because the page sequence may have moved on by then. In form mode the marker
  // is left out, but the graphics state is still pushed.
  if (IsRecordingWith(context, kStoreStartMarkers)) {
    int result = 0;
    if (!context->jobSettings.FormMode) {
      const PageSequence& pages = context->job.pages;
      PageStartPayload payload{};
      payload.colorClass = colorClass;
      payload.mediaSource = mediaSource;
      payload.mediaSize = mediaSize;
      payload.customSize[0] = customSize[0];
      payload.customSize[1] = customSize[1];
      payload.face = pages.FacePaper;
      payload.mediaSourceCode = pages.MediaSourceCode;
      payload.value = (context->job.JobState & kBlankPageStarting) ? 0 : 2;
      result = WritePageStartMarker(context, payload);
    }
    return result | OutByte(OutputOf(context), pclxl::kPushGS);
  }
  if (context->jobSettings.FormMode) return 0;
  return EmitPageStart(context, colorClass, mediaSource, mediaSize, customSize);
}

}  // namespace

// Output must have begun. The form is opened for each page with the overlay on, even when it was
// defined earlier, because its size decides whether the page runs it. A missing form leaves the
// size at 0, and the page goes out without an overlay.
int BeginPageWithOverlay(RenderContext* context, BYTE colorClass, BYTE mediaSource, BYTE mediaSize,
                         const float* customSize) {
  if (!context || !customSize || !(context->job.JobState & kOutputBegun)) return -1;
  const JobSettings& settings = context->jobSettings;
  OverlayForm form;
  if (settings.OverlayOn) {
    if (OpenOverlayForm(context, form) != 0) return -1;
    // Held pages may go out in another order: their replay defines it.
    if (!settings.Booklet && !settings.StoreWholeJob && context->job.pages.FaceCount == 0 && form.size != 0 &&
        DefineOverlayStream(context, form) != 0)
      return -1;
  }
  const int started = StartPageOrMarker(context, colorClass, mediaSource, mediaSize, customSize);
  const bool blank = (context->job.JobState & kBlankPageStarting) != 0;
  // Blank pages get no overlay, and neither does a page whose start failed. Booklet sides run it
  // on replay instead. Pages of a wholly stored job still run it here, and only the definition
  // waits for the replay.
  if (started == 0 && !settings.Booklet && form.size != 0 && !blank && RunOverlayStream(context) != 0) return -1;
  return started;
}

// The payload is read even when no start is to be written, so that the store moves past the
// marker. A marker of another kind or length is refused before anything is read.
int BeginStoredPageWithOverlay(RenderContext* context, const PageMarkerHeader& marker, bool writeStart, BYTE colorClass,
                               int sourceOverride) {
  if (!context || !context->job.pagePipeline) return -1;
  PageStartPayload payload{};
  if (marker.kind != kMarkerPageStart || marker.length != sizeof payload ||
      ReadStoredBytes(context->outputState, &context->job.pagePipeline->store, sizeof payload, &payload) !=
          int(sizeof payload))
    return -1;
  if (!writeStart) return 0;
  // Each booklet side defines the form again, and held pages before the
  // first of them that goes out: their pages went out of order.
  const JobSettings& settings = context->jobSettings;
  PageSequence& pages = context->job.pages;
  OverlayForm form;
  if (settings.OverlayOn && (settings.Booklet || (settings.StoreWholeJob && !pages.OverlayDefined))) {
    if (OpenOverlayForm(context, form) != 0) return -1;
    if (form.size != 0 && DefineOverlayStream(context, form) != 0) return -1;
    // Set even when the form turned out empty, so that a stored job doesn't open it again for each
    // page. Booklets ignore the flag.
    pages.OverlayDefined = 1;
  }
  // The replayed face's paper and source replace the current ones before the page start is
  // written, and also in form mode, which writes none.
  pages.FacePaper = payload.face;
  pages.MediaSourceCode = payload.mediaSourceCode;
  if (settings.FormMode) return 0;
  // An override of -1 keeps the recorded source; any other value replaces it.
  const BYTE source = sourceOverride != -1 ? BYTE(sourceOverride) : payload.mediaSource;
  const int started = EmitPageStart(context, colorClass, source, payload.mediaSize, payload.customSize);
  // Only booklet sides run the form here; for other pages BeginPageWithOverlay has already written
  // the run.
  if (started == 0 && settings.Booklet && form.size != 0 && RunOverlayStream(context) != 0) return -1;
  return started;
}

int EmitPageStart(RenderContext* context, BYTE colorClass, BYTE mediaSource, BYTE mediaSize, const float* customSize) {
  if (!context || !customSize) return -1;
  int result = EmitColorComment(context, colorClass);
  const DWORD rotation = context->job.pages.PageRotationCode;
  char text[8];
  // Codes 1 to 4 are written as they are and anything else as 0: 3 gives QVDD=03 and 7 gives
  // QVDD=00. The text and its terminator fill the eight bytes exactly.
  std::snprintf(text, sizeof text, "QVDD=%02d", rotation >= 1 && rotation <= 4 ? int(rotation) : 0);
  EmitComment(context, text);
  // The custom mark lies above the range of a byte, so it can't be mistaken for a real media size
  // code.
  const WORD size = mediaSize == kCustomMediaSizeCode ? kCustomSizeMark : mediaSize;
  result |= EmitBeginPage(context, mediaSource, size, customSize[0], customSize[1]);
  return result | AddPageInfoRecord(context, mediaSize == kCustomMediaSizeCode);
}

std::u16string SafeFormFolder(RenderContext* context) {
  const std::u16string folder = ConfiguredFormFolder(context);
  return !folder.empty() && HasNoLinks(folder) ? folder : std::u16string();
}

// Two dots are refused anywhere, even inside a name such as a..b. Refusing the colon keeps out
// drive letters and named file streams.
bool IsPlainFormName(std::u16string_view name) {
  if (name.empty() || name.find(u"..") != std::u16string_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char16_t c) { return IsFormSeparator(c) || c == u':'; });
}

// A path with a drive and root is kept, a UNC path is refused, and anything else is put under the
// checked form folder. The dot and extension are always appended, even if the path already ends in
// one.
std::u16string MakeFormFilePath(std::u16string_view path, RenderContext* context) {
  if (path.empty() || (path.size() > 1 && IsFormSeparator(path[0]) && IsFormSeparator(path[1]))) return {};
  std::u16string made(path);
  if (!(path.size() > 2 && path[1] == u':' && IsFormSeparator(path[2]))) {
    const std::u16string folder = SafeFormFolder(context);
    if (folder.empty()) return {};
    made = folder + made;
  }
  const std::u16string extension = FormExtension();
  if (extension.empty() || made.size() + 1 + extension.size() > MAX_PATH) return {};
  return made + u"." + extension;
}

// A result of 0 doesn't mean that a form was found: callers must look at form.size. A missing
// folder or extension is a failure, while an unusable name, a linked folder or a file that isn't
// there gives 0 with an empty form.
int OpenOverlayForm(RenderContext* context, OverlayForm& form) {
  if (!context) return -1;
  form = {};
  const std::u16string folder = ConfiguredFormFolder(context);
  if (folder.empty() || FormExtension().empty()) return -1;
  const std::u16string name = FormSettingText(*context, kFormNameSetting);
  if (!IsPlainFormName(name) || !HasNoLinks(folder)) return 0;
  const std::u16string path = FormPathInFolder(*context, folder, name);
  if (path.empty()) return -1;
  WCHAR shortPath[kShortPathRoom] = {};
  const DWORD length = GetShortPathNameW(path.c_str(), shortPath, kShortPathRoom);
  if (length == 0) return 0;  // no form of that name
  if (length >= kShortPathRoom) return -1;
  // The reparse flag opens a link itself instead of its target. Sharing for reading only keeps
  // other programs from writing to the form while it is open, so the size counted here still holds
  // when the bytes are copied.
  HANDLE file = CreateFileW(shortPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  form.file.reset(file);
  form.size = ReadFormSize(file);
  return 0;
}

int EmitStreamName(RenderContext* context) {
  int result = OutByte(OutputOf(context), pclxl::kUbyteArray) | OutByte(OutputOf(context), pclxl::kUint16) |
               OutWord(OutputOf(context), 5);
  for (const char c : std::string_view(kOverlayStreamName)) result |= OutByte(OutputOf(context), BYTE(c));
  return result | OutByte(OutputOf(context), pclxl::kAttrUbyte) | OutByte(OutputOf(context), kStreamNameAttribute);
}

int EmitBeginStream(RenderContext* context) {
  return EmitStreamName(context) | OutByte(OutputOf(context), pclxl::kBeginStream);
}

int EmitReadStream(RenderContext* context, DWORD length) {
  int result = OutByte(OutputOf(context), pclxl::kUint32) | OutDword(OutputOf(context), length);
  result |= OutByte(OutputOf(context), pclxl::kAttrUbyte) | OutByte(OutputOf(context), kStreamDataLengthAttribute);
  return result | OutByte(OutputOf(context), pclxl::kReadStream);
}

int EmitExecStream(RenderContext* context) {
  return EmitStreamName(context) | OutByte(OutputOf(context), pclxl::kExecStream);
}

int DefineOverlayStream(RenderContext* context, const OverlayForm& form) {
  if (!context || !form.file || form.size == 0) return -1;
  // The size goes out twice, as the ReadStream attribute and through PutDataLength, and
  // CopyFormBytes must then write exactly that many bytes.
  if ((EmitBeginStream(context) | EmitReadStream(context, form.size) | PutDataLength(OutputOf(context), form.size)) !=
      0)
    return -1;
  const int copied = CopyFormBytes(context, form.file.get(), form.size);
  // The stream is closed even when the copy failed, and the failure is still returned.
  return copied | OutByte(OutputOf(context), pclxl::kEndStream);
}

// The printer must already have the definition from DefineOverlayStream, since this only refers to
// the stream by name.
int RunOverlayStream(RenderContext* context) {
  if (!context) return -1;
  return OutByte(OutputOf(context), pclxl::kPushGS) | EmitExecStream(context) |
         OutByte(OutputOf(context), pclxl::kPopGS);
}

int CreateFolderPath(HMODULE module, LPCWSTR path) {
  const std::u16string whole = path ? path : u"";
  if (whole.empty()) return 0;
  for (size_t at = 0; at < whole.size(); ++at) {
    if (!IsFormSeparator(whole[at]) || EndsNoFolder(whole, at)) continue;
    if (const int made = CreateOneFolder(module, whole.substr(0, at)); made != 0) return made;
  }
  return IsFormSeparator(whole.back()) ? 0 : CreateOneFolder(module, whole);
}

int RedirectOutputToFolder(RenderContext* context) {
  if (!context || !context->outputState) return -1;
  const std::u16string folder = SafeFormFolder(context);
  const std::u16string name = FormSettingText(*context, kNewFormNameSetting);
  if (folder.empty() || !IsPlainFormName(name)) return -1;
  const int made = CreateFolderPath(context->outputState->resourceModule, folder.c_str());
  if (made == -2) return -1;
  if (made == -1) return 0;  // the user was told: the form goes to the printer
  // The folder exists now: it must still be the one named, and the form's
  // own name no link.
  const std::u16string path = FormPathInFolder(*context, folder, name);
  if (path.empty() || !HasNoLinks(path)) return -1;
  WCHAR shortFolder[kShortPathRoom] = {};
  const DWORD length = GetShortPathNameW(folder.c_str(), shortFolder, kShortPathRoom);
  const size_t fileName = path.size() - folder.size();
  if (length == 0 || length >= kShortPathRoom || length + fileName > MAX_PATH) return -1;
  OutputState* output = context->outputState;
  output->failureTextId = kFormFileFailureText;
  // Output that doesn't go to the printer stays where it is, and that counts as success.
  if (output->mode != kOutputPrinter) return 0;
  return OpenOutputFile(output, path.c_str());
}

// The redirection has to come before BeginJobStream, so that the job's first bytes already go to
// the form file. Failures are collected instead of returned at once, so the stream is still ended
// and the file closed; any of them makes the result -1.
int FinishFormJob(RenderContext* context) {
  if (!context) return -1;
  const JobSettings& settings = context->jobSettings;
  PageSequence& pages = context->job.pages;
  // The face number is the one after those already counted: a first face of 1 with none counted
  // gives 1.
  int result = EndStoredFaceIfRecording(context, WORD(pages.FirstStoredFace + pages.StoredFaceCount));
  if (!settings.OutputFolderOff) result |= RedirectOutputToFolder(context);
  result |= BeginJobStream(context, 0);
  if ((context->job.JobState & kOutputBegun) && (pages.PageStoreState & kStoreOpen) && pages.StoredFaceCount != 0) {
    BYTE colorClass = 0;
    // Only the first stored face is replayed, however many the store holds.
    const WORD face = pages.FirstStoredFace;
    result |= FaceColorClass(context, colorClass, face, kNoFace, settings.JobColorMode != 0);
    result |= ReplayStoredFace(context, face, kReplayPageStart, colorClass, nullptr, -1);
  }
  result |= EndJobStream(context);
  OutputState* output = context->outputState;
  if (!settings.OutputFolderOff && output && output->mode == kOutputFile) {
    result |= FlushOutput(output);
    result |= CloseOutputFile(output);
  }
  return result != 0 ? -1 : 0;
}

}  // namespace Qvpf
