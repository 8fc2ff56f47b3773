// The form file browse button's check of a chosen folder and name, each
// against its own setting's limit.
#include "ui/controls/form_file_controls.h"

#include <gtest/gtest.h>

#include <win/testing.h>

#include <string>

#include "control_dialog.h"

namespace {

class FormFileControls : public qvtest::ControlDialog {
 protected:
  FormFileControls() { Open("TAB_T013_Basic"); }
};

TEST_F(FormFileControls, AFolderAndANameFitEachTheirOwnLimit) {
  // The sample's limits: 259 characters of folder, 64 of overlay name; a
  // feature without "*MaxLength:" sets none.
  ASSERT_EQ(Qvpf::ReadMaxLength(data(), "FormFolder"), 259);
  ASSERT_EQ(Qvpf::ReadMaxLength(data(), "FormOverlayName"), 64);
  EXPECT_EQ(Qvpf::ReadMaxLength(data(), "FormBrowseFilter"), -1);
  const std::u16string folder259 = u"C:\\" + std::u16string(255, u'f') + u"\\";
  const struct {
    const char* keyword;
    std::u16string folder;
    std::u16string name;
    bool accepted;
  } cases[] = {
      {"FormOverlayName", u"", u"", true},
      {"FormOverlayName", u"C:\\Forms\\", u"letterhead", true},
      {"FormOverlayName", folder259, u"letterhead", true},
      {"FormOverlayName", u"C:\\" + std::u16string(256, u'f') + u"\\", u"letterhead", false},
      {"FormOverlayName", u"C:\\Forms\\", std::u16string(64, u'n'), true},
      {"FormOverlayName", u"C:\\Forms\\", std::u16string(65, u'n'), false},
      {"FormOverlayName", u"C:\\Forms\\", u"\u4E00\u4E01", false},
      // A name setting without a limit does not borrow the folder's.
      {"", u"C:\\Forms\\", std::u16string(300, u'n'), true},
      // Only an absolute local folder is taken.
      {"FormOverlayName", u"Forms\\", u"letterhead", false},
      {"FormOverlayName", u"\\\\server\\share\\", u"letterhead", false},
      {"FormOverlayName", u"C:\\Forms\\..\\Windows\\", u"letterhead", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Qvpf::CheckFormFileName(data(), c.folder, c.name, c.keyword), c.accepted)
        << c.folder.size() << " " << c.name.size();
}

}  // namespace
