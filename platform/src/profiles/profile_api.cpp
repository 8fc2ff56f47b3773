// The INI profile functions over files in the machine root.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <win/profileapi.h>
#include <win/winnls.h>

#include "base/machine_settings.h"
#include "base/string_out.h"
#include "files/path_map.h"
#include "profiles/profile_file.h"
#include "profiles/profile_store.h"
#include "text/utf.h"

namespace {

using qvplat::ProfileFile;
using qvplat::WideArg;

// Kept with the parsed file, so that a change writes the file back in the encoding it was read in.
enum class Encoding { kAnsi, kUtf8, kUtf16 };

// Decode recognises a file's encoding by these leading marks, and Encode writes them back; a file
// with neither is taken as ANSI.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16Mark[] = "\xFF\xFE";

struct Profile {
  ProfileFile file;
  Encoding encoding = Encoding::kAnsi;
};

std::u16string ProfilePath(LPCWSTR file_name) {
  const std::u16string windows = qvplat::WindowsDirectory() + u"\\";
  if (!file_name) return windows + u"win.ini";
  const std::u16string_view name(file_name);
  const bool absolute = qvplat::IsDriveAbsolutePath(name) ||
                        (name.size() >= 2 && qvplat::IsPathSeparator(name[0]) && qvplat::IsPathSeparator(name[1]));
  return absolute ? std::u16string(name) : windows + std::u16string(name);
}

// Plain char may be signed; without the cast a byte such as 0xE9 would be negative and pass as
// ASCII.
bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }
bool IsAsciiUnit(char16_t c) { return c < 0x80; }

// Every ANSI code page keeps ASCII as it is: a file of ASCII alone (the
// usual case, hex-encoded values among them) skips the code page's
// converter, which takes a while for each character.
std::u16string FromAnsi(std::string_view bytes) {
  if (std::all_of(bytes.begin(), bytes.end(), IsAscii)) return std::u16string(bytes.begin(), bytes.end());
  // The first call only measures, the second converts into a string of that size. If measuring
  // fails the result is an empty text.
  const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string text(static_cast<size_t>(std::max(n, 0)), u'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
  return text;
}

// The inverse of FromAnsi, with the same shortcut for ASCII. Characters the code page lacks may
// come out as its default character, so a text need not survive the round trip.
std::string ToAnsi(std::u16string_view text) {
  if (std::all_of(text.begin(), text.end(), IsAsciiUnit)) return std::string(text.begin(), text.end());
  const int n =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(std::max(n, 0)), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  return bytes;
}

std::u16string Decode(std::string_view bytes, Encoding* encoding) {
  if (bytes.substr(0, 2) == kUtf16Mark) {
    *encoding = Encoding::kUtf16;
    std::u16string text;
    // Units are stored low byte first, so the bytes 41 00 give U+0041. The unsigned casts stop a
    // byte above 0x7F from spreading its sign into the high half. A single odd byte at the end is
    // ignored.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return text;
  }
  if (bytes.substr(0, 3) == kUtf8Mark) {
    *encoding = Encoding::kUtf8;
    return qvplat::Utf8ToUtf16(bytes.substr(3));
  }
  *encoding = Encoding::kAnsi;
  return FromAnsi(bytes);
}

// Must stay the mirror of Decode: the mark is put back in front, or the next read would take the
// file for ANSI.
std::string Encode(std::u16string_view text, Encoding encoding) {
  if (encoding == Encoding::kAnsi) return ToAnsi(text);
  if (encoding == Encoding::kUtf8) return kUtf8Mark + qvplat::Utf16ToUtf8(text);
  std::string bytes = kUtf16Mark;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// No bytes means a missing file and gives an empty profile marked ANSI, which is what Modify
// starts from. Load handles that case itself, so readers can tell a missing file from an empty
// one.
Profile Parse(const std::optional<std::string>& bytes) {
  Profile profile;
  if (bytes) profile.file = ProfileFile(Decode(*bytes, &profile.encoding));
  return profile;
}

std::optional<Profile> Load(const std::u16string& path) {
  const auto bytes = qvplat::ReadProfileBytes(path);
  if (!bytes) return std::nullopt;
  return Parse(bytes);
}

// Loads the file, changes it and writes it back, as one step for every
// process. A missing file starts empty and is written as ANSI, unless the
// change left nothing to write; a file that exists but cannot be read is
// left alone.
template <typename Change>
BOOL Modify(LPCWSTR file_name, Change change) {
  // The change runs inside ChangeProfileBytes, on the bytes handed over there, not on a copy
  // loaded earlier that another process may have replaced since.
  auto rewrite = [&](const std::optional<std::string>& bytes) -> std::optional<std::string> {
    Profile profile = Parse(bytes);
    change(profile.file);
    const std::u16string text = profile.file.Text();
    // Deleting a key from a file that does not exist therefore creates no file. An existing file
    // that ends up empty is still written.
    if (!bytes && text.empty()) return std::nullopt;
    return Encode(text, profile.encoding);
  };
  return qvplat::ChangeProfileBytes(ProfilePath(file_name), rewrite) ? TRUE : FALSE;
}

// Copies one value, cut to size - 1 characters.
DWORD CopyValue(std::u16string_view value, LPWSTR out, DWORD size) {
  // The size must not be 0, since size - 1 would wrap; the callers return before that. With room
  // for 4, "hello" is stored as "hel" and the answer is 3, the terminator not counted.
  const size_t n = std::min<size_t>(value.size(), size - 1);
  std::copy_n(value.begin(), n, out);
  out[n] = u'\0';
  return static_cast<DWORD>(n);
}

// Copies NUL-ended strings and a final NUL; a list that does not fit is cut
// so that it still ends in two NULs.
template <typename Char>
DWORD CopyList(const std::vector<std::basic_string<Char>>& items, Char* out, DWORD size) {
  std::basic_string<Char> joined;
  for (const auto& item : items) {
    joined += item;
    joined.push_back(Char{});
  }
  // The items "a" and "bc" join to 5 characters with their NULs. A size of 6 takes them and the
  // final NUL, and the answer is 5. A size of 5 does not: 3 characters are copied, the last two
  // places become NUL, and the answer is 3, which is size - 2.
  if (joined.size() < size) {
    std::copy(joined.begin(), joined.end(), out);
    out[joined.size()] = Char{};
    // An empty list has no item to supply the first NUL, so the second is added here for callers
    // that look for two.
    if (joined.empty() && size > 1) out[1] = Char{};
    return static_cast<DWORD>(joined.size());
  }
  // A single place has no room for two NULs, and size - 2 below would wrap.
  if (size < 2) {
    out[0] = Char{};
    return 0;
  }
  std::copy_n(joined.begin(), size - 2, out);
  out[size - 2] = out[size - 1] = Char{};
  return size - 2;
}

// Only spaces at the end are dropped; leading ones stay. This applies to the caller's default
// alone, not to a value found in the file.
std::u16string DefaultText(LPCWSTR default_value) {
  std::u16string_view text = WideArg(default_value);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return std::u16string(text);
}

// The value of a key, with ERROR_FILE_NOT_FOUND when the file, section or key is missing.
std::optional<std::u16string> ReadValue(LPCWSTR section, LPCWSTR key, LPCWSTR file_name) {
  const auto profile = Load(ProfilePath(file_name));
  auto value = profile ? profile->file.Value(section, key) : std::nullopt;
  // Set only on failure; a value that is found leaves the last error as it was.
  if (!value) SetLastError(ERROR_FILE_NOT_FOUND);
  return value;
}

std::optional<std::vector<std::u16string>> ReadEntries(LPCWSTR section, LPCWSTR file_name) {
  const auto profile = Load(ProfilePath(file_name));
  auto entries = profile ? profile->file.Entries(section) : std::nullopt;
  if (!entries) SetLastError(ERROR_FILE_NOT_FOUND);
  return entries;
}

// Two upper-case digits for each byte, then the sum of the bytes modulo 256 in the same form. The
// bytes 01 FF give "01FF00", as 0x01 + 0xFF wraps to 0. An empty block is just "00".
std::u16string HexOfBlock(const BYTE* data, UINT size) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  BYTE sum = 0;
  auto put = [&](BYTE b) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0xF]);
  };
  for (UINT i = 0; i < size; ++i) {
    put(data[i]);
    sum = static_cast<BYTE>(sum + data[i]);
  }
  put(sum);
  return text;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// The bytes of a struct value, checksum checked; nullopt when they are not `size` bytes.
std::optional<std::vector<BYTE>> BlockOfHex(std::u16string_view text, UINT size) {
  // For 2 bytes the text must have (2 + 1) * 2 = 6 digits, the last two being the checksum.
  // Widening before the + 1 keeps the largest UINT from wrapping to 0. The match also ensures at
  // least one byte, which bytes.back() below needs.
  if (text.size() != (static_cast<size_t>(size) + 1) * 2) return std::nullopt;
  std::vector<BYTE> bytes;
  BYTE sum = 0;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<BYTE>(high << 4 | low));
  }
  const BYTE checksum = bytes.back();
  bytes.pop_back();
  for (BYTE b : bytes) sum = static_cast<BYTE>(sum + b);
  if (sum != checksum) return std::nullopt;
  return bytes;
}

// FALSE is 0, so functions that return a character count can use this as well.
BOOL InvalidParameter() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR app_name, LPCWSTR key_name, LPCWSTR default_value, LPWSTR returned_string,
                               DWORD size, LPCWSTR file_name) {
  if (!returned_string || size == 0) return 0;
  if (app_name && key_name) {
    const auto value = ReadValue(app_name, key_name, file_name);
    return CopyValue(value ? *value : DefaultText(default_value), returned_string, size);
  }
  // Without a section the answer is the list of section names, whatever the key; with a section
  // but no key it is that section's key names. A missing file or section gives an empty list, and
  // the default value is not used.
  const auto profile = Load(ProfilePath(file_name));
  std::vector<std::u16string> names;
  if (profile && !app_name) names = profile->file.SectionNames();
  if (profile && app_name) names = profile->file.KeyNames(app_name).value_or(std::vector<std::u16string>{});
  return CopyList(names, returned_string, size);
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR returned_strings, DWORD size, LPCWSTR file_name) {
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, returned_strings, size, file_name);
}

DWORD GetPrivateProfileSectionW(LPCWSTR app_name, LPWSTR returned_string, DWORD size, LPCWSTR file_name) {
  if (!app_name || !returned_string || size == 0) return InvalidParameter();
  const auto entries = ReadEntries(app_name, file_name);
  // A missing file or section still fills the buffer with an empty list; ReadEntries has set the
  // last error by then, which tells it from a section without entries.
  return CopyList(entries.value_or(std::vector<std::u16string>{}), returned_string, size);
}

DWORD GetPrivateProfileSectionA(LPCSTR app_name, LPSTR returned_string, DWORD size, LPCSTR file_name) {
  if (!app_name || !returned_string || size == 0) return InvalidParameter();
  const std::u16string app = FromAnsi(app_name);
  const std::u16string file = file_name ? FromAnsi(file_name) : std::u16string();
  // A null file name must stay null to reach win.ini; an empty string would name the Windows
  // directory itself.
  const auto entries = ReadEntries(app.c_str(), file_name ? file.c_str() : nullptr);
  std::vector<std::string> narrow;
  // Converted before copying, because the size counts ANSI characters here and an entry's length
  // can differ between the two encodings.
  for (const auto& entry : entries.value_or(std::vector<std::u16string>{})) narrow.push_back(ToAnsi(entry));
  return CopyList(narrow, returned_string, size);
}

UINT GetPrivateProfileIntW(LPCWSTR app_name, LPCWSTR key_name, INT default_value, LPCWSTR file_name) {
  if (!app_name || !key_name) return static_cast<UINT>(default_value);
  const auto value = ReadValue(app_name, key_name, file_name);
  if (!value) return static_cast<UINT>(default_value);
  size_t i = 0;
  const bool negative = !value->empty() && (*value)[0] == u'-';
  if (!value->empty() && ((*value)[0] == u'-' || (*value)[0] == u'+')) ++i;
  // Unsigned, so that too many digits wrap instead of overflowing. Reading stops at the first
  // character that is no digit: "-12abc" gives 12, returned as 0 - 12, which a caller reads as the
  // INT -12. A value without digits gives 0, not the default.
  UINT number = 0;
  for (; i < value->size() && (*value)[i] >= u'0' && (*value)[i] <= u'9'; ++i)
    number = number * 10 + static_cast<UINT>((*value)[i] - u'0');
  return negative ? 0u - number : number;
}

// The first null decides what is deleted: no key removes the whole section, a key without a string
// removes that key. The lambda uses the caller's pointers directly, which works because Modify
// finishes with it before returning.
BOOL WritePrivateProfileStringW(LPCWSTR app_name, LPCWSTR key_name, LPCWSTR string, LPCWSTR file_name) {
  if (!app_name) return InvalidParameter();
  return Modify(file_name, [&](ProfileFile& file) {
    if (!key_name)
      file.DeleteSection(app_name);
    else if (!string)
      file.DeleteKey(app_name, key_name);
    else
      file.SetValue(app_name, key_name, string);
  });
}

BOOL WritePrivateProfileSectionW(LPCWSTR app_name, LPCWSTR string, LPCWSTR file_name) {
  if (!app_name) return InvalidParameter();
  std::vector<std::u16string> lines;
  // Steps through NUL-ended strings until an empty one: "a=1", NUL, "b=2", NUL, NUL gives two
  // lines. The + 1 skips each line's own NUL. The input must end in two NULs, or the walk runs on
  // past it.
  for (LPCWSTR line = string; line && *line; line += lines.back().size() + 1) lines.emplace_back(line);
  return Modify(file_name, [&](ProfileFile& file) {
    // An empty list and a null pointer differ: the first replaces the section's lines with none,
    // the second deletes the section.
    if (string)
      file.ReplaceSection(app_name, lines);
    else
      file.DeleteSection(app_name);
  });
}

BOOL WritePrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPVOID data, UINT size, LPCWSTR file_name) {
  if (!section || !key) return InvalidParameter();
  // Null data deletes the key, by way of the null string.
  if (!data) return WritePrivateProfileStringW(section, key, nullptr, file_name);
  return WritePrivateProfileStringW(section, key, HexOfBlock(static_cast<const BYTE*>(data), size).c_str(), file_name);
}

BOOL GetPrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPVOID data, UINT size, LPCWSTR file_name) {
  if (!section || !key || !data) return InvalidParameter();
  const auto value = ReadValue(section, key, file_name);
  if (!value) return FALSE;
  const auto bytes = BlockOfHex(*value, size);
  // The caller's buffer is written only after length, digits and checksum have all matched. A
  // wrong value is reported as ERROR_INVALID_DATA, a missing one as the ERROR_FILE_NOT_FOUND that
  // ReadValue set.
  if (!bytes) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  std::copy(bytes->begin(), bytes->end(), static_cast<BYTE*>(data));
  return TRUE;
}
