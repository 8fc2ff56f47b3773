// devlink's status codes: 0 for success, a negative code for every failure.
// A code raised in a lower layer passes upward unchanged.
#pragma once

namespace devlink {

inline constexpr int kOk = 0;
inline constexpr int kErrSystem = -1;      // a system call failed
inline constexpr int kErrInvalidArg = -2;  // bad or missing argument, unsupported kind
inline constexpr int kErrNoMemory = -3;
inline constexpr int kErrUnknownInterface = -4;  // no such interface id
inline constexpr int kErrNotSupported = -5;
inline constexpr int kErrNotFound = -6;
inline constexpr int kErrNoData = -7;
inline constexpr int kErrNotBound = -8;         // not bound, or nothing selected
inline constexpr int kErrLibraryMissing = -10;  // a run-time library (or a file) is not available
inline constexpr int kErrIndexRange = -11;
inline constexpr int kErrAnswerTooBig = -210;   // the agent answered tooBig
inline constexpr int kErrMessageTooBig = -211;  // the message does not fit the maximum size
inline constexpr int kErrCannotSplit = -212;
inline constexpr int kErrMalformed = -250;      // malformed datagram
inline constexpr int kErrForeignAnswer = -251;  // answer to another request
inline constexpr int kErrBadIndexForm = -401;   // no valid table-index form

}  // namespace devlink
