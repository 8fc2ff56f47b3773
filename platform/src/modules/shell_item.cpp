// The file-system items of the shell (win/shobjidl.h).
#include "modules/shell_item.h"

#include <new>
#include <span>

#include <win/fileapi.h>

#include "base/string_out.h"
#include "files/path_map.h"
#include "modules/builtin_modules.h"
#include "modules/com_object.h"

namespace qvplat {

namespace {

// The copy comes from CoTaskMemAlloc because the caller frees it with CoTaskMemFree. On failure
// `out` is left as it was.
HRESULT NewString(std::u16string_view text, LPWSTR* out) {
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  if (!copy) return E_OUTOFMEMORY;
  std::copy(text.begin(), text.end(), copy);
  copy[text.size()] = u'\0';
  *out = copy;
  return S_OK;
}

// Both methods rely on the path being absolute, with backslashes only and none at the end except
// in a drive root; SHCreateItemFromParsingName brings it into that form.
class ShellItem final : public ComObject<IShellItem> {
 public:
  explicit ShellItem(std::u16string path) : ComObject(IID_IShellItem), path_(std::move(path)) {}

  HRESULT STDMETHODCALLTYPE GetParent(IShellItem** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    const size_t slash = path_.find_last_of(u'\\');
    // Three characters are a drive root such as "C:\", which has no parent. In "C:\dir" the last
    // backslash is at 2, so three characters are kept and the parent is "C:\"; "C:\dir\a.txt"
    // gives "C:\dir".
    if (path_.size() <= 3 || slash == std::u16string::npos) return E_FAIL;
    *parent = NewShellItem(path_.substr(0, slash == 2 ? 3 : slash));
    return *parent ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT STDMETHODCALLTYPE GetDisplayName(SIGDN kind, LPWSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    switch (kind) {
      case SIGDN_FILESYSPATH:
      case SIGDN_DESKTOPABSOLUTEPARSING: return NewString(path_, name);
      case SIGDN_NORMALDISPLAY:
      case SIGDN_PARENTRELATIVEPARSING:
        // A root has nothing after its backslash, so it is shown whole; "C:\dir\a.txt" gives
        // "a.txt".
        return NewString(path_.size() <= 3 ? path_ : path_.substr(path_.find_last_of(u'\\') + 1), name);
    }
    return E_INVALIDARG;
  }

 private:
  const std::u16string path_;
};

}  // namespace

IShellItem* NewShellItem(std::u16string path) { return new (std::nothrow) ShellItem(std::move(path)); }

std::span<const BuiltInExport> Shell32Exports() {
  // Static, because the returned span only refers to the array.
  static const std::array<BuiltInExport, 1> exports = {
      Export("SHCreateItemFromParsingName", &SHCreateItemFromParsingName),
  };
  return exports;
}

}  // namespace qvplat

HRESULT SHCreateItemFromParsingName(LPCWSTR path, void* /*bind_context*/, REFIID riid, void** item) {
  if (!item) return E_POINTER;
  *item = nullptr;
  std::u16string full(qvplat::WideArg(path));
  if (!qvplat::IsDriveAbsolutePath(full)) return E_INVALIDARG;
  for (char16_t& c : full)
    if (c == u'/') c = u'\\';
  // This runs after the slashes are converted, so "C:/dir/" also loses its last one; "C:\" keeps
  // its own.
  if (full.size() > 3 && full.back() == u'\\') full.pop_back();
  if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  IShellItem* created = qvplat::NewShellItem(std::move(full));
  if (!created) return E_OUTOFMEMORY;
  // A successful query takes its own reference, so releasing the first leaves the caller the only
  // owner; a failed one lets the item go.
  const HRESULT result = created->QueryInterface(riid, item);
  created->Release();
  return result;
}
