// The items of the paper loaded in each input tray: size, feed direction,
// type, width, length and colour of twenty tray positions, each kept as the
// current option of a per-tray feature ("PaperSize_Tray1", ...), and the
// conversions between the items' integers and those options.
#pragma once

#include <string>
#include <vector>

#include "framework/devmode/items/ddm_adapter.h"
#include "framework/model/forms/paper_form_info.h"

namespace Qvpf {

enum TrayPaperAttribute : LONG {
  kTraySize = 1,
  kTrayDirection = 2,
  kTrayType = 3,
  kTrayWidth = 4,
  kTrayLength = 5,
  kTrayColor = 6,
};

constexpr int kTrayPositions = 20;
constexpr LONG kTrayUndefinedPaper = 273;
constexpr LONG kTrayCustomSize = 275;
constexpr LONG kTrayUndefinedType = 28;

struct TrayPaperItem {
  DdmItemId id = 0;
  std::string keyword;  // empty for positions without a feature
  LONG attribute = 0;
  int position = 0;  // 1 to 20
};

// The user forms, the user's local ones first, then the common ones.
std::vector<PaperFormInfo> TrayUserForms(CDeviceModelMgr* manager);
// False for an id outside the 120 items, `item` untouched.
bool FindTrayPaperItem(DdmItemId id, TrayPaperItem& item);
// The id of an attribute at a position (1 to 20).
DdmItemId TrayPaperItemId(LONG attribute, int position);
// The id after the position swaps of the high-capacity feeder option.
DdmItemId RemapTrayItemForHcf(DdmItemId id, const std::string& option);

// The converters; `id` is the remapped id unless said otherwise, `keyword`
// the feature of that id. An empty keyword gives 0 with S_OK.
HRESULT GetTrayPaperSize(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id,
                         const std::string& keyword, bool fourTray, int feederState, LONG* value);
// `unmappedId` is the id as the client gave it: its width and length items
// describe a custom size.
HRESULT SetTrayPaperSize(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, DdmItemId unmappedId,
                         const std::string& keyword, LONG value);
HRESULT GetTrayPaperDirection(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize,
                              const std::string& keyword, LONG* value);
HRESULT SetTrayPaperDirection(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize,
                              const std::string& keyword, LONG value);
HRESULT GetTrayPaperType(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const std::string& keyword,
                         LONG* value);
HRESULT SetTrayPaperType(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const std::string& keyword,
                         LONG value);
HRESULT GetTrayPaperColor(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const std::string& keyword,
                          LONG* value);
HRESULT SetTrayPaperColor(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const std::string& keyword,
                          LONG value);
HRESULT GetTrayPaperDimension(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id,
                              const std::string& keyword, bool fourTray, LONG* value);
// A tray whose size item reads custom has its custom size applied again;
// the size item is that of `unmappedId`'s position.
HRESULT SetTrayPaperDimension(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, DdmItemId unmappedId,
                              const std::string& keyword, LONG value);

}  // namespace Qvpf
