// The PJL header's paper-handling and finishing items: paper type, input,
// substitute and bypass trays, slip and separator sheets, duplex and
// binding, finishing, offset stacking, the number in a sequence, booklet
// trim, square fold, booklet type and paper colour.
#pragma once

#include <string>

#include "framework/jobcontrol/pjl_item.h"

namespace Qvpf {

QV_PJL_ITEM(CPjlPaperTypeMedia);
QV_PJL_ITEM(CPjlInputTray);
QV_PJL_ITEM(CPjlSubstituteTray);
QV_PJL_ITEM(CPjlPaperDirection);
QV_PJL_ITEM(CPjlSlipSheet);
QV_PJL_ITEM(CPjlSeparators);
QV_PJL_ITEM(CPjlDuplex);
QV_PJL_ITEM(CPjlFinishing);
QV_PJL_ITEM(CPjlOcsnAttr);
QV_PJL_ITEM(CPjlNumberInSequence);
QV_PJL_ITEM(CPjlBookletTrim);
QV_PJL_ITEM(CPjlSquareFold);
QV_PJL_ITEM(CPjlBookletType);
QV_PJL_ITEM(CPjlPaperColor);

// The media name of a "PaperType" option for the APSP and MSIP lines;
// nullptr for an option without one. Only MSIP knows "EnvelopeBackside".
const char* PaperTypeMedia(const std::string& option, bool withEnvelopeBackside);

}  // namespace Qvpf
