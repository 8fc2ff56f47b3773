// Real SNMP agents for the devlink tests and benchmarks: Debian's snmpd with
// a private configuration and snmpsimd serving the printer recording of
// tests/fixtures/snmp, each started on a free unprivileged port of 127.0.0.1
// and [::1], checked with net-snmp until it answers, and stopped when the
// object goes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace devlink_test {

inline constexpr char kReadCommunity[] = "public";
inline constexpr char kWriteCommunity[] = "private";
// Both agents answer sysObjectID.0 with the model's identifier.
inline constexpr char kPrinterObjectId[] = "1.3.6.1.4.1.297.1.11.93.1.38.22.3";
// The SNMPv3 user of the snmpd configuration: authPriv with HMAC-SHA1 and
// AES-128, made for the tests in the agent's own configuration file.
inline constexpr char kV3User[] = "devlinktest";
inline constexpr char kV3AuthPass[] = "auth-pass-phrase-1";
inline constexpr char kV3PrivPass[] = "priv-pass-phrase-2";
// sysName.0 of the snmpd configuration.
inline constexpr char kSnmpdSysName[] = "devlink-test-agent";
// snmpd answers each of these objects with long_text(i), long enough that a
// GET of all three is answered by one datagram of more than 2,048 bytes.
inline constexpr const char* kLongTextOids[] = {"1.3.6.1.4.1.253.8.99.1.0", "1.3.6.1.4.1.253.8.99.2.0",
                                                "1.3.6.1.4.1.253.8.99.3.0"};
std::string long_text(size_t index);
// The maker's settings that snmpd answers; it lacks the envelope tray
// setting (N = 9), the sixth of an option refresh, and the maker's other
// objects.
struct SnmpdSetting {
  const char* oid;
  int value;
};
inline constexpr SnmpdSetting kSnmpdMakerSettings[] = {
    {"1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.1", 2},  {"1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.2", 1},
    {"1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.4", 4},  {"1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.5", 8},
    {"1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.6", -1},
};
inline constexpr char kSnmpdMissingMakerSetting[] = "1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.9";

// snmpsimd serves the printer recording under kReadCommunity and, under
// these communities, the same recording without some of its objects.
// An object of a recording with its snmprec tag and value.
struct RecordedCell {
  const char* oid;
  const char* tag_and_value;
};
struct SparseRecording {
  const char* community;
  std::span<const char* const> missing;
  std::span<const RecordedCell> changed;
};
// Tray 1's prtInputName, supply 1's prtMarkerSuppliesDescription and alert
// 1's prtAlertDescription; and a sysName in Latin-1, "b\xfcro-printer",
// from a device that calls its texts UTF-8.
inline constexpr const char* kSparseCells[] = {"1.3.6.1.2.1.43.8.2.1.13.1.1", "1.3.6.1.2.1.43.11.1.1.6.1.1",
                                               "1.3.6.1.2.1.43.18.1.1.8.1.1"};
inline constexpr RecordedCell kLatin1SysName[] = {{"1.3.6.1.2.1.1.5.0", "4x|62fc726f2d7072696e746572"}};
inline constexpr char kLatin1SysNameAsUtf8[] = "b\xc3\xbcro-printer";
inline constexpr SparseRecording kSparseRecording = {"sparse", kSparseCells, kLatin1SysName};
// The minimum password length, one of the maker's six settings.
inline constexpr const char* kMissingSetting[] = {"1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.5"};
inline constexpr SparseRecording kNoSettingRecording = {"no-setting", kMissingSetting, {}};
// A supplies table that never answers: supply 1's description, which only
// the supplies walk reaches, keeps snmpsimd from answering for 3 s,
// longer than the read of the test waits and shorter than the read after
// it waits in all.
inline constexpr RecordedCell kSilentSupplyCell[] = {
    {"1.3.6.1.2.1.43.11.1.1.6.1.1", "4:delay|value=Black Toner,wait=3000"}};
inline constexpr SparseRecording kSilentSuppliesRecording = {"silent-supplies", {}, kSilentSupplyCell};
// A device without the printer table (hrPrinterStatus and its error
// state), without supply 2's level, and whose hrMemorySize.0 is a text:
// the option read stops there, before the media paths, the unit name and
// the maker's settings.
inline constexpr const char* kNotGivenCells[] = {"1.3.6.1.2.1.25.3.5.1.1.1", "1.3.6.1.2.1.25.3.5.1.2.1",
                                                 "1.3.6.1.2.1.43.11.1.1.9.1.2"};
inline constexpr RecordedCell kTextMemorySize[] = {{"1.3.6.1.2.1.25.2.2.0", "4|lots"}};
inline constexpr SparseRecording kNotGivenRecording = {"not-given", kNotGivenCells, kTextMemorySize};
// A device without hrMemorySize.0.
inline constexpr const char* kMissingMemorySize[] = {"1.3.6.1.2.1.25.2.2.0"};
inline constexpr SparseRecording kNoMemorySizeRecording = {"no-memory-size", kMissingMemorySize, {}};
// Texts longer than their fields, of two-byte characters: supply 3's
// description of 200 and tray 2's name of 40 times U+00E9.
inline constexpr RecordedCell kLongTexts[] = {
    {"1.3.6.1.2.1.43.11.1.1.6.1.3",
     "4x|c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9"
     "c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9"
     "c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9"
     "c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9"
     "c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9"
     "c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9"
     "c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9"
     "c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9"},
    {"1.3.6.1.2.1.43.8.2.1.13.1.2",
     "4x|c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9"
     "c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9"},
};
inline constexpr SparseRecording kLongTextRecording = {"long-texts", {}, kLongTexts};

class SnmpAgent {
 public:
  enum class Kind { kSnmpd, kSnmpsim };
  // The IPv4 addresses the agent listens on besides [::1]: 127.0.0.1, or
  // every address of the network (for broadcasts in a namespace of the
  // test's own).
  enum class Listen { kLoopback, kEveryIpv4Address };

  // The program's name and whether it is installed.
  static const char* program(Kind kind);
  static bool installed(Kind kind);

  // Starts the agent and waits until it answers a GET over IPv4 and IPv6;
  // nullptr with the reason (and the agent's own output) in error. Port 0
  // is a free port of the agent's choosing.
  static std::unique_ptr<SnmpAgent> start(Kind kind, std::string* error, uint16_t port = 0,
                                          Listen listen = Listen::kLoopback);

  ~SnmpAgent();
  SnmpAgent(const SnmpAgent&) = delete;
  SnmpAgent& operator=(const SnmpAgent&) = delete;

  uint16_t port() const { return port_; }
  // The agent's own log so far.
  std::string output() const;

 private:
  SnmpAgent() = default;
  bool launch(Kind kind, std::string* error, uint16_t port, Listen listen);
  void stop();

  std::string folder_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

// A free UDP port on both 127.0.0.1 and [::1]; 0 when none was found.
uint16_t free_loopback_port();

// One GET of the OID through net-snmp, "udp:127.0.0.1:P" or "udp6:[::1]:P":
// the value as net-snmp prints it, or empty when nothing answered.
std::string netsnmp_get(const std::string& peer, const char* community, const char* oid_text, long timeout_us = 500000);

}  // namespace devlink_test
