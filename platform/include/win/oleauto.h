// Automation's system strings and variants: the length-prefixed strings
// (BSTR) that COM interfaces hand out and their callers free, the tagged
// value (VARIANT) some interface methods take, and the conversion of an
// integer to a string.
#pragma once

#include <cstddef>

#include "types.h"
#include "winerror.h"

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
// Points at the first character; the byte length is stored in the four bytes
// before it and a NUL follows the last character. Null is the empty string.
using BSTR = OLECHAR*;

// A new string of the text up to its NUL; null for a null text or when
// memory runs out.
BSTR SysAllocString(const OLECHAR* text);
// A new string of `length` characters copied from `text` (left uninitialised
// for a null text), with its NUL; null when memory runs out.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// Frees a string of SysAlloc*; nothing for null.
void SysFreeString(BSTR text);
// The stored length in characters; 0 for null.
UINT SysStringLen(BSTR text);

using VARIANT_BOOL = SHORT;
#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))

using VARTYPE = USHORT;
enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_I4 = 3,
  VT_BSTR = 8,
  VT_BOOL = 11,
  VT_UNKNOWN = 13,
};

struct IUnknown;

// The tag says which member holds the value; a variant owns its string and
// its interface reference.
struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    IUnknown* punkVal;
    LONGLONG llVal;
  };
  void* pRecord;  // the second word of the largest member kinds
};
static_assert(sizeof(VARIANT) == 24 && offsetof(VARIANT, lVal) == 8);
using VARIANTARG = VARIANT;

// VT_EMPTY.
void VariantInit(VARIANT* value);
// Frees what the variant owns and leaves it VT_EMPTY; E_INVALIDARG for null.
HRESULT VariantClear(VARIANT* value);

// The integer as signed decimal text. No locale formats an integer here with
// other digits or signs, so the locale and the flags (LOCALE_NOUSEROVERRIDE)
// change nothing. E_INVALIDARG for a null out argument; E_OUTOFMEMORY when
// the string is not made.
HRESULT VarBstrFromI4(LONG value, LCID locale, ULONG flags, BSTR* out);
