// System strings and variants of OLE Automation.
#include <cstdlib>
#include <cstring>
#include <string>

#include <win/oleauto.h>
#include <win/unknwn.h>

namespace {

// The byte length sits in the four bytes before the first character.
constexpr std::size_t kPrefixBytes = sizeof(DWORD);
// The largest length whose byte count still fits the prefix.
constexpr UINT kMaxLength = 0x7FFFFFFEu / sizeof(OLECHAR);

// The text must not be null; callers test that first.
std::byte* BlockOf(BSTR text) { return reinterpret_cast<std::byte*>(text) - kPrefixBytes; }

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  // Also keeps the byte count and the allocation size below from overflowing.
  if (length > kMaxLength) return nullptr;
  const DWORD bytes = length * sizeof(OLECHAR);
  // Three characters take 4 + 6 + 2 = 12 bytes: prefix, text and closing NUL. The prefix stores 6,
  // without the NUL.
  auto* block = static_cast<std::byte*>(std::malloc(kPrefixBytes + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  std::memcpy(block, &bytes, kPrefixBytes);
  auto* string = reinterpret_cast<BSTR>(block + kPrefixBytes);
  // With null text the characters stay uninitialized for the caller to fill; only the terminator
  // is set.
  if (text) std::memcpy(string, text, bytes);
  string[length] = u'\0';
  return string;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<OLECHAR>::length(text)));
}

void SysFreeString(BSTR text) {
  if (text) std::free(BlockOf(text));
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  DWORD bytes = 0;
  std::memcpy(&bytes, BlockOf(text), kPrefixBytes);
  // Comes from the prefix, not from a search for NUL, so embedded NULs count.
  return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANT* value) {
  std::memset(value, 0, sizeof(VARIANT));
  value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value) {
  if (!value) return E_INVALIDARG;
  if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
  if (value->vt == VT_UNKNOWN && value->punkVal) value->punkVal->Release();
  // Resetting to VT_EMPTY drops the freed pointer, so a second clear releases nothing.
  VariantInit(value);
  return S_OK;
}

HRESULT VarBstrFromI4(LONG value, LCID, ULONG, BSTR* out) {
  if (!out) return E_INVALIDARG;
  const std::string digits = std::to_string(value);
  // Digits and minus sign are ASCII, so widening each char is enough: -12 becomes three
  // characters.
  const std::u16string text(digits.begin(), digits.end());
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}
