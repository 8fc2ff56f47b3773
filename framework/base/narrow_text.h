// Narrow (UTF-8) text as the description, the models and the core driver
// hand it over: C strings that may be null and attribute values that carry
// their own size.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

// True when both texts exist and are equal; a null text equals nothing.
bool Equals(LPCSTR a, LPCSTR b);
// The text of an attribute value: its bytes up to the first NUL, never past
// its size; null data or size 0 give the empty text.
std::string AttributeText(const void* value, DWORD size);

}  // namespace Qvpf
