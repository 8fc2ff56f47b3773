// One named entry of the layout description.
#include "framework/description/layout_info.h"

#include "framework/description/layout_type.h"

namespace Qvpf {

void CLayoutInfo::GetTypeInfo(int& typeId, int& level) const {
  typeId = kLayoutTypes[m_row].typeId;
  level = kLayoutTypes[m_row].level;
}

}  // namespace Qvpf
