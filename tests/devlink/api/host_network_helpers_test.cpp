// The host network helpers of the API over the real host network object.
#include "devlink/api/host_network_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "devlink/api/get_data_request.h"
#include "devlink/snmp/base/status_codes.h"

namespace devlink {
namespace {

// Puts fixed texts through the helpers and compares their answers, with no agent involved: the
// address kind by family, whether a text is an address at all, the numeric form of a host and the
// sameness of two hosts. Null arguments must come back as kErrInvalidArg.
TEST(HostNetworkHelpersTest, AddressKindsAndTheirTexts) {
  struct Case {
    const char* text;
    int kind;
  };
  const Case cases[] = {{"127.0.0.1", 1}, {"::1", 4}, {"00000001:0a0b0c0d0e0f", 2}, {"printer.example", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int kind = -1;
    detect_address_kind_of(c.text, &kind);
    EXPECT_EQ(kind, c.kind);
    // Seeded with the opposite of the expected answer, so a helper that returns kOk without
    // writing its output fails the check.
    bool is_address = !c.kind;
    ASSERT_EQ(is_address_text(c.text, &is_address), kOk);
    EXPECT_EQ(is_address, c.kind != 0);
  }
  PmsPtr<GetDataRequest> request(pmc_create_get_data());
  int kind = 0;
  EXPECT_EQ(request->get_address_kind("::1", &kind), kOk);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(detect_address_kind_of(nullptr, &kind), kErrInvalidArg);
}

TEST(HostNetworkHelpersTest, NumericFormsDecideSameness) {
  std::unique_ptr<CPmsByteString> numeric;
  ASSERT_EQ(resolve_host_text("0:0:0:0:0:0:0:1", &numeric), kOk);
  EXPECT_STREQ(numeric->c_str(), "::1");
  bool same = false;
  ASSERT_EQ(same_host_text("::1", "0::0:1", &same), kOk);
  EXPECT_TRUE(same);
  ASSERT_EQ(same_host_text("127.0.0.1", "127.0.0.2", &same), kOk);
  EXPECT_FALSE(same);
  EXPECT_EQ(same_host_text(nullptr, "::1", &same), kErrInvalidArg);
  bool available = false;
  EXPECT_EQ(query_transport_available(2, nullptr), kErrInvalidArg);
  // Only the status is compared here, since the availability itself depends on the host running
  // the test.
  EXPECT_EQ(query_transport_available(1, &available), kOk);
}

}  // namespace
}  // namespace devlink
