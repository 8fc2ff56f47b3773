#include "ui/docevent/doc_event.h"

namespace Qvpf {

int CDocEvent::RunJobPrompts() { return kDocEventFailure; }

}  // namespace Qvpf
