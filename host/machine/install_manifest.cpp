// The install data of a printer model (models/<model>/install.ini).
#include "host/machine/install_manifest.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace qvhost {

namespace {

// Turns a model's install.ini into an InstallManifest through the Windows profile functions.
// Single values and lists come from the Driver section, and file names are joined to the folder
// they belong to. Entries of the PrinterData section are split into name, type and value, and the
// type picks the parser that makes the registry bytes. A missing required value or one bad entry
// makes the whole read fail.
constexpr DWORD kValueCapacity = 4096;

std::u16string ReadValue(const std::u16string& file, const char16_t* section, const char16_t* key) {
  std::u16string value(kValueCapacity, u'\0');
  // The returned length excludes the terminator. A missing key, section or file gives the empty
  // default, so callers cannot tell it from an empty value.
  const DWORD length = GetPrivateProfileStringW(section, key, u"", value.data(), kValueCapacity, file.c_str());
  value.resize(length);
  return value;
}

// The "key=value" entries of a section.
std::vector<std::u16string> ReadSection(const std::u16string& file, const char16_t* section) {
  std::u16string units(kValueCapacity, u'\0');
  const DWORD length = GetPrivateProfileSectionW(section, units.data(), kValueCapacity, file.c_str());
  std::vector<std::u16string> entries;
  // The section arrives as zero-terminated strings in a row, so each step skips the entry just
  // added and its terminator.
  for (std::size_t at = 0; at < length && units[at]; at += entries.back().size() + 1)
    entries.emplace_back(units.c_str() + at);
  return entries;
}

std::vector<std::u16string> SplitList(const std::u16string& list) {
  std::vector<std::u16string> items;
  std::size_t start = 0;
  while (start <= list.size()) {
    // Without a further comma the item runs to the end of the list. For "a, b" the commas are
    // taken at 1 and 4, start then becomes 5, past the size of 4, and the loop ends with "a" and
    // "b".
    const std::size_t comma = std::min(list.find(u',', start), list.size());
    std::u16string item = list.substr(start, comma - start);
    while (!item.empty() && item.front() == u' ') item.erase(item.begin());
    while (!item.empty() && item.back() == u' ') item.pop_back();
    if (!item.empty()) items.push_back(std::move(item));
    start = comma + 1;
  }
  return items;
}

bool ParseDword(const std::u16string& text, std::vector<BYTE>& bytes) {
  std::string digits;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    digits += static_cast<char>(c);
  }
  DWORD number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Refuses empty text and numbers beyond 32 bits: 4294967295 passes, 4294967296 is out of range.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return false;
  bytes.resize(sizeof number);
  std::memcpy(bytes.data(), &number, sizeof number);
  return true;
}

bool ParseText(const std::u16string& text, std::vector<BYTE>& bytes) {
  const auto* begin = reinterpret_cast<const BYTE*>(text.c_str());
  // The terminator is stored as part of the value, so "A4" takes six bytes.
  bytes.assign(begin, begin + (text.size() + 1) * sizeof(char16_t));
  return true;
}

struct ValueType {
  const char16_t* name;
  DWORD type;
  bool (*parse)(const std::u16string&, std::vector<BYTE>&);
};
constexpr ValueType kValueTypes[] = {
    {u"REG_DWORD", REG_DWORD, ParseDword},
    {u"REG_SZ", REG_SZ, ParseText},
};

// "name=TYPE:value".
bool ParsePrinterData(const std::u16string& entry, PrinterDataEntry& data) {
  const std::size_t equals = entry.find(u'=');
  // The first colon after the equals sign ends the type, so the value may hold more of them:
  // "Dir=REG_SZ:C:\x" keeps "C:\x". If there is no equals sign, this search starts at npos and
  // finds nothing either.
  const std::size_t colon = entry.find(u':', equals);
  if (equals == 0 || equals == std::u16string::npos || colon == std::u16string::npos) return false;
  data.name = entry.substr(0, equals);
  const std::u16string type = entry.substr(equals + 1, colon - equals - 1);
  for (const ValueType& known : kValueTypes) {
    if (type != known.name) continue;
    data.type = known.type;
    return known.parse(entry.substr(colon + 1), data.bytes);
  }
  return false;
}

}  // namespace

bool ReadInstallManifest(const std::u16string& model_folder, const std::u16string& resource_folder,
                         const std::u16string& built_folder, InstallManifest& manifest) {
  const std::u16string file = model_folder + u"\\install.ini";
  const auto in_folder = [&](const std::u16string& name) { return model_folder + u"\\" + name; };
  manifest = InstallManifest{};
  manifest.driver_name = ReadValue(file, u"Driver", u"Name");
  manifest.driver_module = ReadValue(file, u"Driver", u"DriverModule");
  manifest.config_module = ReadValue(file, u"Driver", u"ConfigModule");
  manifest.default_datatype = ReadValue(file, u"Driver", u"DefaultDataType");
  const std::u16string data_file = ReadValue(file, u"Driver", u"DataFile");
  // The data file is checked before the folder is put in front of it, since the joined path would
  // never be empty. The default data type may be missing.
  if (manifest.driver_name.empty() || manifest.driver_module.empty() || manifest.config_module.empty() ||
      data_file.empty())
    return false;
  manifest.data_file = in_folder(data_file);
  for (const std::u16string& name : SplitList(ReadValue(file, u"Driver", u"DependentFiles")))
    manifest.dependent_files.push_back(in_folder(name));
  for (const std::u16string& name : SplitList(ReadValue(file, u"Driver", u"ResourceModules")))
    manifest.dependent_files.push_back(resource_folder + u"\\" + name);
  for (const std::u16string& name : SplitList(ReadValue(file, u"Driver", u"BuiltFiles")))
    manifest.dependent_files.push_back(built_folder + u"\\" + name);
  for (const std::u16string& entry : ReadSection(file, u"PrinterData")) {
    PrinterDataEntry data;
    // On failure the manifest keeps what was read so far, so callers must not use it after false.
    if (!ParsePrinterData(entry, data)) return false;
    manifest.printer_data.push_back(std::move(data));
  }
  return true;
}

}  // namespace qvhost
