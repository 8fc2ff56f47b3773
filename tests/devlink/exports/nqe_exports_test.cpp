// libdevlink.so as outside programs see it: the symbols it exports, and a C
// caller linked only against the exported header and the library, run
// against snmpd on the SNMP port of a network namespace of its own.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "devlink/support/snmp_agents.h"

namespace devlink_test {
namespace {

// Returns what the command writes to standard output. A pipe that cannot be opened gives an empty
// string and the command's exit status is dropped, so a caller has to judge by the text.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char block[4096];
  // The block has no terminating zero, so the length read is passed along; a read of 0 ends the
  // loop.
  for (size_t n; (n = fread(block, 1, sizeof block, pipe)) > 0;) out.append(block, n);
  pclose(pipe);
  return out;
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Checks both directions: the loop refuses a symbol that is neither listed nor part of an option
// class, and the final comparison finds listed functions that are absent.
TEST(NqeExports, TheLibraryExportsTheFunctionsAndTheOptionClassesAlone) {
  // The names stand without parameter lists, as C linkage leaves them. A function exported with
  // C++ linkage would demangle to a name with parentheses and match nothing here.
  const std::set<std::string> functions = {"NQEInit",
                                           "NQEUnInit",
                                           "NQECommandString",
                                           "NQECommandInteger",
                                           "NQEFindDeviceSNMP",
                                           "NQEFindDeviceSNMPEx",
                                           "NQEFindAddFilter",
                                           "NQEFindClearFilter",
                                           "NQEFindResetPosition",
                                           "NQEGetDeviceNext",
                                           "NQEInitDevice",
                                           "NQEInitDeviceEx",
                                           "NQERefreshOptions",
                                           "NQEIsSupportedOID",
                                           "NQEGetOptionValueBoolean",
                                           "NQEGetOptionValueInteger",
                                           "NQEGetOptionValueUInteger",
                                           "NQEGetOptionValueString",
                                           "NQETransportAvailable",
                                           "NQEGetNumberOfStorageInfo",
                                           "NQEGetStorageInfo",
                                           "NQEGetNumberOfDeviceInfo",
                                           "NQEGetDeviceInfo",
                                           "NQEGetNumberOfInputTrayInfo",
                                           "NQEGetInputTrayInfo",
                                           "NQEGetNumberOfInputTrayInfoEx",
                                           "NQEGetInputTrayInfoEx",
                                           "NQEGetNumberOfOutputTrayInfo",
                                           "NQEGetOutputTrayInfo",
                                           "NQEGetNumberOfTonerInfo",
                                           "NQEGetTonerInfo",
                                           "NQEGetNumberOfAlertInfo",
                                           "NQEGetAlertInfo",
                                           "NQEGetNumberOfJobInfo",
                                           "NQEGetJobInfo",
                                           "NQEGetPrinterInfo",
                                           "NQEGetCharSet",
                                           "NQECancelJob"};
  // Reads the dynamic symbol table, which is what other programs link against, and leaves out
  // symbols the library merely imports.
  const std::string table = run(std::string("nm -D --defined-only ") + DEVLINK_SO + " | c++filt");
  ASSERT_FALSE(table.empty());
  std::set<std::string> exported;
  std::istringstream lines(table);
  // For "0000000000001a20 T NQEInit" the blanks are at 16 and 18, so the name starts at 19.
  // Everything after the second blank is kept, since "vtable for X" has blanks of its own.
  for (std::string line; std::getline(lines, line);) {
    // "address type name", the demangled name with its blanks.
    const std::string name = line.substr(line.find(' ', line.find(' ') + 1) + 1);
    if (functions.count(name)) {
      exported.insert(name);
      continue;
    }
    // Accepts a member, such as a name starting "devlink::CNQEDevCommOption::", or exactly the
    // class name after one of the prefixes. Requiring "::" or equality keeps out another class
    // whose name merely begins the same way.
    const bool option_class = [&] {
      for (const char* cls : {"devlink::CNQEDevCommOption", "devlink::CNQEKisyuQRNWTOption"}) {
        for (const std::string prefix : {"", "vtable for ", "typeinfo for ", "typeinfo name for "}) {
          if (starts_with(name, prefix + cls + "::") || name == prefix + cls) return true;
        }
      }
      return false;
    }();
    // Does not stop the loop, so every stray symbol is reported in one run.
    EXPECT_TRUE(option_class) << "exported: " << line;
  }
  EXPECT_EQ(exported, functions);
}

// Runs the C caller in a network namespace in which snmpd answers on port
// 161 of 127.0.0.1; its output, or the reason it could not run.
std::string run_client(const std::string& arguments) {
  // A writable array, because mkstemp replaces the X characters in place. The descriptor is closed
  // at once, as the file is later written and read by name.
  char path[] = "/tmp/devlink-client-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "no output file";
  close(fd);
  // unshare moves the process that calls it, so a child does it and the test process stays in its
  // own network.
  const pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWNET) != 0 || system("ip link set lo up") != 0) _exit(90);
    std::string error;
    // The client takes no port argument, so the agent must sit on the standard port 161; inside
    // the namespace it cannot collide with an agent of the host.
    auto agent = SnmpAgent::start(SnmpAgent::Kind::kSnmpd, &error, 161);
    if (!agent) {
      std::ofstream(path) << "agent: " << error;
      _exit(91);
    }
    // The shell splits the arguments into words, so a value may hold no blanks or shell
    // characters. Both output streams go to the file.
    const int status =
        system((std::string(DEVLINK_CLIENT) + " 127.0.0.1 " + arguments + " >" + path + " 2>&1").c_str());
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 92);
  }
  int status = 0;
  // Waiting first ensures that the client has finished writing before the file is read.
  waitpid(child, &status, 0);
  std::ifstream in(path);
  std::stringstream out;
  out << in.rdbuf();
  unlink(path);
  return out.str() + "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

// The name becomes part of the test's name, so it is limited to letters, digits and underscores;
// expected is a piece of the output, not all of it.
struct ClientCase {
  const char* name;
  std::string arguments;
  std::string expected;
};

class NqeClient : public testing::TestWithParam<ClientCase> {
 protected:
  void SetUp() override {
    if (!SnmpAgent::installed(SnmpAgent::Kind::kSnmpd)) GTEST_SKIP() << "snmpd is not installed";
    if (unshare_allowed() == false) GTEST_SKIP() << "no network namespace can be made here";
  }
  // Tries the operation in a separate process, leaving this one's network alone; a missing tool
  // also counts as not allowed.
  static bool unshare_allowed() { return system("unshare -n true 2>/dev/null") == 0; }
};

// Must follow the client's print format to the blank, as must the next constant, whose 0 is the
// status of the read.
const std::string kFound = std::string("found 127.0.0.1 QV Color MFP 5500 ") + kPrinterObjectId + "\n";
const std::string kRead = std::string("option SysName 0 ") + kSnmpdSysName + "\n";

TEST_P(NqeClient, RunsAgainstSnmpd) {
  const std::string output = run_client(GetParam().arguments);
  EXPECT_NE(output.find(GetParam().expected), std::string::npos) << output;
}

// The "done" cases repeat earlier arguments because one expected text must be contiguous, and
// storage, printer and job lines lie between. With wrong credentials the search still succeeds
// with 0 devices, so the failure appears only at binding: -214 for the v3 pass phrase, -203 for
// the v1 community.
INSTANTIATE_TEST_SUITE_P(
    Versions, NqeClient,
    testing::Values(
        ClientCase{"v1", "v1", kFound + "found 1\n" + kRead}, ClientCase{"v2c", "v2c", kFound + "found 1\n" + kRead},
        ClientCase{"v3_authpriv_sha_aes", std::string("v3 ") + kV3User + " " + kV3AuthPass + " " + kV3PrivPass,
                   kFound + "found 1\n" + kRead},
        ClientCase{"v1_done", "v1", "done\nexit 0"},
        ClientCase{"v3_done", std::string("v3 ") + kV3User + " " + kV3AuthPass + " " + kV3PrivPass, "done\nexit 0"},
        ClientCase{"v3_wrong_pass_phrase", std::string("v3 ") + kV3User + " wrong-pass-phrase " + kV3PrivPass,
                   "found 0\nFAIL NQEInitDeviceEx -214\nexit 1"},
        ClientCase{"v1_wrong_community", "v1 community wrong-community", "found 0\nFAIL NQEInitDeviceEx -203\nexit 1"}),
    [](const testing::TestParamInfo<ClientCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace devlink_test
