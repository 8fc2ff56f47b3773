#include "framework/constraints/cst_handler.h"

namespace Qvpf {

namespace {

CstHandlerMaker g_maker = nullptr;

}  // namespace

std::unique_ptr<ICstHandler> CreateCstHandler(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager) {
  return g_maker ? g_maker(description, manager) : nullptr;
}

void SetCstHandlerMaker(CstHandlerMaker maker) { g_maker = maker; }

}  // namespace Qvpf
