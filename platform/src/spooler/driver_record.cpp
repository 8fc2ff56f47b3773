// One installed printer driver as the spooler keeps it.
#include "spooler/driver_record.h"

#include <filesystem>
#include <system_error>

#include "base/case_fold.h"
#include "base/string_out.h"
#include "files/path_map.h"
#include "spooler/spool_layout.h"

namespace qvplat {

namespace {

// Turns a caller's DRIVER_INFO_3W into files in the driver folder plus a DriverRecord, and moves
// such records to and from the registry. InstallDriverFiles checks the structure, copies the files
// and fills the record with bare file names; StoreDriverRecord then writes that record under the
// driver's key, and LoadDriverRecord reads it back. The two registry functions walk the same table
// of value names, so what one writes the other looks for. InstalledDriverFile turns a stored name
// back into a full path.
struct TextField {
  const char16_t* value_name;
  // A pointer to member, so that one table serves both directions: loading assigns through it and
  // storing reads through it.
  std::u16string DriverRecord::*member;
};
// A text field added here is both stored and loaded. Loading stops at the first value whose read
// fails, so a new row also applies to keys written before it existed.
constexpr TextField kTextFields[] = {
    {u"Driver", &DriverRecord::driver_file},
    {u"Data File", &DriverRecord::data_file},
    {u"Configuration File", &DriverRecord::config_file},
    {u"Help File", &DriverRecord::help_file},
    {u"Monitor", &DriverRecord::monitor},
    {u"Datatype", &DriverRecord::default_datatype},
};
constexpr char16_t kDependentFilesValue[] = u"Dependent Files";
constexpr char16_t kVersionValue[] = u"Version";

// The last component of a Windows path; a name that could leave the driver
// folder ("", ".", "..", a drive) is refused.
DWORD FileNameOf(std::u16string_view path, std::u16string& name) {
  // Both separators count. "C:\drv\a.dll" gives "a.dll", "C:\drv\" gives an empty name and
  // "C:a.dll" keeps its colon; the last two are refused below.
  const std::size_t cut = path.find_last_of(u"\\/");
  name = std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
  if (name.empty() || name == u"." || name == u".." || name.find(u':') != std::u16string::npos)
    return ERROR_INVALID_NAME;
  return ERROR_SUCCESS;
}

// Copies one file given by its full path into the driver folder. A bare name
// is a file already there, or a module of the core driver, which the host
// provides in-process and which has no file.
DWORD InstallFile(std::u16string_view source, std::u16string& name) {
  if (DWORD rc = FileNameOf(source, name); rc != ERROR_SUCCESS) return rc;
  // Equal lengths mean that no folder was cut off, so the source was a bare name. Nothing is
  // copied and no file is looked for; the name alone goes into the record.
  if (source.size() == name.size()) return ERROR_SUCCESS;
  DWORD error = ERROR_SUCCESS;
  const auto from = ToPosixPath(source, &error);
  if (!from) return ERROR_FILE_NOT_FOUND;
  // The target is built from the checked last component only, so the folders of the source have no
  // influence on where the copy lands.
  const auto to = ToPosixPath(DriverVersionDirectory() + u"\\" + name, &error);
  if (!to) return error;
  namespace fs = std::filesystem;
  std::error_code ec;
  // Tested before any folder is made, so a missing source or a directory leaves the driver folder
  // as it was.
  if (!fs::is_regular_file(*from, ec)) return ERROR_FILE_NOT_FOUND;
  fs::create_directories(fs::path(*to).parent_path(), ec);
  if (ec) return ERROR_PATH_NOT_FOUND;
  // The source may already be the installed file, given by its full path. copy_file reports an
  // error when both paths name the same file, so this case has to end here as a success. The
  // exists test comes first because equivalent needs a target that is there.
  if (fs::exists(*to, ec) && fs::equivalent(*from, *to, ec)) return ERROR_SUCCESS;
  fs::copy_file(*from, *to, fs::copy_options::overwrite_existing, ec);
  return ec ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

// The strings of a multi-string argument, which ends at an empty string.
std::vector<std::u16string> MultiSzArgument(LPCWSTR list) {
  std::vector<std::u16string> strings;
  // Each step skips the string just taken and its terminator: for "ab", "c" and the closing empty
  // string, at moves by 3, then by 2, and then stands on the zero that ends the loop. A null list
  // gives no strings.
  for (LPCWSTR at = list; at && *at; at += strings.back().size() + 1) strings.emplace_back(at);
  return strings;
}

}  // namespace

DWORD InstallDriverFiles(const DRIVER_INFO_3W& info, DriverRecord& record) {
  // Starts from an empty record, so nothing from an earlier use survives. After an error the
  // record may be partly filled and is not meant to be stored.
  record = DriverRecord{};
  record.name = WideArg(info.pName);
  if (!IsValidDriverName(record.name)) return ERROR_INVALID_PARAMETER;
  if (!IsLocalEnvironment(info.pEnvironment)) return ERROR_INVALID_ENVIRONMENT;
  // Pairs each source path with the record field that receives its file name. The order is also
  // the order of copying, and the first error ends the installation.
  const struct {
    LPCWSTR source;
    std::u16string* name;
    bool required;
  } files[] = {
      {info.pDriverPath, &record.driver_file, true},
      {info.pDataFile, &record.data_file, true},
      {info.pConfigFile, &record.config_file, true},
      {info.pHelpFile, &record.help_file, false},
  };
  for (const auto& file : files) {
    // Only the help file may be absent; its field then stays empty, for which InstalledDriverFile
    // answers an empty path.
    if (WideArg(file.source).empty()) {
      if (file.required) return ERROR_INVALID_PARAMETER;
      continue;
    }
    if (DWORD rc = InstallFile(file.source, *file.name); rc != ERROR_SUCCESS) return rc;
  }
  for (const std::u16string& source : MultiSzArgument(info.pDependentFiles)) {
    std::u16string name;
    if (DWORD rc = InstallFile(source, name); rc != ERROR_SUCCESS) return rc;
    bool listed = false;
    // Compared by bare name without regard to case, since all files share one folder:
    // "C:\a\Font.dll" and "C:\b\FONT.DLL" are one entry, listed in the spelling that came first.
    for (const std::u16string& known : record.dependent_files) listed = listed || EqualsNoCase(known, name);
    if (!listed) record.dependent_files.push_back(std::move(name));
  }
  record.monitor = WideArg(info.pMonitorName);
  record.default_datatype = WideArg(info.pDefaultDataType);
  return ERROR_SUCCESS;
}

DWORD LoadDriverRecord(const std::u16string& name, DriverRecord& record) {
  RegKey key;
  // A name that fails the check is never used to build a key path. It takes the same code as a
  // missing key, so both end as ERROR_UNKNOWN_PRINTER_DRIVER.
  const LONG opened =
      IsValidDriverName(name) ? key.Open(HKEY_LOCAL_MACHINE, DriverKeyPath(name), KEY_READ) : ERROR_FILE_NOT_FOUND;
  if (opened == ERROR_FILE_NOT_FOUND) return ERROR_UNKNOWN_PRINTER_DRIVER;
  if (opened != ERROR_SUCCESS) return static_cast<DWORD>(opened);
  // Cleared only once the key is open, so an unknown driver leaves the caller's record untouched.
  // A read that fails further down leaves it partly filled.
  record = DriverRecord{};
  record.name = name;
  for (const TextField& field : kTextFields) {
    // The member access field.member binds tighter than .*, so this reads as
    // record.*(field.member).
    if (LONG rc = key.ReadString(field.value_name, record.*field.member); rc != ERROR_SUCCESS)
      return static_cast<DWORD>(rc);
  }
  return static_cast<DWORD>(key.ReadMultiSz(kDependentFilesValue, record.dependent_files));
}

DWORD StoreDriverRecord(const DriverRecord& record) {
  const std::u16string path = DriverKeyPath(record.name);
  // The whole key goes first, so that no value or subkey of a former driver mixes with the new
  // ones. A key that is not there is simply a first installation.
  if (LONG rc = RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str()); rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
    return static_cast<DWORD>(rc);
  RegKey key;
  if (LONG rc = key.Create(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS); rc != ERROR_SUCCESS)
    return static_cast<DWORD>(rc);
  // From here rc carries the first failure: each later write runs only while it is still
  // ERROR_SUCCESS, and the cleanup below then removes the key.
  LONG rc = key.WriteDword(kVersionValue, kDriverVersion);
  for (const TextField& field : kTextFields) {
    if (rc == ERROR_SUCCESS) rc = key.WriteString(field.value_name, record.*field.member);
  }
  if (rc == ERROR_SUCCESS) rc = key.WriteMultiSz(kDependentFilesValue, record.dependent_files);
  if (rc != ERROR_SUCCESS) {
    // No half-written driver stays behind.
    key.Close();
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str());
  }
  return static_cast<DWORD>(rc);
}

std::u16string InstalledDriverFile(const std::u16string& file_name) {
  // Without this an empty name would give the folder path with a trailing backslash, which a
  // caller could take for a file.
  if (file_name.empty()) return {};
  return DriverVersionDirectory() + u"\\" + file_name;
}

}  // namespace qvplat
