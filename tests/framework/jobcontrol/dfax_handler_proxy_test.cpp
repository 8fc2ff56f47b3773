// The fax module binding over a fake fax module in the driver folder: when
// the module is asked, the flags it is given, what is taken from its
// answer, and the one-block copy of its fax information.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_module_support.h"
#include "framework/jobcontrol/dfax_handler_proxy.h"

namespace {

using namespace Qvpf;

// The defaults, PCL and False, are what a test gets when it sets nothing; they give the flags 0x20
// seen in the cancel test.
std::string Description(const std::string& fax_line) {
  return fax_line + R"(
*Feature: PDLKind
{
    *DefaultOption: PCL
    *Option: PCL
    {
    }
    *Option: PS
    {
    }
}
*Feature: PhonebookExpansion
{
    *DefaultOption: False
    *Option: True
    {
    }
    *Option: False
    {
    }
}
)";
}

// Stands in for the proxy's owner. The help file path it answers reaches the module through
// SetHelpFax, so a test can clear the field to withhold it.
class FakeOwner : public IFaxProxyOwner {
 public:
  bool GetHelpFile(std::u16string& path) override {
    path = help_file;
    return true;
  }
  HANDLE GetPrinterHandle() override { return nullptr; }
  std::u16string help_file = u"C:\\Drv\\QVHELP.chm";
};

class FaxModels : public jobcontrol_test::ModelsWithModule {
 public:
  // The module is installed as QVFAX.dll whatever fax_line says, so a line that fails to load it
  // fails because of its own text, not because the file is absent.
  explicit FaxModels(const std::string& fax_line = "*DFaxDLL: \"QVFAX.dll\"")
      : ModelsWithModule(Description(fax_line), QV_FAKE_FAX_MODULE, u"QVFAX.dll") {
    EXPECT_TRUE(installed());
  }
};

TEST(DFaxHandlerProxy, StartDocFaxPassesTheJobFlagsAndTakesTheText) {
  const struct {
    const char* pdl;
    const char* phonebook;
    const char* flags;
  } cases[] = {{"PCL", "False", "0x20"}, {"PS", "False", "0x30"}, {"PS", "True", "0x32"}, {"PCL", "True", "0x22"}};
  for (const auto& c : cases) {
    // Must come before the proxy: the module writes "load" as it is loaded, and the log has to
    // outlive the proxy to receive "unload".
    jobcontrol_test::FakeModuleLog log;
    FaxModels models;
    models.Set("PDLKind", c.pdl);
    models.Set("PhonebookExpansion", c.phonebook);
    FakeOwner owner;
    CDFaxHandlerProxy proxy(owner, models.manager());
    ASSERT_TRUE(proxy.IsLoaded());
    std::string text;
    bool cancelled = false;
    EXPECT_EQ(proxy.StartDocFax(42, text, cancelled), 1) << c.pdl << c.phonebook;
    EXPECT_EQ(text, "FAX:0355501234");
    EXPECT_FALSE(cancelled);
    // The test never calls SetHelpFax itself; StartDocFax hands over the help file before it
    // starts the document. There is no "unload" yet because the proxy is still alive.
    const std::vector<std::string> expected = {"load", "SetHelpFax C:\\Drv\\QVHELP.chm",
                                               std::string("StartDocFax 0 42 ") + c.flags + " []"};
    EXPECT_EQ(log.Calls(), expected) << "the fax data folder is empty without its resource texts";
  }
}

TEST(DFaxHandlerProxy, CancelAndMissingPiecesAnswerZero) {
  jobcontrol_test::FakeModuleLog log;
  {
    FaxModels models;
    FakeOwner owner;
    CDFaxHandlerProxy proxy(owner, models.manager());
    std::string text = "kept";
    bool cancelled = false;
    // Job 7 makes the fake answer a cancel, where 42 succeeds under the same settings. The text
    // must then stay as the caller left it.
    EXPECT_EQ(proxy.StartDocFax(7, text, cancelled), 0);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(text, "kept");
    CFaxInfoHolder holder;
    cancelled = false;
    // This call accounts for the second SetHelpFax line below: the help file is passed on first,
    // then the missing folder ends the call before the module's start entry is reached.
    EXPECT_EQ(proxy.StartDocFaxEx(42, text, holder, cancelled), 0) << "no fax data folder";
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(holder.Get(), nullptr);

    owner.help_file.clear();
    EXPECT_EQ(proxy.SetHelpFax(), 0);
    EXPECT_EQ(proxy.StartDocFax(42, text, cancelled), 0);
    proxy.ShowPhonebook(nullptr);
  }
  // Read after the inner block has closed, so the proxy's destruction has already added "unload".
  const std::vector<std::string> expected = {"load", "SetHelpFax C:\\Drv\\QVHELP.chm", "StartDocFax 0 7 0x20 []",
                                             "SetHelpFax C:\\Drv\\QVHELP.chm", "unload"};
  EXPECT_EQ(log.Calls(), expected) << "without a help file the module is not asked";

  for (const char* line : {"", "*DFaxDLL: \"..\\QVFAX.dll\"", "*DFaxDLL: \"C:\\Drv\\QVFAX.dll\""}) {
    jobcontrol_test::FakeModuleLog none;
    FaxModels models(line);
    FakeOwner owner;
    CDFaxHandlerProxy proxy(owner, models.manager());
    std::string text;
    bool cancelled = false;
    EXPECT_FALSE(proxy.IsLoaded()) << line;
    EXPECT_EQ(proxy.SetHelpFax(), 0) << line;
    EXPECT_EQ(proxy.StartDocFax(42, text, cancelled), 0) << line;
    EXPECT_TRUE(none.Calls().empty()) << line;
  }
}

TEST(DFaxHandlerProxy, FaxInformationIsCopiedIntoOneBlock) {
  // Kept as two literals on purpose: joined into one, "\0" followed by "03" would be read as the
  // single octal escape \003. The compiler's own terminator supplies the final null that ends the
  // list.
  char16_t destinations[] =
      u"0355501234\0"
      u"0355505678\0";
  char16_t cover[] = u"Cover letter";
  char16_t empty[] = u"";
  FaxInfoRecord record{};
  record.value = 3;
  record.count = 2;
  record.texts[0] = destinations;
  record.texts[3] = cover;
  record.texts[7] = empty;
  CFaxInfoHolder holder;
  holder.Copy(record);
  const FaxInfoRecord* copy = holder.Get();
  ASSERT_NE(copy, nullptr);
  // The record takes 72 bytes, then come 23 characters of list, 13 of cover and 1 of empty text at
  // two bytes each: 72 + 46 + 26 + 2 = 146.
  EXPECT_EQ(holder.Size(), 72u + (11 + 11 + 1) * 2 + 13 * 2 + 1 * 2);
  EXPECT_EQ(copy->value, 3u);
  EXPECT_EQ(copy->count, 2u);
  const auto* begin = reinterpret_cast<const BYTE*>(copy);
  for (int i : {0, 3, 7}) {
    const auto* text = reinterpret_cast<const BYTE*>(copy->texts[i]);
    // Each pointer must be moved to the block's own text area, past the record, and not left on
    // the source arrays.
    EXPECT_TRUE(text >= begin + 72 && text < begin + holder.Size()) << i;
  }
  // A null text stays null, while the empty text at index 7 still gets a terminator of its own in
  // the block.
  for (int i : {1, 2, 4, 5, 6}) EXPECT_EQ(copy->texts[i], nullptr) << i;
  std::vector<std::u16string> list;
  ASSERT_TRUE(SplitMultiSz(copy->texts[0], list));
  EXPECT_EQ(list, (std::vector<std::u16string>{u"0355501234", u"0355505678"}));
  EXPECT_EQ(std::u16string(copy->texts[3]), u"Cover letter");
  EXPECT_EQ(std::u16string(copy->texts[7]), u"");
  destinations[0] = u'X';
  EXPECT_EQ(copy->texts[0][0], u'0') << "a copy, not the module's memory";

  // The list still holds two numbers here, so this also shows that a null input clears it.
  EXPECT_FALSE(SplitMultiSz(nullptr, list));
  EXPECT_TRUE(list.empty());
}

}  // namespace
