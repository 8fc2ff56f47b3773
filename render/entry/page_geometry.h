// The geometry of a page of the render context: the logical page the
// application draws on and the physical paper the printer is given. Lengths
// are in 1/18432 inch.
#pragma once

#include <win/windows.h>

namespace Qvpf {

class COemPDEVUni;
struct MarginSpec;
struct RenderContext;

inline constexpr DWORD kPageGeometryNameLength = 32;

struct PageGeometry {
  WCHAR paperName[kPageGeometryNameLength];
  char paperKeyword[kPageGeometryNameLength];
  LONG printableLeft;
  LONG printableTop;
  LONG printableRight;
  LONG printableBottom;
  LONG paperWidth;
  LONG paperHeight;
  DWORD landscape;
  DWORD fromPaperRecord;  // 1 when made from a device-data paper record
  PVOID paperRecord;      // the device-data record it came from, owned
};

// Tenths of a millimetre to 1/18432 inch (single precision, truncated).
LONG TenthsMmToGeometry(LONG tenths);
// 1/18432 inch back to tenths of a millimetre, rounded.
LONG GeometryToTenthsMm(LONG units);

// Gives back the device-data paper record the geometry holds.
void FreePageGeometryRecord(PageGeometry& page);

// The user's margins when "SpecifyMargins" is "On": the first of the six
// paper entries naming the current paper, else the default entry. False when
// margins are not specified or one cannot be read.
bool GetSpecifiedMargins(COemPDEVUni* pdev, MarginSpec& margins);

// Fills both geometries of the context from the job's paper settings and
// turns the logical page in landscape. False when the paper cannot be had.
bool SetupPaper(RenderContext& context);

}  // namespace Qvpf
