// `qvhost favorites`.
#include "host/machine/favorites_command.h"

#include <algorithm>
#include <optional>

#include <win/windows.h>
#include <win/winreg.h>
#include <win/winspool.h>

#include "framework/base/scoped_reg_key.h"
#include "framework/base/text_convert.h"
#include "host/machine/sample_printer.h"

namespace qvhost {

namespace {

// Finds a printer's saved settings in the current user's registry and prints them as text. The
// printer's PRNID value, read through the spooler, names the key to look for, and a depth-limited
// search below Software turns it into a path. The store's own values are printed first, then a
// block for each subkey, sorted by its Order value. Values become display text as they are read,
// so the later ordering step works on that text and not on raw registry data.
constexpr char kFavoritesUsage[] = "usage: qvhost --root <machine-root> favorites [--printer <name>]\n";
constexpr DWORD kNameChars = 256;
// How deep below "Software" the driver's per-user root may lie.
constexpr int kRootDepth = 3;

std::vector<std::u16string> SubKeys(HKEY key) {
  std::vector<std::u16string> names;
  WCHAR name[kNameChars];
  for (DWORD index = 0;; ++index) {
    DWORD length = kNameChars;
    // The length goes in as the buffer's capacity and comes back as the name's length, so it is
    // set anew on each pass.
    if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

struct ShownValue {
  std::string name;
  std::string text;
};

// Every value of the key; a value that is no text shows its type.
std::vector<ShownValue> Values(HKEY key) {
  std::vector<ShownValue> values;
  for (DWORD index = 0;; ++index) {
    WCHAR name[kNameChars];
    DWORD nameLength = kNameChars;
    DWORD type = 0;
    DWORD size = 0;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    // The call above has no data buffer and only asks for the size. The extra unit keeps this
    // buffer non-empty even for a value of zero bytes.
    std::vector<BYTE> data(size + sizeof(WCHAR));
    // The size query replaced the capacity with the name's length, so it is restored before the
    // same value is read again.
    nameLength = kNameChars;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
    ShownValue shown{Qvpf::WideToUtf8(std::u16string(name, nameLength)), {}};
    if (type == REG_SZ) {
      // The size is in bytes and may or may not include a terminator. Six bytes holding "ab" and a
      // zero make three units, cut to two at the zero; with no zero, find gives npos and the whole
      // text stays.
      std::u16string text(size / sizeof(WCHAR), u'\0');
      std::copy_n(data.data(), text.size() * sizeof(WCHAR), reinterpret_cast<BYTE*>(text.data()));
      text.resize(std::min(text.size(), text.find(u'\0')));
      shown.text = "\"" + Qvpf::WideToUtf8(text) + "\"";
    } else {
      shown.text = "(type " + std::to_string(type) + ", " + std::to_string(size) + " bytes)";
    }
    values.push_back(std::move(shown));
  }
  return values;
}

// Four hexadecimal digits a UTF-16 unit; nothing for any other text.
std::optional<std::u16string> DecodedName(const std::u16string& hex) {
  if (hex.size() % 4 != 0) return std::nullopt;
  std::u16string name;
  for (size_t at = 0; at < hex.size(); at += 4) {
    unsigned unit = 0;
    for (size_t i = at; i < at + 4; ++i) {
      const char16_t c = hex[i];
      const int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
      if (digit < 0) return std::nullopt;
      unit = unit * 16 + static_cast<unsigned>(digit);
    }
    name.push_back(static_cast<char16_t>(unit));
  }
  return name;
}

bool ReadPrinterId(const std::u16string& printer, std::u16string& id) {
  HANDLE handle = nullptr;
  std::u16string name = printer;
  if (!OpenPrinterW(name.data(), &handle, nullptr)) return false;
  WCHAR text[kNameChars * 2] = {};
  DWORD type = 0;
  DWORD needed = 0;
  // The size passed leaves out the last unit of the zeroed buffer, so the text ends in a zero even
  // if the stored value has none.
  const DWORD rc = GetPrinterDataExW(handle, u"PrinterDriverData", u"PRNID", &type, reinterpret_cast<LPBYTE>(text),
                                     sizeof(text) - sizeof(WCHAR), &needed);
  ClosePrinter(handle);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
  id = text;
  return true;
}

// The key "...\<id>\Favorite" below HKEY_CURRENT_USER\Software, wherever
// the description put the driver's root.
std::optional<std::u16string> FindStore(const std::u16string& below, const std::u16string& id, int depth) {
  // Tried before going deeper, so a match nearer the top of a branch wins. Starting at Software
  // with depth 3, the deepest path tried is Software\a\b\c\<id>\Favorite.
  const std::u16string candidate = below + u"\\" + id + u"\\Favorite";
  if (Qvpf::ScopedRegKey store; store.Open(HKEY_CURRENT_USER, candidate, KEY_READ)) return candidate;
  if (depth == 0) return std::nullopt;
  Qvpf::ScopedRegKey key;
  if (!key.Open(HKEY_CURRENT_USER, below, KEY_READ)) return std::nullopt;
  for (const std::u16string& child : SubKeys(key.get()))
    if (auto found = FindStore(below + u"\\" + child, id, depth - 1)) return found;
  return std::nullopt;
}

struct Entry {
  std::u16string key;
  std::vector<ShownValue> values;
  std::optional<unsigned long> order;
};

// Relies on the display text made by Values, where strings are quoted and other types start with a
// parenthesis. A quoted 12 is four characters long and gives 12; a quoted empty string is shorter
// than three and is passed over.
std::optional<unsigned long> OrderOf(const std::vector<ShownValue>& values) {
  for (const ShownValue& value : values) {
    if (value.name != "Order" || value.text.size() < 3 || value.text.front() != '"') continue;
    const std::string digits = value.text.substr(1, value.text.size() - 2);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return std::nullopt;
    return std::stoul(digits);
  }
  return std::nullopt;
}

}  // namespace

int Favorites(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::u16string printer = kSamplePrinterName;
  if (arguments.size() == 2 && arguments[0] == "--printer") {
    printer = Qvpf::Utf8ToWide(arguments[1]);
  } else if (!arguments.empty()) {
    err << kFavoritesUsage;
    return 2;
  }
  std::u16string id;
  if (!ReadPrinterId(printer, id)) {
    err << "qvhost: favorites: the printer \"" << Qvpf::WideToUtf8(printer) << "\" has no identity yet\n";
    return 1;
  }
  const std::optional<std::u16string> store = FindStore(u"Software", id, kRootDepth);
  Qvpf::ScopedRegKey key;
  // A printer without a store is a normal answer with exit code 0, while one whose identity cannot
  // be read ends with 1 above.
  if (!store || !key.Open(HKEY_CURRENT_USER, *store, KEY_READ)) {
    out << "printer " << Qvpf::WideToUtf8(printer) << ": no saved settings\n";
    return 0;
  }
  out << "store HKEY_CURRENT_USER\\" << Qvpf::WideToUtf8(*store) << "\n";
  for (const ShownValue& value : Values(key.get())) out << value.name << " = " << value.text << "\n";
  std::vector<Entry> entries;
  for (const std::u16string& name : SubKeys(key.get())) {
    Qvpf::ScopedRegKey entryKey;
    Entry entry{name, {}, std::nullopt};
    // An entry whose key does not open is still listed, without values and so without an order.
    if (entryKey.Open(key.get(), name, KEY_READ)) entry.values = Values(entryKey.get());
    entry.order = OrderOf(entry.values);
    entries.push_back(std::move(entry));
  }
  // Entries without a readable order come last, in the registry's order.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // Neither of two entries without an order goes before the other, as a strict ordering
    // requires. Both optionals are tested before they are dereferenced.
    return a.order.has_value() && (!b.order.has_value() || *a.order < *b.order);
  });
  for (const Entry& entry : entries) {
    const std::optional<std::u16string> decoded = DecodedName(entry.key);
    out << "entry " << Qvpf::WideToUtf8(entry.key) << " "
        << (decoded ? "\"" + Qvpf::WideToUtf8(*decoded) + "\"" : std::string("(no name)")) << "\n";
    for (const ShownValue& value : entry.values) out << "  " << value.name << " = " << value.text << "\n";
  }
  return 0;
}

}  // namespace qvhost
