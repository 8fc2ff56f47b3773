// The PostScript watermark of a page under the PostScript core: three texts
// the document event hands to the core's injection points (the background
// before the page, the procedure "DrawWatermark" in the document setup, the
// foreground at the page's end). The drawing inside them is the Mini-GDI
// watermark painter's on a PostScript back end; this adds the page geometry
// around it. Every line ends with CR LF; numbers never follow the process
// locale.
#pragma once

#include <string>

#include <win/windows.h>

#include "ui/minigdi/mini_gdi.h"

namespace Qvpf {

class IDeviceModelMgr;

// Draws the current watermark with the PostScript back end.
class CWMJobGenerator {
 public:
  virtual ~CWMJobGenerator() = default;

  // The painter's text for a page of w x h micrometres whose imageable
  // rectangle is `area` (micrometres); empty when the manager is no device
  // model manager, there is no printer or its device contexts cannot be made.
  std::string Render(IDeviceModelMgr* manager, LONG width, LONG height, const RECT& area, HANDLE printer,
                     const DEVMODEW* devmode) const;

 private:
  GDIInfo m_screen;
};

// One page of the pass, filled by the document event.
struct WatermarkPageContext {
  const CWMJobGenerator* generator = nullptr;
  WORD nup = 1;
  int32_t resolution = 0;
  IDeviceModelMgr* manager = nullptr;
  const DEVMODEW* devmode = nullptr;
  bool landscape = false;
  WORD paperLength = 0;  // tenths of a millimetre
  WORD paperWidth = 0;
  RECT imageable{};  // micrometres: x0, y0, x1, y1
  HANDLE printer = nullptr;
  WORD pageIndex = 0;
};

// The N-up count of a "MultipleUp" text: 2, 4, 6, 9 or 16, else 1.
WORD NupCount(const std::string& multipleUp);

// Each appends its text; nothing when its conditions do not hold.
void EmitBackgroundWatermark(const WatermarkPageContext& context, std::string& text);
void DefinePostScriptWatermarkProc(const WatermarkPageContext& context, std::string& text);
void EmitForegroundWatermark(const WatermarkPageContext& context, std::string& text);

// The setting's current option, else its option in the job's DEVMODE, is
// exactly `value`; false when neither can be read or it is empty.
bool IsSettingValue(const WatermarkPageContext& context, const char* keyword, const char* value);

}  // namespace Qvpf
