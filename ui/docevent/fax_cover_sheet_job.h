// The cover sheet of a fax job, made on the application's side as one
// finished page in the printer's page-description language: the Mini-GDI
// draws the sheet's content onto a print device context of the printer and
// a PDL-specific injection frames it as a page. The document-event object
// carries the page to the renderer in the render data.
//
// Errors: bool; a sheet that cannot be made is an empty block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "ui/minigdi/mini_gdi.h"
#include "ui/minigdi/xdriver.h"

namespace Qvpf {

class CDataMgr;

// Thousandths of a millimetre.
struct CoverSheetSize {
  int32_t width;
  int32_t height;
};
struct CoverSheetArea {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
// Dots per inch.
struct CoverSheetResolution {
  int32_t x;
  int32_t y;
};

// The page frame around the drawing.
class IDFaxCoverSheetInjection {
 public:
  virtual ~IDFaxCoverSheetInjection() = default;
  virtual void Begin(const std::string& paperName, const CoverSheetSize& paper, const CoverSheetResolution& resolution,
                     OutputBuffer& block) = 0;
  virtual void End(OutputBuffer& block) = 0;
};

class CDFaxCoverSheetInjection_PS : public IDFaxCoverSheetInjection {
 public:
  void Begin(const std::string& paperName, const CoverSheetSize& paper, const CoverSheetResolution& resolution,
             OutputBuffer& block) override;
  void End(OutputBuffer& block) override;
};

// The PCL XL frame names only A4 and Letter.
class CDFaxCoverSheetInjection_PCL : public IDFaxCoverSheetInjection {
 public:
  void Begin(const std::string& paperName, const CoverSheetSize& paper, const CoverSheetResolution& resolution,
             OutputBuffer& block) override;
  void End(OutputBuffer& block) override;
};

// The injection of a "PDLKind" ("PS" or "PCL"); none for another.
std::unique_ptr<IDFaxCoverSheetInjection> MakeCoverSheetInjection(const std::string& pdlKind);

// The fax module's cover-sheet block: byte 4 names the paper, 0 "A4",
// 1 "Letter", anything else none.
std::string GetCoverSheetPaperName(const std::vector<BYTE>& block);
// The paper's size and imageable area from the model; false for a paper the
// model does not describe.
bool GetCoverSheetGeometry(IDeviceModelMgr& manager, const std::vector<BYTE>& block, CoverSheetSize& paper,
                           CoverSheetArea& area);
// True when the block asks for a sheet and the printer's page language and
// the block's paper give it a whole page frame.
bool CanMakeCoverSheet(IDeviceModelMgr& manager, const std::vector<BYTE>& block);

class CFaxCoverSheetJobGenerator {
 public:
  explicit CFaxCoverSheetJobGenerator(std::unique_ptr<GDIInfo> screen) : m_screen(std::move(screen)) {}
  virtual ~CFaxCoverSheetJobGenerator() = default;

  // The framed page; empty (capacity 1024) without a printer, a DEVMODE or
  // a model manager of the printer's own kind.
  std::unique_ptr<OutputBuffer> Generate(CDataMgr& dataMgr, HANDLE printer, const std::vector<BYTE>& block,
                                         const DEVMODEW* devmode);

 private:
  std::unique_ptr<GDIInfo> m_screen;
};

}  // namespace Qvpf
