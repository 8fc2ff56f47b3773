// The web-page dialog takes only an absolute http or https address, since
// the page is opened with it later.
#include "ui/controls/url_controls.h"

#include <gtest/gtest.h>

namespace {

TEST(WebPageAddress, OnlyAbsoluteHttpOrHttpsAddressesAreTaken) {
  const struct {
    const char16_t* text;
    bool taken;
  } cases[] = {
      {u"", true},  // no address yet: the box may be left empty
      {u"https://printer.example/", true},
      {u"http://192.0.2.7:8080/status?page=1", true},
      {u"HTTPS://Printer.Example", true},
      {u"file:///C:/Windows/notepad.exe", false},
      {u"C:\\Windows\\notepad.exe", false},
      {u"javascript:alert(1)", false},
      {u"https://", false},
      {u"https:///etc/passwd", false},
      {u"http://printer.example/a b", false},
      {u"http://printer.example/\n", false},
      {u"ftp://printer.example/", false},
      {u"www.printer.example", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Qvpf::IsWebPageAddress(c.text), c.taken) << std::u16string(c.text).size();
}

}  // namespace
