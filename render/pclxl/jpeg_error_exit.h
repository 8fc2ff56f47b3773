#pragma once
// libjpeg's error exit for the pclxl layer: a fault inside the library must
// not return into it, so the exit jumps back to the caller's setjmp and the
// library's messages are dropped.

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <csetjmp>

namespace Qvpf {

// The library's error manager first, so the library's pointer to it is the
// record's.
struct JpegErrorExit {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] inline void JpegErrorJump(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorExit*>(info->err)->jump, 1);
}
inline void JpegQuiet(j_common_ptr) {}

// The error manager to give the library: jumps to `error.jump`, which the
// caller sets before its first library call.
inline jpeg_error_mgr* JumpingErrorManager(JpegErrorExit& error) {
  jpeg_error_mgr* manager = jpeg_std_error(&error.manager);
  manager->error_exit = JpegErrorJump;
  manager->output_message = JpegQuiet;
  return manager;
}

}  // namespace Qvpf
