// The export file of one saved entry and the checks that it suits this
// printer model before it is imported.
#include "ui/favorites/favorite_ini_file_info.h"

#include <win/fileapi.h>
#include <win/profileapi.h>
#include <win/winbase.h>
#include <win/winspool.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "framework/base/handles.h"
#include "framework/base/number_text.h"
#include "framework/base/printer_data.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/text_convert.h"
#include "framework/jobcontrol/device_code_page.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/display_text.h"
#include "ui/favorites/favorite_data_cache.h"
#include "ui/favorites/ui_cmd_favorite.h"
#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {

namespace {

// Writes one saved entry as an INI file and reads it back. The header section identifies the
// printer model and names the entry, the comment has a section of its own, and each setting is a
// section named after its keyword, such as [Duplex] with Keyword=None. Writing goes through a
// temporary file that replaces the target only when complete. Reading takes limits and a keyword
// filter from this driver's description and passes them to ReadFavoriteFileContents.
// ReadFavoriteFile does not compare models, so IsSameModel has to be asked first. Both directions
// share these names, and changing one makes existing files unreadable.
constexpr char16_t kHeaderSection[] = u"Header";
constexpr char16_t kCommentSection[] = u"Sel Comment";
constexpr char16_t kModelNameKey[] = u"Model Name";
constexpr char16_t kCustomizeIdKey[] = u"CustomizeID";
constexpr char16_t kEntryNameKey[] = u"Sel Name";
constexpr char16_t kValueKey[] = u"Keyword";
// The section lists the profile functions hand over.
constexpr DWORD kIniListBuffer = 2048;
// Room for a driver name or an identity of any length a printer may have.
constexpr DWORD kIniValueBuffer = 1024;
// A name the description does not bound.
constexpr unsigned kIniDefaultNameLength = 40;
// The registry value names of an entry that are no setting.
constexpr std::string_view kIniReservedNames[] = {"Order", "Comment", "DriverVersion"};

bool WriteIniValue(const std::u16string& section, const char16_t* key, const std::u16string& value,
                   const std::u16string& file) {
  return WritePrivateProfileStringW(section.c_str(), key, value.c_str(), file.c_str()) != FALSE;
}

// The whole value; false when it is missing, empty or longer than the buffer.
bool ReadIniValue(const char16_t* section, const char16_t* key, const std::u16string& file, std::u16string& value) {
  std::array<char16_t, kIniValueBuffer> buffer{};
  const DWORD length =
      GetPrivateProfileStringW(section, key, u"", buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
  // The profile function returns the buffer size less one when it had to cut the value, so a
  // length of 1023 is refused and 1022 is the longest accepted.
  if (length == 0 || length >= buffer.size() - 1) return false;
  value.assign(buffer.data(), length);
  return true;
}

// NUL-separated strings up to the empty one.
std::vector<std::u16string> SplitIniList(const char16_t* list, DWORD length) {
  std::vector<std::u16string> parts;
  for (DWORD at = 0; at < length && list[at] != u'\0';) {
    // Reads up to the next NUL, which may lie at the given length, so the list must have one
    // there. "A", NUL, "B", NUL gives A and B, each step moving on by the text and its NUL.
    std::u16string part(list + at);
    at += static_cast<DWORD>(part.size()) + 1;
    parts.push_back(std::move(part));
  }
  return parts;
}

std::u16string FolderOfPath(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

// An empty file beside the target that starts with the UTF-16LE mark, so
// that the profile functions write Unicode into it.
bool CreateUnicodeTempFile(const std::u16string& target, std::u16string& temp) {
  // The temporary file shares the target's folder so that the later move stays on one volume;
  // without a copy flag MoveFileExW cannot move a file to another. A target without a folder fails
  // here.
  const std::u16string folder = FolderOfPath(target);
  std::array<char16_t, MAX_PATH> name{};
  if (folder.empty() || GetTempFileNameW(folder.c_str(), u"vqj", 0, name.data()) == 0) return false;
  temp = name.data();
  UniqueHandle file(
      CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  constexpr BYTE kMark[] = {0xFF, 0xFE};
  DWORD written = 0;
  const bool marked = file.get() != INVALID_HANDLE_VALUE &&
                      WriteFile(file.get(), kMark, sizeof(kMark), &written, nullptr) && written == sizeof(kMark);
  // Closed before anything else uses the file: it was opened without sharing, so neither the
  // delete below nor the profile functions could open it.
  file.reset();
  if (!marked) DeleteFileW(temp.c_str());
  return marked;
}

// The description's "*MaxLength:" of a text feature; `fallback` without one.
unsigned TextLimitOf(CDataMgr& dataMgr, const char* feature, unsigned fallback) {
  std::vector<std::string> values;
  if (dataMgr.GetTextEntryAttributes(feature, "*MaxLength:", values) != S_OK || values.empty()) return fallback;
  const unsigned limit = ParseNumber(values.front());
  // A limit of 0 counts as none given, since it would cut every text to nothing.
  return limit == 0 ? fallback : limit;
}

}  // namespace

void ParseProfileSection(const std::u16string& lines, ProfilePairs& pairs) {
  pairs.clear();
  for (const std::u16string& line : SplitIniList(lines.c_str(), static_cast<DWORD>(lines.size()))) {
    // Splits at the first equals sign, so "Keyword=a=b" gives the value "a=b". A line without one
    // ends the parsing and keeps the pairs before it; the reader rejects a section only when no
    // pair is left.
    const size_t equals = line.find(u'=');
    if (equals == std::u16string::npos) return;
    pairs.emplace_back(WideToUtf8(line.substr(0, equals)), line.substr(equals + 1));
  }
}

bool CFavoriteINIFileInfo::GetCustomizeID(std::u16string& id) {
  id.clear();
  IDeviceModelMgr* manager = m_pDataMgr->GetDeviceModelMgr();
  if (manager == nullptr || !manager->IsCustomizedDriver()) return false;
  std::string product;
  if (m_pDataMgr->GetGlobalAttributeText("*PDCTID:", product) == S_OK && !product.empty()) {
    id = Utf8ToWide(product);
    return true;
  }
  return GetOrCreatePrinterId(m_pDataMgr->GetPrinter(), &id);
}

bool CFavoriteINIFileInfo::ReadDriver(std::u16string& name, int& version) {
  PrinterInfoQuery query(m_pDataMgr->GetPrinter());
  query.level = 2;
  if (!QueryPrinterInfo(query)) return false;
  // The structure and its strings lie in the query's buffer, so the name is copied out before the
  // query goes away. A printer without a DEVMODE reports version 0.
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(query.buffer.get());
  name = info->pDriverName ? info->pDriverName : u"";
  version = info->pDevMode ? info->pDevMode->dmDriverVersion : 0;
  return !name.empty();
}

bool CFavoriteINIFileInfo::WriteFavoriteComment(const std::u16string& comment, const std::u16string& file) {
  size_t start = 0;
  for (int line = 1;; ++line) {
    const size_t end = comment.find(u"\r\n", start);
    const std::u16string key = u"String" + Utf8ToWide(std::to_string(line));
    // "a\r\nb" is written as String1=a and String2=b. On the last line end is npos, and substr
    // simply takes the rest. An empty comment still writes an empty String1, which the reader
    // needs because it takes a section without lines for damage.
    if (!WriteIniValue(kCommentSection, key.c_str(), comment.substr(start, end - start), file)) return false;
    if (end == std::u16string::npos) return true;
    start = end + 2;
  }
}

bool CFavoriteINIFileInfo::WriteContents(const FavoriteCacheEntry& entry, const std::u16string& file) {
  std::u16string driver;
  int version = 0;
  // Without the driver name the file could never pass IsSameModel, so nothing is written.
  if (!ReadDriver(driver, version)) return false;
  if (!WriteIniValue(kHeaderSection, kModelNameKey, driver, file) ||
      !WriteIniValue(kHeaderSection, u"DRVVersion", Utf8ToWide(std::to_string(version)), file) ||
      !WriteIniValue(kHeaderSection, u"Lang", Utf8ToWide(std::to_string(GetUserDefaultLangID())), file))
    return false;
  // A driver without an id writes no such key, and IsSameModel relies on its absence.
  if (std::u16string id; GetCustomizeID(id)) WriteIniValue(kHeaderSection, kCustomizeIdKey, id, file);
  if (!WriteIniValue(kHeaderSection, kEntryNameKey, entry.name, file) || !WriteFavoriteComment(entry.comment, file))
    return false;
  CUICmd_Favorite store(m_pDataMgr);
  for (const auto& [keyword, value] : entry.settings) {
    // A passcode or password never leaves the machine in a file.
    if (store.IsSecretFeature(keyword)) continue;
    if (!WriteIniValue(Utf8ToWide(keyword), kValueKey, value, file)) return false;
  }
  return true;
}

bool CFavoriteINIFileInfo::WriteFavoriteFile(const FavoriteCacheEntry& entry) {
  std::u16string temp;
  if (!CreateUnicodeTempFile(m_path, temp)) return false;
  // The target is replaced only after the contents are completely written, so an earlier export
  // survives a failure, and the temporary file is removed.
  if (WriteContents(entry, temp) && MoveFileExW(temp.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileW(temp.c_str());
  return false;
}

bool ReadFavoriteFileContents(const std::u16string& path, const FavoriteFileLimits& limits,
                              const std::function<bool(const std::string&)>& importable, FavoriteCacheEntry& entry) {
  std::u16string name;
  if (!ReadIniValue(kHeaderSection, kEntryNameKey, path, name)) return false;
  // Cut by characters first; the next call applies the same number together with the code page.
  // Emptiness is tested after both, so an entry never gets an empty name.
  if (name.size() > limits.maxName) name.resize(limits.maxName);
  TruncateToMultiByteLength(name, limits.codePage, limits.maxName);
  if (name.empty()) return false;
  entry.storedName = entry.name = name;

  std::array<char16_t, kIniListBuffer> sections{};
  const DWORD length = GetPrivateProfileSectionNamesW(sections.data(), kIniListBuffer, path.c_str());
  const std::vector<std::u16string> names = SplitIniList(sections.data(), length);
  if (names.empty()) return false;
  for (const std::u16string& section : names) {
    if (section == kHeaderSection) continue;
    std::array<char16_t, kIniListBuffer> lines{};
    const DWORD count = GetPrivateProfileSectionW(section.c_str(), lines.data(), kIniListBuffer, path.c_str());
    ProfilePairs pairs;
    ParseProfileSection(std::u16string(lines.data(), count), pairs);
    // An empty or broken section is a damaged file.
    if (pairs.empty()) return false;
    if (section == kCommentSection) {
      entry.comment.clear();
      // Joins the lines in file order without looking at their keys. The first pair is recognised
      // by its address, so the loop variable has to stay a reference.
      for (const auto& pair : pairs) entry.comment += (&pair == &pairs.front() ? u"" : u"\r\n") + pair.second;
      if (entry.comment.size() > limits.maxComment) entry.comment.resize(limits.maxComment);
      continue;
    }
    const std::string keyword = WideToUtf8(section);
    // Unknown, secret or reserved keywords and values that are too long are left out without
    // failing the import; a long value is skipped whole, not cut.
    if (IsReservedFavoriteValueName(keyword) || !importable(keyword) ||
        pairs.front().second.size() > kMaxFavoriteValueLength)
      continue;
    entry.settings[keyword] = pairs.front().second;
  }
  // Added only if the file had no such section. It also means the map is not empty after a
  // successful read, and an empty map is how the working copy recognises a stored entry.
  entry.settings.try_emplace("Duplex", u"None");
  return true;
}

bool IsReservedFavoriteValueName(const std::string& keyword) {
  // The comparison is exact, so case matters.
  return std::find(std::begin(kIniReservedNames), std::end(kIniReservedNames), keyword) != std::end(kIniReservedNames);
}

bool CFavoriteINIFileInfo::ReadFavoriteFile(FavoriteCacheEntry& entry) {
  const FavoriteFileLimits limits{TextLimitOf(*m_pDataMgr, "FavoriteNameEdit", kIniDefaultNameLength),
                                  GetDescriptionCodePage(m_pDataMgr->GetDeviceModelMgr()),
                                  TextLimitOf(*m_pDataMgr, "FavoriteCommentEdit", kIniValueBuffer)};
  CUICmd_Favorite store(m_pDataMgr);
  const FeatureList& features = store.GetFeatureList();
  // Only what the store may hold, and never a secret.
  const auto importable = [&](const std::string& keyword) {
    // The lambda refers to the store and feature list of this call, so it must not be kept after
    // the read returns.
    return std::find(features.begin(), features.end(), keyword) != features.end() && !store.IsSecretFeature(keyword);
  };
  return ReadFavoriteFileContents(m_path, limits, importable, entry);
}

bool CFavoriteINIFileInfo::IsSameModel() {
  std::u16string fileId;
  if (!ReadIniValue(kHeaderSection, kCustomizeIdKey, m_path, fileId)) fileId.clear();
  std::u16string ownId;
  const bool customized = GetCustomizeID(ownId);
  // A customized driver accepts only a file with its own id, and any other driver only a file with
  // none.
  if (customized ? ownId.empty() || ownId != fileId : !fileId.empty()) return false;
  std::u16string driver;
  std::u16string model;
  int version = 0;
  // The driver name has to match exactly; the version is read along with it but not compared, so
  // files of another driver version pass.
  return ReadDriver(driver, version) && ReadIniValue(kHeaderSection, kModelNameKey, m_path, model) && model == driver;
}

}  // namespace Qvpf
