// The built-in socket and IP Helper modules: found by bare name only, with
// the platform's functions behind GetProcAddress.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <win/iphlpapi.h>
#include <win/windows.h>
#include <win/ws2tcpip.h>

namespace {

// Looks up functions in the built-in socket and IP Helper modules by name and compares several of
// them with the directly linked ones, so both routes must reach the same code. A module answers
// for its own exports only: a name that belongs to another module gives null. The second test
// makes a temporary folder the working directory, puts a decoy file there, and moves back before
// the folder is removed.
TEST(NetModules, BareNamesGiveTheBuiltInFunctions) {
  const HMODULE ws2 = LoadLibraryW(u"ws2_32.dll");
  ASSERT_NE(ws2, nullptr);
  EXPECT_EQ(LoadLibraryW(u"WS2_32"), ws2);
  EXPECT_EQ(GetModuleHandleW(u"ws2_32.dll"), ws2);
  EXPECT_EQ(GetProcAddress(ws2, "sendto"), reinterpret_cast<FARPROC>(&sendto));
  EXPECT_EQ(GetProcAddress(ws2, "getaddrinfo"), reinterpret_cast<FARPROC>(&getaddrinfo));
  EXPECT_NE(GetProcAddress(ws2, "__WSAFDIsSet"), nullptr);
  EXPECT_EQ(GetProcAddress(ws2, "GetAdaptersInfo"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(ws2));

  const HMODULE ws1 = LoadLibraryW(u"wsock32.dll");
  ASSERT_NE(ws1, nullptr);
  EXPECT_NE(GetProcAddress(ws1, "recvfrom"), nullptr);
  EXPECT_EQ(GetProcAddress(ws1, "getaddrinfo"), nullptr);  // the 1.1 library

  const HMODULE ip_helper = LoadLibraryW(u"iphlpapi.dll");
  ASSERT_NE(ip_helper, nullptr);
  EXPECT_EQ(GetProcAddress(ip_helper, "GetAdaptersAddresses"), reinterpret_cast<FARPROC>(&GetAdaptersAddresses));
  EXPECT_NE(GetProcAddress(LoadLibraryW(u"inetmib1.dll"), "SnmpExtensionQuery"), nullptr);
}

TEST(NetModules, AFileOfThatNameInTheWorkingDirectoryIsNeverLoaded) {
  const auto folder = std::filesystem::temp_directory_path() / "qv_net_modules";
  std::filesystem::create_directories(folder);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  // The decoy lies where a search of the working directory would find it. "Not found", rather than
  // a complaint about its format, shows that the loader did not take it up.
  std::ofstream(folder / "unknown.dll") << "not a library";
  EXPECT_EQ(LoadLibraryW(u"unknown.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_NE(LoadLibraryW(u"ws2_32.dll"), nullptr);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace
