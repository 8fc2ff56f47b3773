// The fax data of a direct-fax job: the data file that device value 375
// names holds the recipients block (a count at byte 16, the two shared
// texts, one 742-byte record per recipient from byte 1442); the cover-page
// and per-recipient switches are device settings. The job end deletes the
// file.
//
// The file is outside bytes and its name comes from the DEVMODE: only a
// plain name of the driver's temporary-file pattern in its private
// temporary folder (or that same path written out) is read or deleted;
// another name leaves the file where it is.
//
// Errors: 0 / -1, bool for the pure readers.
#pragma once

#include <win/windows.h>

#include <cstddef>
#include <string>

namespace Qvpf {

struct RenderContext;
struct DirectFaxState;

// The largest data file read: the fixed part and 4,096 recipients.
inline constexpr size_t kMaxFaxDataBytes = 1442 + 742 * 4096;

// The path value 375 names, when it is one of the driver's own temporary
// files; empty otherwise.
std::u16string ResolveDirectFaxFile(LPCWSTR named);
// Takes a recipients block as the job's: false (state untouched) for a
// block shorter than its fixed part or without one whole recipient record
// within its count. The count kept is what the block both claims and holds.
bool TakeFaxRecipientsBlock(const BYTE* bytes, size_t size, DirectFaxState& state);
// At the first output of a direct fax: the switches from the device
// settings and the recipients block from the data file. Without a usable
// block the per-recipient send is off and a single send goes out.
int LoadDirectFaxData(RenderContext& context);
void FreeDirectFaxData(DirectFaxState& state);
// The job end's deletion of the data file: 0 when deleted or when there is
// nothing of ours to delete, -1 when deleting failed.
int DeleteDirectFaxFile(RenderContext& context);
// The same for the file a value 375 text names.
int DeleteFaxDataFile(LPCWSTR named);

}  // namespace Qvpf
