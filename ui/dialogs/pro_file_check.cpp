// The colour-profile choices, the check of a chosen file and the message
// for a refused one, shared by the profile page and its controls.
#include "ui/dialogs/pro_file_check.h"

#include "framework/constraints/cst_message_kinds.h"
#include "framework/jobcontrol/icc_profile_check.h"
#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Turns a profile path into a check status, and a failed status into a message. CheckStoredProFile
// reads the path and the choice and hands a file in use to CheckProFilePath, which builds a new
// check object at each call, so no result is kept between calls. ShowProfileError looks up its
// caption and body by status code in the table that follows.
struct ProFileErrorText {
  LONG code;
  UINT caption;
  UINT body;
};
constexpr ProFileErrorText kProFileErrorTexts[] = {{CCommCheckICCProFile::kCannotOpen, 4087, 4088},
                                                   {CCommCheckICCProFile::kPathLength, 4091, 4092}};
// The lookup returns this entry when no table row matches, so its own code is not compared and an
// unlisted status still gets a text.
constexpr ProFileErrorText kProFileOtherError{0, 4093, 4094};

const ProFileErrorText& ProFileErrorTextOf(LONG code) {
  for (const ProFileErrorText& text : kProFileErrorTexts)
    if (text.code == code) return text;
  return kProFileOtherError;
}

}  // namespace

LONG CheckProFilePath(CDataMgr* dataMgr, const char* pathSetting, const std::u16string& path) {
  CCommCheckICCProFile check(dataMgr->GetDeviceModelMgr(), pathSetting, path);
  check.CheckProfile();
  return check.Status();
}

LONG CheckStoredProFile(CDataMgr* dataMgr, const ProFileRoute& route) {
  std::u16string path;
  if (dataMgr->GetCurrentOptionW(route.path, path) != S_OK) path.clear();
  if (path.empty() || ReadOptionText(*dataMgr, route.choice) != kProFileChoiceFile) return 0;
  return CheckProFilePath(dataMgr, route.path, path);
}

std::u16string ProFileName(const std::u16string& path) {
  const size_t slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : path.substr(slash + 1);
}

void ShowProfileError(CDataMgr* dataMgr, HWND owner, const std::u16string& path, LONG code) {
  // An empty path passes this test and still gets a message, with an empty file name; a bare
  // "a.icm" gets none.
  if (!path.empty() && path.find(u'\\') == std::u16string::npos) return;
  std::u16string module;
  if (dataMgr->GetDescriptionList("String", module) != S_OK) module.clear();
  const ProFileErrorText& text = ProFileErrorTextOf(code);
  CCstMessage_10(dataMgr, module, owner, ProFileName(path)).ShowWithValues(text.caption, text.body);
}

}  // namespace Qvpf
