/*
 * Turns the job's paper settings into the logical and physical page of a render context and reads
 * the margins the user specified. SetupPaper asks the device model for the current paper option
 * first and falls back to the DEVMODE's paper width and length; lengths are converted to 1/18432
 * inch on the way. It clears the geometry before filling it, which the name copies rely on for
 * their terminating zero. The physical page is copied before the logical one is turned, so it
 * stays upright. GetSpecifiedMargins works separately, from the device model alone.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <win/devmode_paper.h>

#include "framework/devmode/device_model_mgr_ddm.h"
#include "render/entry/oem_pdev.h"
#include "render/entry/page_geometry.h"
#include "render/entry/render_context.h"

// The page set-up from the job's paper settings alone: the paper option's
// dimension and imageable area as the device model answers them, else the
// DEVMODE's paper size with the whole paper printable. The device data's
// paper records refine this once they are read.
namespace Qvpf {

namespace {

constexpr double kGeometryPerInch = 18432.0;
constexpr double kMicronsPerInch = 25400.0;

// The product is truncated, not rounded: 210000 microns times about 0.72567 is 152390.55 and gives
// 152390.
LONG MicronsToGeometry(LONG microns) {
  return static_cast<LONG>(static_cast<float>(microns) * static_cast<float>(kGeometryPerInch / kMicronsPerInch));
}

bool ReadOptionNumbers(CDeviceModelMgrDdm& manager, const std::string& option, const char* attribute, size_t count,
                       std::vector<LONG>& numbers) {
  std::vector<std::string> values;
  // Fewer values than asked for is a failure; surplus values are ignored.
  if (manager.GetOptionAttributeList("PaperSize", option, attribute, values) != S_OK || values.size() < count)
    return false;
  numbers.clear();
  for (size_t index = 0; index < count; ++index) numbers.push_back(std::stol(values[index]));
  return true;
}

// The current paper option's size and printable area.
bool SetupFromOption(CDeviceModelMgrDdm& manager, PageGeometry& page) {
  std::string option;
  if (manager.GetCurrentOptionA("PaperSize", option) != S_OK || option.empty()) return false;
  std::vector<LONG> size;
  // A failure up to this point leaves the page untouched, so the DEVMODE fallback starts from
  // cleared geometry.
  if (!ReadOptionNumbers(manager, option, "PaperDimension", 2, size) || size[0] <= 0 || size[1] <= 0) return false;
  // Copies at most 31 characters; the last byte stays zero because SetupPaper cleared the
  // structure.
  std::strncpy(page.paperKeyword, option.c_str(), kPageGeometryNameLength - 1);
  page.paperWidth = MicronsToGeometry(size[0]);
  page.paperHeight = MicronsToGeometry(size[1]);
  std::vector<LONG> area;
  // The imageable area is optional: if it is missing, empty or inverted, the whole paper counts as
  // printable.
  if (ReadOptionNumbers(manager, option, "ImageableArea", 4, area) && area[2] > area[0] && area[3] > area[1]) {
    page.printableLeft = MicronsToGeometry(area[0]);
    page.printableTop = MicronsToGeometry(area[1]);
    page.printableRight = MicronsToGeometry(area[2]);
    page.printableBottom = MicronsToGeometry(area[3]);
  } else {
    page.printableRight = page.paperWidth;
    page.printableBottom = page.paperHeight;
  }
  return true;
}

// The DEVMODE's paper width and length, all of it printable.
bool SetupFromSettings(RenderContext& context, PageGeometry& page) {
  // The cast restores the sign of the 16-bit value, so a negative size is refused below instead of
  // passing as a large one.
  const auto width = static_cast<SHORT>(ReadDeviceSetting(context, 10, kTypeShort));
  const auto length = static_cast<SHORT>(ReadDeviceSetting(context, 9, kTypeShort));
  if (width <= 0 || length <= 0) return false;
  page.paperWidth = TenthsMmToGeometry(width);
  page.paperHeight = TenthsMmToGeometry(length);
  page.printableRight = page.paperWidth;
  page.printableBottom = page.paperHeight;
  return true;
}

void CopyPaperName(RenderContext& context, PageGeometry& page) {
  const auto* name = reinterpret_cast<LPCWSTR>(ReadDeviceSetting(context, 19, kTypeString));
  if (!name) return;
  for (DWORD index = 0; index + 1 < kPageGeometryNameLength && name[index]; ++index)
    page.paperName[index] = name[index];
}

// Moves each edge along with the turned paper. A 100 x 200 page printable from (10, 20) to (80,
// 190) becomes 200 x 100 printable from (20, 20) to (190, 90): the old right margin of 20 is now
// on top and the old left margin of 10 at the bottom.
void TurnToLandscape(PageGeometry& page) {
  const PageGeometry old = page;
  page.paperWidth = old.paperHeight;
  page.paperHeight = old.paperWidth;
  page.printableLeft = old.printableTop;
  page.printableTop = old.paperWidth - old.printableRight;
  page.printableRight = old.printableBottom;
  page.printableBottom = old.paperWidth - old.printableLeft;
  page.landscape = 1;
}

bool ReadMargin(IDeviceModelMgr& manager, const std::string& setting, SHORT& value) {
  int number = 0;
  if (manager.GetCurrentOptionInt(setting, number) != S_OK) return false;
  value = static_cast<SHORT>(number);
  return true;
}

// The four margins named by a prefix ("MarginsEntry1_", "Margins_").
bool ReadMargins(IDeviceModelMgr& manager, const std::string& prefix, MarginSpec& margins) {
  // Stops at the first margin that cannot be read, so the margins before it may already be filled
  // when this returns false.
  return ReadMargin(manager, prefix + "Left", margins.left) && ReadMargin(manager, prefix + "Right", margins.right) &&
         ReadMargin(manager, prefix + "Top", margins.top) && ReadMargin(manager, prefix + "Bottom", margins.bottom);
}

bool IsOn(IDeviceModelMgr& manager, const char* feature) {
  std::string option;
  return manager.GetCurrentOptionA(feature, option) == S_OK && option == "On";
}

// The DEVMODE code of the current paper: "*DdmMap:" of the option, 256 for
// a custom size.
SHORT CurrentPaperCode(IDeviceModelMgr& manager, const std::string& option) {
  if (option == "SpecifySize") return DMPAPER_USER;
  std::vector<std::string> values;
  if (manager.GetOptionAttributeList("PaperSize", option, "*DdmMap:", values) != S_OK || values.empty()) return 0;
  return static_cast<SHORT>(std::atoi(values.front().c_str()));
}

}  // namespace

// The margins are cleared first, so a false result without the feature leaves zeros.
bool GetSpecifiedMargins(COemPDEVUni* pdev, MarginSpec& margins) {
  margins = {};
  IDeviceModelMgr* manager = pdev ? pdev->GetDeviceModel() : nullptr;
  if (!manager || !IsOn(*manager, "SpecifyMargins")) return false;
  int devmodePaper = 0;
  manager->GetCurrentOptionInt("dmPaperSize", devmodePaper);
  std::string option;
  manager->GetCurrentOptionA("PaperSize", option);
  margins.paperCode = static_cast<SHORT>(devmodePaper);
  margins.paperSizeCode = CurrentPaperCode(*manager, option);
  if (IsOn(*manager, "SpecifyMarginsPaperSize")) {
    for (int entry = 1; entry <= 6; ++entry) {
      const std::string prefix = "MarginsEntry" + std::to_string(entry) + "_";
      std::string paper;
      // The first entry naming the current paper decides: if one of its margins cannot be read the
      // call fails and does not go on to the default entry.
      if (manager->GetCurrentOptionA(prefix + "PaperSize", paper) != S_OK || paper == "NotDefined" || paper != option)
        continue;
      return ReadMargins(*manager, prefix, margins);
    }
  }
  // The default entry fits whatever paper is current, so the paper's own code is replaced by the
  // custom one.
  margins.paperSizeCode = DMPAPER_USER;
  return ReadMargins(*manager, "Margins_", margins);
}

LONG TenthsMmToGeometry(LONG tenths) {
  return static_cast<LONG>(static_cast<float>(tenths) * 100.0f *
                           static_cast<float>(kGeometryPerInch / kMicronsPerInch));
}

// Adding 0.5 undoes the truncation of the forward conversion: 2100 tenths become 152390 units,
// which come back as 2099.99 + 0.5, truncated to 2100.
LONG GeometryToTenthsMm(LONG units) {
  return static_cast<LONG>(static_cast<double>(units) * kMicronsPerInch / kGeometryPerInch / 100.0 + 0.5);
}

void FreePageGeometryRecord(PageGeometry& page) { page.paperRecord = nullptr; }

bool SetupPaper(RenderContext& context) {
  PageGeometry& logical = context.LogicalPageGeometry;
  logical = {};
  CDeviceModelMgrDdm* manager = context.pdev ? context.pdev->GetDeviceModel() : nullptr;
  if (!(manager && SetupFromOption(*manager, logical)) && !SetupFromSettings(context, logical)) return false;
  CopyPaperName(context, logical);
  // Has to stay ahead of the turn below, or the physical page would become landscape as well.
  context.PhysicalPageGeometry = logical;
  if (ReadDeviceSetting(context, 7, kTypeShort) == 2) TurnToLandscape(logical);
  return true;
}

}  // namespace Qvpf
