// The job's temporary files: the page store, image bands and the whole-job
// copy. Each file lives in the driver's private temporary folder under a
// name of the driver's own pattern, and is recorded under HKEY_LOCAL_MACHINE
// while it exists, so that a later job can delete what a crashed one left.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct TempFileState {
  HMODULE resourceModule;
  HANDLE file;
  WCHAR fileName[MAX_PATH];
  LONG size;
  LONG position;
  DWORD writable;
};

// The process-wide base key of the records, ending in a backslash.
LPCWSTR TempFileBaseKey();
// Replaces the base key (at job start, from the driver's registry key); a
// key of more than 127 characters or without a trailing backslash is
// refused and the old one kept.
bool SetTempFileBaseKey(LPCWSTR key);

// 0; with `purge`, runs PurgeStaleJobFiles first.
int ResetTempFileState(TempFileState* state, bool purge, HMODULE resourceModule);
int CreateSpoolTempFile(TempFileState* state);
int DeleteTempFile(TempFileState* state);
// The count written, or -1 (after the retry box was cancelled).
int WriteTempFile(TempFileState* state, const void* data, DWORD count);
// The bytes read, or -1 when position + count passes the size.
int ReadTempFile(TempFileState* state, void* buffer, DWORD count);
int SeekTempFile(TempFileState* state, LONG position);
int SeekTempFileEnd(TempFileState* state);
int GetTempFileSize(TempFileState* state);
// The retry box: 1 (OK, try again) or 2 (Cancel); 2 without a state.
int ReportWriteError(TempFileState* state);

// A new file of the driver's pattern ("QVP" and hex digits, ".tmp") in its
// private temporary folder, created empty. 1, or 0 when the folder cannot be
// had: there is no fall-back to a shared or predictable path.
int MakeTempFileName(LPWSTR buffer);
// The driver's private temporary folder, ending in a backslash; false when
// the folder cannot be had or made.
bool GetPrivateTempFolder(LPWSTR buffer, DWORD size);
int RegisterJobTempFile(LPCWSTR path);
int UnregisterJobTempFile(LPCWSTR path);
// True for a file of the driver's pattern straight inside its private
// temporary folder: the only files a job deletes that it did not make.
bool IsDriverTempFile(LPCWSTR path);
// Deletes the recorded files that no running job holds. Only files of the
// driver's pattern in its private folder are deleted, never through a
// link; other records are dropped with their files left alone.
int PurgeStaleJobFiles();

}  // namespace Qvpf
