// Resource modules found by module list and id over the process's one module
// table. Module names are remembered for the whole process, loaded or failed,
// so every test uses names of its own where that matters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "description_test_support.h"
#include "framework/description/compile_description.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/description/dxd_access.h"
#include "framework/description/dxd_tree.h"
#include "framework/description/resource_access.h"
#include "framework/description/resource_handler.h"
#include "platform/modules/resource_test_util.h"

namespace {

using Qvpf::CResourceHandler;

std::vector<BYTE> ReadModule(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::vector<BYTE>& StringModule() {
  static const std::vector<BYTE> bytes = ReadModule(std::string(QV_RESOURCE_DIR) + "/qvstr.res");
  return bytes;
}

// Holds string 4107, but not 4106 of the same block, and no bitmap.
const std::vector<BYTE>& PartialResourceModule() {
  static const std::vector<BYTE> bytes = ReadModule(std::string(QV_RESOURCE_FIXTURE_DIR) + "/partial.res");
  return bytes;
}

class ResourceHandler : public testing::Test {
 protected:
  ResourceHandler() {
    files_.Write("qvstr.dll", StringModule());
    files_.Write("part.dll", PartialResourceModule());
  }

  std::u16string Load(const std::u16string& modules, UINT id) {
    std::u16string text = u"(none)";
    handler_.LoadString(modules, id, text);
    return text;
  }

  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> Describe(const std::string& text) {
    const std::u16string path = files_.Write("model.dxd", text);
    const Qvpf::CDxdTree tree(path);
    auto description = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileDescription(tree));
    description->SetFolderFromPath(path);
    return description;
  }

  qvtest::DescriptionFiles files_;
  CResourceHandler handler_{files_.PathOf("")};
};

TEST_F(ResourceHandler, ListsTryTheirModulesInOrder) {
  const HMODULE strings = handler_.FindResource(u"qvstr.dll", 0, RT_STRING);
  const HMODULE partial = handler_.FindResource(u"part.dll", 0, RT_STRING);
  ASSERT_NE(strings, nullptr);
  ASSERT_NE(partial, nullptr);
  EXPECT_NE(strings, partial);
  EXPECT_EQ(Qvpf::CResourceAccess::GetInstance().GetModule(u"qvstr.dll"), strings);
  // Blanks around the names change nothing.
  EXPECT_EQ(handler_.FindResource(u"  qvstr.dll ", 0, RT_STRING), strings);
  EXPECT_EQ(handler_.FindResource(u"part.dll,qvstr.dll", 100, RT_BITMAP), strings);
  EXPECT_EQ(handler_.FindResource(u" part.dll ,  qvstr.dll ", 100, RT_BITMAP), strings);
  EXPECT_EQ(handler_.FindResource(u"part.dll", 100, RT_BITMAP), nullptr);
  // Id 0: the first module that loads, whatever it holds.
  EXPECT_EQ(handler_.FindResource(u"absent0.dll, part.dll, qvstr.dll", 0, RT_BITMAP), partial);

  // Only the second module holds 4106; the first holds 4107.
  EXPECT_EQ(Load(u"part.dll, qvstr.dll", 4106), u"    %1: %2\n");
  EXPECT_EQ(Load(u"part.dll,qvstr.dll", 4107), u"partial 4107");
  EXPECT_EQ(Load(u"qvstr.dll", 50126), u"%1 (%2 x %3 mm)");
  EXPECT_EQ(Load(u"qvstr.dll, part.dll", 2), u"(none)");
}

TEST_F(ResourceHandler, EmptyNamesNameNoModule) {
  const HMODULE strings = handler_.FindResource(u"qvstr.dll", 0, RT_STRING);
  EXPECT_EQ(handler_.FindResource(u"", 0, RT_STRING), nullptr);
  EXPECT_EQ(handler_.FindResource(u"   ", 0, RT_STRING), nullptr);
  EXPECT_EQ(handler_.FindResource(u" , qvstr.dll", 0, RT_STRING), strings);
  EXPECT_EQ(handler_.FindResource(u"qvstr.dll,", 100, RT_BITMAP), strings);
  EXPECT_EQ(Load(u"", 4106), u"(none)");
  EXPECT_EQ(Load(u",", 4106), u"(none)");
  EXPECT_EQ(Load(u",qvstr.dll", 4106), u"    %1: %2\n");
}

TEST_F(ResourceHandler, ModulesAreLoadedOnceAndFailuresRemembered) {
  // A module missing at the first request is never looked for again.
  EXPECT_EQ(handler_.FindResource(u"late.dll", 0, RT_STRING), nullptr);
  files_.Write("late.dll", StringModule());
  EXPECT_EQ(handler_.FindResource(u"late.dll", 0, RT_STRING), nullptr);
  EXPECT_EQ(Load(u"late.dll", 4106), u"(none)");
  EXPECT_EQ(Load(u"late.dll, qvstr.dll", 4106), u"    %1: %2\n");

  // A module once loaded no longer needs its file.
  files_.Write("early.dll", StringModule());
  EXPECT_EQ(Load(u"early.dll", 23052), u"Same as Paper Size");
  std::filesystem::remove(files_.PosixPathOf("early.dll"));
  EXPECT_EQ(Load(u"early.dll", 35409), u"Not Defined");

  // Names are case-sensitive in the table, though one file serves both.
  files_.Write("Twice.dll", StringModule());
  EXPECT_NE(handler_.FindResource(u"TWICE.DLL", 0, RT_STRING), nullptr);
  std::filesystem::remove(files_.PosixPathOf("Twice.dll"));
  EXPECT_NE(handler_.FindResource(u"TWICE.DLL", 0, RT_STRING), nullptr);
  EXPECT_EQ(handler_.FindResource(u"twice.dll", 0, RT_STRING), nullptr);
}

TEST_F(ResourceHandler, StringsReplaceTheTextAndLongOnesAreCut) {
  // Block 1 holds ids 0-15: an empty string, one of one unit, one exactly
  // as long as a string may be, and one longer.
  const std::u16string longest(8191, u'a');
  files_.Write("long.dll", qvtest::ResourceFileBytes({{qvtest::OrdinalId(6), qvtest::OrdinalId(1),
                                                       qvtest::StringBlock({u"", u"x", longest, longest + u"bc"})}}));
  const struct {
    UINT id;
    bool found;
    std::u16string text;
  } cases[] = {
      {0, false, u"(none)"}, {1, true, u"x"}, {2, true, longest}, {3, true, longest}, {4, false, u"(none)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::u16string text = u"(none)";
    EXPECT_EQ(handler_.LoadString(u"long.dll", c.id, text), c.found);
    EXPECT_EQ(text, c.text);
  }
  // The text is replaced, never appended to.
  std::u16string text = u"earlier text";
  ASSERT_TRUE(handler_.LoadString(u"long.dll", 1, text));
  EXPECT_EQ(text, u"x");
}

TEST_F(ResourceHandler, DefaultModulesComeFromTheDescription) {
  // The process keeps a default once resolved, so this one test walks from
  // the descriptions that name none to the ones that do.
  std::u16string modules = u"(none)";
  std::u16string text = u"(none)";
  const auto none = Describe("*Feature: RESDLL\n{\n    *Option: Str\n    {\n        *Name: \"qvstr.dll\"\n    }\n}\n");
  EXPECT_FALSE(Qvpf::LookupDefaultResourceDll(none.get(), "String", modules));
  EXPECT_FALSE(handler_.GetString(none.get(), 4106, text));
  const auto unnamed =
      Describe("*DefaultStringDLL: Bare\n*Feature: RESDLL\n{\n    *Option: Bare\n    {\n        *Other: x\n    }\n}\n");
  EXPECT_FALSE(Qvpf::LookupDefaultResourceDll(unnamed.get(), "String", modules));
  const auto unknown = Describe("*DefaultStringDLL: Missing\n*Feature: RESDLL\n{\n    *Option: Str\n}\n");
  EXPECT_FALSE(Qvpf::LookupDefaultResourceDll(unknown.get(), "String", modules));
  EXPECT_FALSE(handler_.GetString(nullptr, 4106, text));
  EXPECT_EQ(modules, u"(none)");
  EXPECT_EQ(text, u"(none)");

  const auto named = Describe(
      "*DefaultStringDLL: Str\n*DefaultLayoutDLL: Lay\n"
      "*Feature: RESDLL\n{\n"
      "    *Option: Str\n    {\n        *Name: \"part.dll, qvstr.dll\"\n    }\n"
      "    *Option: Lay\n    {\n        *Name: \"layout.dll\"\n    }\n"
      "}\n");
  EXPECT_FALSE(Qvpf::LookupDefaultResourceDll(named.get(), "Dialog", modules));
  ASSERT_TRUE(Qvpf::LookupDefaultResourceDll(named.get(), "String", modules));
  EXPECT_EQ(modules, u"part.dll, qvstr.dll");
  Qvpf::CDXDAccess access(named.get());
  ASSERT_TRUE(Qvpf::GetDefaultResourceDllName(access, "Layout", modules));
  EXPECT_EQ(modules, u"layout.dll");
  // Both modules of the list serve, in order.
  ASSERT_TRUE(handler_.GetString(named.get(), 4107, text));
  EXPECT_EQ(text, u"partial 4107");
  ASSERT_TRUE(handler_.GetString(named.get(), 4106, text));
  EXPECT_EQ(text, u"    %1: %2\n");
  EXPECT_FALSE(handler_.GetString(named.get(), 2, text));

  // Resolved once per process: a later description does not change it.
  const auto other = Describe(
      "*DefaultStringDLL: Alt\n*Feature: RESDLL\n{\n    *Option: Alt\n    {\n        *Name: \"part.dll\"\n    }\n}\n");
  ASSERT_TRUE(Qvpf::LookupDefaultResourceDll(other.get(), "String", modules));
  EXPECT_EQ(modules, u"part.dll, qvstr.dll");
  CResourceHandler fresh(other->GetFolder());
  ASSERT_TRUE(fresh.GetString(other.get(), 4106, text));
  EXPECT_EQ(text, u"    %1: %2\n");
}

}  // namespace
