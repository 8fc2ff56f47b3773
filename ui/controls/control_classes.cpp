#include "ui/controls/control_classes.h"

#include "ui/controls/check_box.h"
#include "ui/host/ctr_creator.h"

namespace Qvpf {

void RegisterBuiltControlClasses() { CCtrCreator::RegisterControlClass("CCheckBox", &CCheckBox::Make); }

}  // namespace Qvpf
