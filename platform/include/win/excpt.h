// Structured exceptions raised inside another module, carried here as a C++
// exception with the Windows exception code, so that a caller that guards a
// call into that module can tell an access violation from anything else.
#pragma once

#include <exception>

#include "types.h"

#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u

class StructuredException : public std::exception {
 public:
  explicit StructuredException(DWORD code) : code_(code) {}
  DWORD GetExceptionCode() const { return code_; }
  const char* what() const noexcept override { return "structured exception"; }

 private:
  DWORD code_ = 0;
};
