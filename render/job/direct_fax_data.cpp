// Reading a direct fax's recipients block from the data file its DEVMODE
// names, checked as outside bytes, and deleting the file at the job's end.
#include "render/job/direct_fax_data.h"

#include <cstring>
#include <vector>

#include "render/context/render_context.h"
#include "render/job/fax_cover_text.h"
#include "render/pclxl/temp_file_state.h"

namespace Qvpf {

namespace {

constexpr DeviceSettingId kFaxDataFileSetting = 375;
// The cover page, its kind and the per-recipient send, beside the sender's
// cover settings.
constexpr DeviceSettingId kFaxCoverPageSetting = 1810;
constexpr DeviceSettingId kFaxCoverKindSetting = 1811;
constexpr DeviceSettingId kFaxSendPerRecipientSetting = 1812;

std::u16string NamedFaxDataFile(RenderContext& context) {
  const auto* text =
      reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(ReadDeviceSetting(context, kFaxDataFileSetting, kTypeString)));
  return ResolveDirectFaxFile(text);
}

// The whole file, opened without following a link; false for a file larger
// than a recipients block can be.
bool ReadFaxDataFile(const std::u16string& path, std::vector<BYTE>& bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes.assign(kMaxFaxDataBytes + 1, 0);
  size_t held = 0;
  bool ok = true;
  for (DWORD read = 1; ok && read != 0 && held < bytes.size();) {
    ok = ReadFile(file, bytes.data() + held, DWORD(bytes.size() - held), &read, nullptr) != FALSE;
    held += read;
  }
  CloseHandle(file);
  bytes.resize(held);
  return ok && held <= kMaxFaxDataBytes;
}

}  // namespace

std::u16string ResolveDirectFaxFile(LPCWSTR named) {
  if (!named || named[0] == 0) return {};
  std::u16string path = named;
  if (path.find(u'\\') == std::u16string::npos && path.find(u'/') == std::u16string::npos &&
      path.find(u':') == std::u16string::npos) {
    WCHAR folder[MAX_PATH];
    if (!GetPrivateTempFolder(folder, MAX_PATH)) return {};
    path = std::u16string(folder) + path;
  }
  return IsDriverTempFile(path.c_str()) ? path : std::u16string();
}

bool TakeFaxRecipientsBlock(const BYTE* bytes, size_t size, DirectFaxState& state) {
  const WORD count = CountFaxRecipients(bytes, size);
  if (count == 0) return false;
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, size));
  if (!block) return false;
  std::memcpy(block, bytes, size);
  FreeDirectFaxData(state);
  state.FaxRecipients = block;
  state.FaxRecipientsSize = DWORD(size);
  state.FaxSendCount = count;
  return true;
}

int LoadDirectFaxData(RenderContext& context) {
  DirectFaxState& fax = context.fax;
  FreeDirectFaxData(fax);
  fax.FaxCoverPage = ReadDeviceSetting(context, kFaxCoverPageSetting, kTypeWord) == 1 ? 1 : 0;
  fax.FaxCoverKind = DWORD(ReadDeviceSetting(context, kFaxCoverKindSetting, kTypeWord));
  fax.FaxSendPerRecipient = ReadDeviceSetting(context, kFaxSendPerRecipientSetting, kTypeWord) == 1 ? 1 : 0;
  const std::u16string path = NamedFaxDataFile(context);
  std::vector<BYTE> bytes;
  if (!path.empty() && ReadFaxDataFile(path, bytes) && TakeFaxRecipientsBlock(bytes.data(), bytes.size(), fax))
    return 0;
  // Without recipients there is one send, and its cover page has no one to
  // name.
  fax.FaxSendPerRecipient = 0;
  fax.FaxCoverPage = 0;
  return path.empty() ? 0 : -1;
}

void FreeDirectFaxData(DirectFaxState& state) {
  GlobalFree(state.FaxRecipients);
  state.FaxRecipients = nullptr;
  state.FaxRecipientsSize = 0;
  state.FaxSendCount = 0;
}

int DeleteDirectFaxFile(RenderContext& context) {
  const auto* named =
      reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(ReadDeviceSetting(context, kFaxDataFileSetting, kTypeString)));
  return DeleteFaxDataFile(named);
}

int DeleteFaxDataFile(LPCWSTR named) {
  const std::u16string path = ResolveDirectFaxFile(named);
  if (path.empty()) return 0;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : -1;
  CloseHandle(file);
  return DeleteFileW(path.c_str()) ? 0 : -1;
}

}  // namespace Qvpf
