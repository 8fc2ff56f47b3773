// The records of the render-data block that stand beside the document-event
// object's own (secure marking), and the watermark blocks the PostScript
// kind hands to its core's rendering side.
#pragma once

#include <string_view>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class CDocEvent;
class CRenderSendData;

// What the render data needs of the secure-marking module's bridge.
class ISlwBridge {
 public:
  virtual ~ISlwBridge() = default;
  // The description allows the interaction and the module is installed and
  // registered for the printer.
  virtual bool IsAvailable() = 0;
  // The number of outputs the module makes of the job's blocks; false when
  // the module fails.
  virtual bool GetOutputCount(const std::vector<BYTE>& info, const std::vector<BYTE>& extra, LONG& count) = 0;
};

// Adds records 0x2005-0x2007 when secure marking is used and the module is
// available. `extra` is the renderer's secure-marking extra data (escape
// 0x502E). -1, with ERROR_PRINT_CANCELLED, when the module cannot count the
// outputs; else 1.
int ApplySecureMarking(CDocEvent& event, const std::vector<BYTE>& extra, CRenderSendData& builder, ISlwBridge& bridge);
// The same over the printer's secure-marking module.
int ApplySecureMarking(CDocEvent& event, const std::vector<BYTE>& extra, CRenderSendData& builder);

// The header of one watermark block of escape KPDo; the text follows it.
struct WatermarkBlockHeader {
  DWORD continuation;  // 0 for the first block of a text, 1 for every later one
  DWORD version;       // 0x00010000
  WORD kind;           // where the text goes in the page's program
  WORD page;           // the page counter
};
static_assert(sizeof(WatermarkBlockHeader) == 12);

inline constexpr DWORD kWatermarkBlockVersion = 0x00010000;
inline constexpr WORD kWatermarkBlockBackground = 102;
inline constexpr WORD kWatermarkBlockProcedure = 17;
inline constexpr WORD kWatermarkBlockForeground = 105;
inline constexpr DWORD kWatermarkBlockTextSize = 65535;
inline constexpr DWORD kWatermarkBlockSize = sizeof(WatermarkBlockHeader) + kWatermarkBlockTextSize;

// Sends the text in whole blocks of kWatermarkBlockSize bytes by escape KPDo
// on the event's device context, at least one block even for an empty
// text. `buffer` is the object's block buffer, sized on first use.
void SendWatermarkBlocks(CDocEvent& event, std::vector<BYTE>& buffer, WORD kind, std::string_view text, WORD page);

}  // namespace Qvpf
