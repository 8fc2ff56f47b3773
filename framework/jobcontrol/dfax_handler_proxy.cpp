// The fax module ("*DFaxDLL:").
#include "framework/jobcontrol/dfax_handler_proxy.h"

#include <algorithm>
#include <cstring>

#include "framework/base/current_user_reg_access.h"
#include "framework/base/printer_module.h"
#include "framework/constraints/option_rules.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"
#include "framework/model/resource_text.h"

namespace Qvpf {

namespace {

constexpr size_t kFaxDataBufferSize = 25712;
constexpr UINT kFaxRegistryKeyText = 20835;
constexpr UINT kFaxFolderText = 26107;

constexpr DWORD kFlagsPcl = 0x20;
constexpr DWORD kFlagsPs = 0x30;
constexpr DWORD kFlagPhonebookExpansion = 2;
constexpr DWORD kFlagCoverSheet = 4;
constexpr DWORD kFlagLetter = 8;

// Units of the list in texts[0] with the NUL that closes it, and of one
// text with its NUL.
size_t ListUnits(const WCHAR* list) {
  // For "ab", "c" and the closing NUL the offset goes 0, 3, 5 and the answer is 6; an empty list
  // still counts its one NUL, a null one nothing.
  if (!list) return 0;
  size_t at = 0;
  while (list[at]) at += std::char_traits<char16_t>::length(list + at) + 1;
  return at + 1;
}

size_t SingleUnits(const WCHAR* text) { return text ? std::char_traits<char16_t>::length(text) + 1 : 0; }

// Makes the folder with all its missing parents; true when it exists then.
bool CreateFolderWithParents(const std::u16string& path) {
  // The search starts behind the root of a drive path: for C:\A\B the loop makes C:\A, and the
  // call after it the whole path. Results are ignored here, since the call also fails for a parent
  // that exists already.
  for (size_t at = path.find(u'\\', 3); at != std::u16string::npos; at = path.find(u'\\', at + 1))
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  if (CreateDirectoryW(path.c_str(), nullptr)) return true;
  // The call fails for a folder that exists too, so the attributes decide; a plain file of that
  // name does not count.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string NarrowText(const std::vector<BYTE>& buffer) {
  const char* text = reinterpret_cast<const char*>(buffer.data());
  return std::string(text, strnlen(text, buffer.size()));
}

}  // namespace

// One allocation holds the record and behind it the texts, so the copy outlives the module's
// memory. The first pass measures, the second copies and points each text into the block; a null
// text counts 0 units and stays null.
void CFaxInfoHolder::Copy(const FaxInfoRecord& record) {
  size_t units[8];
  size_t size = sizeof(FaxInfoRecord);
  for (int i = 0; i < 8; ++i) {
    units[i] = i == 0 ? ListUnits(record.texts[0]) : SingleUnits(record.texts[i]);
    size += units[i] * sizeof(WCHAR);
  }
  auto block = std::make_unique<BYTE[]>(size);
  auto* copy = reinterpret_cast<FaxInfoRecord*>(block.get());
  *copy = record;
  auto* at = reinterpret_cast<WCHAR*>(block.get() + sizeof(FaxInfoRecord));
  for (int i = 0; i < 8; ++i) {
    if (!record.texts[i]) continue;
    std::memcpy(at, record.texts[i], units[i] * sizeof(WCHAR));
    copy->texts[i] = at;
    at += units[i];
  }
  m_block = std::move(block);
  m_size = size;
}

CDFaxHandlerProxy::CDFaxHandlerProxy(IFaxProxyOwner& owner, IDeviceModelMgr& manager)
    : m_owner(owner), m_manager(manager), m_module(BuildCompanionModulePath(manager, "*DFaxDLL:")) {}

// Both job starts and the phone book go no further when this gives 0, which also stands for no
// module, no help file or no such entry.
int CDFaxHandlerProxy::SetHelpFax() {
  std::u16string help_file;
  if (!m_module.IsLoaded() || !m_owner.GetHelpFile(help_file) || help_file.empty()) return 0;
  const auto entry = m_module.Entry<SetHelpFaxProc>("SetHelpFax");
  return entry ? entry(help_file.data()) : 0;
}

DWORD CDFaxHandlerProxy::JobFlags() {
  DWORD flags = IsOptionSelected(m_manager, feature::kPdlKind, "PS") ? kFlagsPs : kFlagsPcl;
  if (IsOptionSelected(m_manager, "PhonebookExpansion", "True")) flags |= kFlagPhonebookExpansion;
  return flags;
}

std::vector<BYTE> CDFaxHandlerProxy::FaxDataBuffer(const std::u16string& folder) {
  std::vector<BYTE> buffer(kFaxDataBufferSize, 0);
  // Cut to 12855 units (25712 / 2 - 1), so the zero fill leaves a closing NUL. The folder goes in
  // as UTF-16, and the job's narrow text is later read from the same buffer.
  const size_t units = std::min(folder.size(), kFaxDataBufferSize / sizeof(WCHAR) - 1);
  std::memcpy(buffer.data(), folder.data(), units * sizeof(WCHAR));
  return buffer;
}

// An answer of 0 alone is ambiguous: it also comes back when the module's entry was not called.
// The cancelled flag tells the two apart, and since it is only ever set to true here, the caller
// must clear it beforehand.
int CDFaxHandlerProxy::StartDocFax(LONG_PTR context, std::string& text, bool& cancelled) {
  if (!m_module.IsLoaded() || !SetHelpFax()) return 0;
  std::vector<BYTE> buffer = FaxDataBuffer(GetFaxDataFolder());
  const auto entry = m_module.Entry<StartDocFaxProc>("StartDocFax");
  const int answer = entry ? entry(0, context, buffer.data(), JobFlags()) : 0;
  if (entry && answer == 0) cancelled = true;
  if (answer == 1) text = NarrowText(buffer);
  return answer;
}

int CDFaxHandlerProxy::StartDocFaxEx(LONG_PTR context, std::string& text, CFaxInfoHolder& holder, bool& cancelled) {
  if (!m_module.IsLoaded() || !SetHelpFax()) return 0;
  const std::u16string folder = GetFaxDataFolder();
  if (folder.empty()) return 0;
  std::vector<BYTE> buffer = FaxDataBuffer(folder);
  DWORD flags = JobFlags() | kFlagCoverSheet;
  std::vector<std::string> paper_defaults;
  if (SUCCEEDED(m_manager.GetFeatureAttributeList("PaperSize", "*DefaultOption:", paper_defaults)) &&
      !paper_defaults.empty() && paper_defaults.front() == "Letter")
    flags |= kFlagLetter;
  const auto entry = m_module.Entry<StartDocFaxExProc>("StartDocFaxEx");
  if (!entry) return 0;
  FaxInfoRecord record{};
  const int answer = entry(0, context, buffer.data(), flags, m_owner.GetPrinterHandle(), &record);
  if (answer == 0) cancelled = true;
  if (answer != 1) return answer;
  // Copied before the module frees what the record points to; afterwards the record's pointers
  // must not be used. Answers other than 1 leave text and holder as they were.
  holder.Copy(record);
  if (const auto free_memory = m_module.Entry<FreeFaxMemoryProc>("FreeAllocatedMemory_Fax")) free_memory(&record);
  text = NarrowText(buffer);
  return answer;
}

void CDFaxHandlerProxy::ShowPhonebook(HWND parent) {
  if (!m_module.IsLoaded() || !SetHelpFax()) return;
  std::u16string folder = GetFaxDataFolder();
  if (folder.empty()) return;  // the phone book has nowhere to keep its data
  if (const auto entry = m_module.Entry<UiPhonebookProc>("uiPhonebook")) entry(parent, folder.data());
}

// Each call makes the folder and stores its path under the current user's key; a path comes back
// only when both worked, so callers take an empty result as having no folder.
std::u16string CDFaxHandlerProxy::GetFaxDataFolder() {
  CDeviceDescription_PlugIn* description = m_manager.GetDescription();
  const std::u16string path = ResourceText(description, kFaxFolderText).GetFolderPath();
  // Only a path on a drive: a missing documents folder leaves a path that
  // would land wherever the process runs.
  if (!IsAbsoluteFolder(path + u"\\") || !CreateFolderWithParents(path)) return std::u16string();
  const std::u16string key = ResourceText(description, kFaxRegistryKeyText).GetText();
  if (key.empty() || !CCurrentUserRegAccess(key).SetString(u"", path)) return std::u16string();
  return path;
}

bool SplitMultiSz(const WCHAR* texts, std::vector<std::u16string>& list) {
  list.clear();
  if (!texts) return false;
  // Each step skips the text just added and its NUL: "a", "bc" and the closing NUL stop at offset
  // 5 with two texts. An empty list succeeds, a null pointer does not.
  for (const WCHAR* at = texts; *at; at += list.back().size() + 1) list.emplace_back(at);
  return true;
}

}  // namespace Qvpf
