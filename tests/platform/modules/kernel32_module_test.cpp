// The built-in base services module and the entry callers look up by name.
#include <gtest/gtest.h>

#include <win/testing.h>
#include <win/windows.h>

namespace {

using NativeSystemInfo = void (*)(LPSYSTEM_INFO);

TEST(Kernel32Module, LoadsByBareNameAndAnswersTheNativeProcessor) {
  HMODULE module = LoadLibraryW(u"Kernel32.dll");
  ASSERT_NE(module, nullptr);
  // The extension and the case of the name do not matter. Both loads give one handle but count as
  // two references, hence the two FreeLibrary calls at the end.
  EXPECT_EQ(LoadLibraryW(u"kernel32"), module);
  auto entry = reinterpret_cast<NativeSystemInfo>(GetProcAddress(module, "GetNativeSystemInfo"));
  ASSERT_NE(entry, nullptr);
  // The entry is fetched once and called after each change, so it has to read the processor set at
  // the time of the call and not one remembered from the lookup.
  for (WORD architecture : {WORD{PROCESSOR_ARCHITECTURE_INTEL}, WORD{PROCESSOR_ARCHITECTURE_AMD64}}) {
    qvtest::SetProcessorArchitecture(architecture);
    SYSTEM_INFO info{};
    entry(&info);
    EXPECT_EQ(info.wProcessorArchitecture, architecture);
  }
  EXPECT_EQ(GetProcAddress(module, "NoSuchEntry"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_TRUE(FreeLibrary(module));
  qvtest::Reset();
}

TEST(Kernel32Module, GivesTheLoaderEntriesThatBindingsTakeFromIt) {
  HMODULE module = GetModuleHandleA("KERNEL32");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetModuleHandleA("kernel32.dll"), module);
  using LoadEntry = HMODULE (*)(LPCSTR, HANDLE, DWORD);
  const auto load = reinterpret_cast<LoadEntry>(GetProcAddress(module, "LoadLibraryExA"));
  ASSERT_NE(load, nullptr);
  // The flag normally goes with a full path, yet the bare name of a built-in module is still
  // recognised; the relative name below is not built in and is refused.
  EXPECT_EQ(load("kernel32", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH), module);
  EXPECT_EQ(load("relative.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH), nullptr) << "no search path";
  // A lookup by name must give the very function this program is linked with, so the addresses are
  // compared.
  EXPECT_EQ(reinterpret_cast<FARPROC>(&FreeLibrary), GetProcAddress(module, "FreeLibrary"));
  EXPECT_EQ(reinterpret_cast<FARPROC>(&GetProcAddress), GetProcAddress(module, "GetProcAddress"));
  EXPECT_EQ(GetModuleHandleA("nosuch.dll"), nullptr);
}

}  // namespace
