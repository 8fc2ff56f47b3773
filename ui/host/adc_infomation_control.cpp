#include "ui/host/adc_infomation_control.h"

namespace Qvpf {

CADCInfomationControl::~CADCInfomationControl() {
  if (m_device != nullptr) AdcCloseDevice(m_device);
}

}  // namespace Qvpf
