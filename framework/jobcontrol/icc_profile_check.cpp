// The check of a colour-profile file the user picks.
#include "framework/jobcontrol/icc_profile_check.h"

#include <cstring>
#include <utility>
#include <vector>

#include "framework/base/number_text.h"
#include "framework/base/qv_file.h"
#include "framework/base/text_convert.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {
namespace {

constexpr DWORD kHeaderBytes = 132;

// Compares exactly four bytes without a terminator, so the blank in "RGB " or "Lab " is part of
// the signature.
bool Is(const BYTE* at, const char* signature) { return std::memcmp(at, signature, 4) == 0; }

}  // namespace

CCommCheckICCProFile::CCommCheckICCProFile(IDeviceModelMgr* manager, std::string feature, std::u16string path)
    : m_feature(std::move(feature)), m_path(std::move(path)), m_manager(manager) {}

// A limit that cannot be read counts as 0, which makes CheckProfile refuse every path with
// kPathLength.
DWORD CCommCheckICCProFile::MaxLength() const {
  std::vector<std::string> values;
  if (!m_manager || m_manager->GetFeatureAttributeList(m_feature, "*MaxLength:", values) != S_OK || values.empty())
    return 0;
  return ParseNumber(values.front());
}

bool CCommCheckICCProFile::CheckProfile() {
  const size_t length = WideToUtf8(m_path).size();
  if (length < 1 || length > MaxLength()) {
    m_status = kPathLength;
    return false;
  }
  CQvFile file;
  if (!file.Open(m_path, CQvFile::kModeRead)) {
    m_status = kCannotOpen;
    return false;
  }
  BYTE header[kHeaderBytes] = {};
  if (file.Read(header, kHeaderBytes) < kHeaderBytes) {
    m_status = kShortHeader;
    return false;
  }
  // Either signature is accepted, and the one found becomes the success status, so callers can
  // tell the two kinds apart.
  const LONG valid = Is(header + 36, "acsp") ? kValidAcsp : Is(header + 36, "nicc") ? kValidNicc : kWrongSignature;
  if (valid == kWrongSignature) {
    m_status = kWrongSignature;
    return false;
  }
  // The first failing test decides the status: colour space, then reference space, then device
  // class. The first and last share kWrongSpaceOrClass.
  if (!Is(header + 16, "RGB ")) {
    m_status = kWrongSpaceOrClass;
  } else if (!Is(header + 20, "XYZ ") && !Is(header + 20, "Lab ")) {
    m_status = kWrongReferenceSpace;
  } else if (!Is(header + 12, "mntr") && !Is(header + 12, "scnr")) {
    m_status = kWrongSpaceOrClass;
  } else {
    m_status = valid;
  }
  // Failure codes are negative and `valid` is 1 or 2 here, so equality holds only when the last
  // branch ran.
  return m_status == valid;
}

}  // namespace Qvpf
