// The forms every spooler knows without being told: one per standard paper
// number, in the order of those numbers, so that a built-in form's 1-based
// position in the database is the DEVMODE paper number of its size.
#pragma once

#include <span>

#include <win/types.h>

namespace qvplat {

struct BuiltinForm {
  const char16_t* name;
  LONG width;  // thousandths of a millimetre
  LONG length;
};

std::span<const BuiltinForm> BuiltinForms();

}  // namespace qvplat
