// The spooler's side of a print processor and of a driver's job
// attributes: what the spooler asks a driver about a job's page layout.
#pragma once

#include <cstddef>

#include "types.h"

// dwDuplexFlags: the driver leaves out the blank back of a duplex job's
// odd last page.
#define DONT_SEND_EXTRA_PAGES_FOR_DUPLEX (0x00000001u << 1)

// The job's attributes at level 4; levels 1 to 3 are its first fields.
struct ATTRIBUTE_INFO_4 {
  DWORD dwJobNumberOfPagesPerSide;
  DWORD dwDrvNumberOfPagesPerSide;
  DWORD dwNupBorderFlags;
  DWORD dwJobPageOrderFlags;
  DWORD dwDrvPageOrderFlags;
  DWORD dwJobNumberOfCopies;
  DWORD dwDrvNumberOfCopies;  // the copies the driver makes; the spooler makes the rest
  DWORD dwColorOptimization;
  short dmPrintQuality;
  short dmYPrintQuality;
  DWORD dwDuplexFlags;
  DWORD dwNupDirection;
  DWORD dwBookletFlags;
  DWORD dwScalingPercentX;
  DWORD dwScalingPercentY;
};
using PATTRIBUTE_INFO_4 = ATTRIBUTE_INFO_4*;

static_assert(sizeof(ATTRIBUTE_INFO_4) == 56 && offsetof(ATTRIBUTE_INFO_4, dwDrvNumberOfCopies) == 24 &&
              offsetof(ATTRIBUTE_INFO_4, dwDuplexFlags) == 36);
