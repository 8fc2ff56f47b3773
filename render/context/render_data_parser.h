// The rendering side's reader of the render-data block: the whole block is
// checked against its stated lengths and the buffer before any record is
// applied to the document's information, so a damaged block changes nothing.
//
// ParseRenderData answers the block's size, or -1, as its line says.
#pragma once

#include <functional>

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

class DocumentInfoBase;
class IDeviceModelMgr;

// Runs an escape with a record's data; answers the escape's result. The
// escape dispatcher gives the one of the job's device surface.
using RecordEscape = std::function<LONG(ULONG escape, ULONG size, const void* data)>;

// The escape run after parsing with the renderer state of record 0x2008.
inline constexpr DWORD kRendererStateEscape = 0x5029;
// The escapes that take record 0x2004's header/footer information and
// record 0x2009's job strings.
inline constexpr ULONG kHeaderFooterEscape = 0x5007;
inline constexpr ULONG kJobStringsEscape = 0x5033;
inline constexpr DWORD kRendererStateSize = 12;
inline constexpr DWORD kJobStringsSize = 850;

// Applies the block's records to the document: answers the block's size, or
// -1 when the block is refused (nothing applied) or a record failed (the
// other records stay applied). The device model takes the device options
// (none when null); escape runs the records that go on as escapes (they
// succeed without it).
LONG ParseRenderData(DocumentInfoBase& document, IDeviceModelMgr* manager, ULONG size, const void* data,
                     const RecordEscape& escape);

}  // namespace Qvpf
