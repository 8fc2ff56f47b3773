// The render context's record of one page's geometry: paper, printable
// area and the device-data paper record it came from.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct DeviceDataRecord;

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
  DWORD fromPaperRecord;          // 1 when made from a device-data paper record
  DeviceDataRecord* paperRecord;  // the paper record it came from, owned
};

}  // namespace Qvpf
