// Code modules by absolute path over the dynamic loader.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <win/windows.h>

#include "platform/modules/resource_test_util.h"
#include "support/machine_root.h"

namespace {

using qvtest::OnZ;

// The C maths library, a shared library every machine here has.
std::string MathLibrary() {
  // dladdr names the shared object that holds a given address. The inner cast picks the double
  // overload of cos, and canonical resolves symbolic links so that the path is that of the real
  // file.
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)), &info);
  return std::filesystem::canonical(info.dli_fname).string();
}

// The platform library itself.
std::string PlatformLibrary() {
  Dl_info info{};
  // LoadLibraryW is itself part of the library looked for, so its address leads to the file.
  dladdr(reinterpret_cast<void*>(&LoadLibraryW), &info);
  return std::filesystem::canonical(info.dli_fname).string();
}

class Modules : public ::testing::Test {
 protected:
  qvtest::TempMachineRoot root_;
};

TEST_F(Modules, LoadsByAbsolutePathAndResolvesEntries) {
  const std::u16string path = OnZ(MathLibrary());
  HMODULE m = LoadLibraryW(path.c_str());
  ASSERT_NE(m, nullptr) << GetLastError();
  auto cosine = reinterpret_cast<double (*)(double)>(reinterpret_cast<void*>(GetProcAddress(m, "cos")));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(GetProcAddress(m, "no_such_entry"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // Win32 callers pass an ordinal as a pointer with a small value. Here that value is 1, which
  // must be refused without being read as the address of a name.
  EXPECT_EQ(GetProcAddress(m, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(1))), nullptr) << "no ordinals";
  EXPECT_TRUE(FreeLibrary(m));
}

TEST_F(Modules, SameModuleTwiceIsOneHandleWithTwoReferences) {
  const std::u16string path = OnZ(PlatformLibrary());
  // The two loads differ in function and flags but name the same path, so they must share one
  // handle. Two frees then end the module, and a third fails.
  HMODULE first = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  HMODULE second = LoadLibraryW(path.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // The part after the last backslash is the bare file name. GetModuleHandleW finds a loaded
  // module by it or by the full path, and takes no reference in either case.
  const std::u16string file_name = path.substr(path.find_last_of(u'\\') + 1);
  EXPECT_EQ(GetModuleHandleW(file_name.c_str()), first);
  EXPECT_EQ(GetModuleHandleW(path.c_str()), first);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(GetModuleHandleW(file_name.c_str()), first) << "one reference is left";
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetModuleHandleW(file_name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Modules, RefusesNamesWithoutAPathAndFilesThatAreNoModules) {
  // The file really exists on drive C, so each refusal below has its own cause. The relative name
  // is not searched for, while NOTES.DLL is found despite its case and fails only on its contents.
  std::ofstream(root_.c_drive("Windows/notes.dll")) << "not a shared library";
  const struct {
    const char16_t* name;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {u"user32.dll", 0, ERROR_MOD_NOT_FOUND},
      {u"Windows\\notes.dll", 0, ERROR_MOD_NOT_FOUND},
      {u"C:\\Windows\\missing.dll", 0, ERROR_MOD_NOT_FOUND},
      {u"C:\\Windows", 0, ERROR_MOD_NOT_FOUND},
      {u"C:\\Windows\\NOTES.DLL", 0, ERROR_BAD_EXE_FORMAT},
      {u"C:\\Windows\\notes.dll", LOAD_LIBRARY_AS_DATAFILE, ERROR_NOT_SUPPORTED},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoadLibraryExW(c.name, nullptr, c.flags), nullptr);
    // Six characters are enough to tell a failure's origin, and the shortest name here is longer
    // than that, so the copy stays inside the text.
    EXPECT_EQ(GetLastError(), c.error) << std::string(c.name, c.name + 6);
  }
  // The address of a local is not null but was never given out as a module, so the loader has to
  // know its own handles.
  int not_a_module = 0;
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&not_a_module), "cos"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Modules, NullModuleIsTheHostProgram) {
  HMODULE host = GetModuleHandleW(nullptr);
  EXPECT_NE(host, nullptr);
  // malloc belongs to the C library and not to the program's own file, so the lookup must reach
  // the libraries linked with it.
  EXPECT_NE(GetProcAddress(nullptr, "malloc"), nullptr) << "the program and what it was linked with";
  WCHAR name[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, name, MAX_PATH * 4);
  EXPECT_EQ(std::u16string(name, n), OnZ(std::filesystem::canonical("/proc/self/exe").string()));
  EXPECT_EQ(GetModuleFileNameW(host, name, MAX_PATH * 4), n);

  WCHAR small[6];
  // A short buffer is filled with five characters and a NUL, and the result is the buffer size, 6.
  // Only the last error tells this from a complete name.
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 6), 6u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(small), std::u16string(name, 5));
}

TEST_F(Modules, FileNameIsThePathAsLoaded) {
  const std::string library = root_.c_drive("Program Files/Qv/plugin.so");
  std::filesystem::create_directories(root_.c_drive("Program Files/Qv"));
  std::filesystem::copy_file(MathLibrary(), library);
  // The spelling differs from the file on disk in case and has a "." step. The reported name drops
  // the step but keeps the caller's case.
  HMODULE m = LoadLibraryW(u"C:\\program files\\QV\\.\\plugin.so");
  ASSERT_NE(m, nullptr) << GetLastError();
  WCHAR name[MAX_PATH];
  const DWORD n = GetModuleFileNameW(m, name, MAX_PATH);
  EXPECT_EQ(std::u16string(name, n), u"C:\\program files\\QV\\plugin.so");
  EXPECT_TRUE(FreeLibrary(m));
  // The handle is stale after the free and must be refused, which shows as a length of 0.
  EXPECT_EQ(GetModuleFileNameW(m, name, MAX_PATH), 0u);
}

}  // namespace
