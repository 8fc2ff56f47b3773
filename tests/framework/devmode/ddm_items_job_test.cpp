// The items of the job, the passcodes and the identity, over the sample
// printer's manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/secure_value.h"
#include "framework/devmode/items/ddm_items_job.h"
#include "tests/framework/devmode/ddm_test_support.h"

namespace {

using qvtest::DdmManager;
using qvtest::ItemCase;
using qvtest::RunItemCase;
using qvtest::ValueList;

// Passing a null DEVMODE with size 0 makes the manager read its own settings. The buffer starts
// zeroed and EXPECT_EQ does not stop the test, so a failed read is reported under its id and
// whatever the buffer then holds is still returned.
std::string Text(Qvpf::CDeviceModelMgrDdm& manager, Qvpf::DdmItemId id) {
  char text[128] = {};
  DWORD length = sizeof text;
  EXPECT_EQ(manager.GetItemText(nullptr, 0, id, text, &length), S_OK) << id;
  return text;
}

TEST(DdmJobItems, JobAccountingTimeAndDevice) {
  DdmManager ddm;
  ddm.Build();
  // DelayedPrintTime keeps hour and minute in one number, hour * 256 + minute. 3614 is 14 * 256 +
  // 30, so item 451 reads 14 and item 452 reads 30. Writing minute 45 gives 3584 + 45 = 3629, and
  // writing hour 9 after that gives 2304 + 45 = 2349, so a write to one half has to keep the
  // other. The option may also be spelled in hexadecimal: 0x0E1E is again 14 and 30.
  const ItemCase cases[] = {
      {"job type", {{"JobType", "SamplePrint"}}, 334, {}, S_OK, 2},
      {"no form job", {}, 336, {}, S_OK, 0},
      {"job type written", {}, 334, 4, S_OK, 0, {{"JobType", "DelayedPrint"}}},
      {"no form job changes nothing", {}, 336, 0, S_OK, 0, {{"JobType", "DelayedPrint"}}},
      {"job type without a code", {}, 334, 9, E_FAIL, 0, {{"JobType", "DelayedPrint"}}},
      {"accounting by a tool", {{"AccountingSystem", "UseTool"}}, 5186, {}, S_OK, 1},
      {"accounting on stays with the tool", {}, 5203, 1, S_OK, 0, {{"AccountingSystem", "UseTool"}}},
      {"tool off keeps accounting", {}, 5186, 0, S_OK, 0, {{"AccountingSystem", "Standard"}}},
      {"accounting off", {}, 5203, 0, S_OK, 0, {{"AccountingSystem", "None"}}},
      {"accounting on", {}, 5203, 1, S_OK, 0, {{"AccountingSystem", "Standard"}}},
      {"accounting value outside 0 and 1", {}, 5203, 2, E_FAIL, 0, {{"AccountingSystem", "Standard"}}},
      {"delayed hour", {{"DelayedPrintTime", "3614"}}, 451, {}, S_OK, 14},
      {"delayed minute", {}, 452, {}, S_OK, 30},
      {"minute written", {}, 452, 45, S_OK, 0, {{"DelayedPrintTime", "3629"}}},
      {"hour written", {}, 451, 9, S_OK, 0, {{"DelayedPrintTime", "2349"}}},
      {"hexadecimal time", {{"DelayedPrintTime", "0x0E1E"}}, 451, {}, S_OK, 14},
      {"bidirectional switch of the standard set",
       {{"pfsst_FeatureSet", "Standard"}},
       5199,
       1,
       S_OK,
       0,
       {{"GetTrayInfomation", "On"}}},
      {"bidirectional switch of the MN set",
       {{"pfsst_FeatureSet", "MN"}, {"BiDirectionalCommunication", "Off"}},
       5199,
       {},
       S_OK,
       0},
      {"bidirectional value outside 0 and 1", {}, 5199, 2, E_FAIL},
      {"memory position", {{"InstalledMemory", "2048MB"}}, 4355, {}, S_OK, 1},
      {"memory by position", {}, 4355, 0, S_OK, 0, {{"InstalledMemory", "1024MB"}}},
      {"memory past the list", {}, 4355, 2, E_FAIL, 0, {{"InstalledMemory", "1024MB"}}},
      {"driver version", {}, 258, {}, S_OK, 24833},
      {"structure version", {}, 257, {}, S_OK, 24833},
      {"structure version again", {}, 8204, {}, S_OK, 24833},
      {"structure version once more", {}, 1793, {}, S_OK, 24833},
      {"model id", {}, 5137, {}, S_OK, 0x0A15},
      {"few-colour capability", {}, 5126, {}, S_OK, 516},
      {"few colours under PCL", {}, 5153, {}, S_OK, 0},
  };
  // The rows share one manager and run in order, so a row without options of its own starts from
  // what the row before it left; moving a row changes its meaning. The accounting rows depend on
  // this: 5186 and 5203 both write AccountingSystem, and switching 5203 on leaves "UseTool" in
  // place until 5186 is written with 0.
  for (const ItemCase& item : cases) RunItemCase(ddm, item);
  // The comparison covers order as well as content. Code 9, refused in the table above, is not
  // among the codes offered.
  EXPECT_EQ(ValueList(ddm.manager(), 334), (std::vector<LONG>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(ValueList(ddm.manager(), 5203), (std::vector<LONG>{0, 1}));
}

TEST(DdmJobItems, TextsOfAddressModelAndMailbox) {
  DdmManager ddm;
  ddm.Build();
  auto& manager = ddm.manager();
  ddm.Set({{"NetworkAddress", "fe80::1"}});
  // Items 8209 and 8213 share the NetworkAddress option. The one that does not match the form of
  // the stored address answers with success and an empty text, not with an error.
  EXPECT_EQ(Text(manager, 8209), "");
  EXPECT_EQ(Text(manager, 8213), "fe80::1");
  // An empty text is accepted but ignored. A caller that writes back the empty text it just read
  // from 8209 therefore does not erase the IPv6 address.
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 8209, "", 0), S_OK);
  EXPECT_EQ(ddm.Option("NetworkAddress"), "fe80::1");
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 8209, "192.168.0.5", 11), S_OK);
  EXPECT_EQ(Text(manager, 8209), "192.168.0.5");
  EXPECT_EQ(Text(manager, 8213), "");
  EXPECT_EQ(Text(manager, 259), "QV Color MFP 5500");

  // The description serves 435 itself, so its own capacity holds; the
  // fixed adapter it overrides holds five characters.
  EXPECT_EQ(manager.GetItemValueType(435, nullptr), 9u);
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 435, "1234567", 7), S_OK);
  EXPECT_EQ(ddm.Option("MailboxNumber"), "1234567");
  // The capacity counts the terminating zero, as the STR(9) value keeps it:
  // nine characters are refused whole rather than stored cut.
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 435, "123456789", 9), E_FAIL);
  EXPECT_EQ(ddm.Option("MailboxNumber"), "1234567");
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 435, "12345678", 8), S_OK);
  EXPECT_EQ(ddm.Option("MailboxNumber"), "12345678");
  // The manager routes 435 to the description's own adapter, so the fixed one is built by hand to
  // reach its limit. Its capacity of 5 includes the terminator: "12345" would need six places and
  // is refused, while "42" fits. It writes the same MailboxNumber option through the manager it is
  // given.
  Qvpf::CDdmAdpt_KnowledgeBoxNo mailbox(&manager);
  EXPECT_EQ(mailbox.GetValueType(435, nullptr), 5u);
  EXPECT_EQ(mailbox.SetFromText(nullptr, 0, 435, "123456", 6), E_FAIL);
  EXPECT_EQ(mailbox.SetFromText(nullptr, 0, 435, "12345", 5), E_FAIL);
  EXPECT_EQ(mailbox.SetFromText(nullptr, 0, 435, "42", 2), S_OK);
  EXPECT_EQ(ddm.Option("MailboxNumber"), "42");
}

TEST(DdmJobItems, PasscodesAreWriteOnlyInBothForms) {
  DdmManager ddm;
  // A passcode is set before the reads, so the empty answers below show that it is withheld rather
  // than missing.
  ddm.Build({{"SecurePrintPasscode", "2468"}});
  auto& manager = ddm.manager();
  for (const Qvpf::DdmItemId id : {5159, 29186, 1858, 29185}) {
    EXPECT_EQ(Text(manager, id), "") << id;
    // The pointer starts null, so a successful call has to hand out a real empty string and not
    // just leave the output alone.
    LPCWSTR text = nullptr;
    EXPECT_EQ(manager.GetItemString(id, &text), S_OK) << id;
    EXPECT_EQ(std::u16string(text), u"") << id;
  }
  // Sizes by "*MaxLength:" 8: Base64 of 8 bytes and the terminator, or 8
  // characters and the terminator; none without "*MaxLength:".
  const struct {
    Qvpf::DdmItemId id;
    DWORD characters;
  } sizes[] = {{5159, 13}, {29186, 9}, {5160, 0}, {29187, 0}};
  for (const auto& size : sizes) {
    // The 7 differs from the expected type 1, which proves that the type is written even for the
    // items whose size is 0.
    DWORD type = 7;
    EXPECT_EQ(manager.GetItemValueType(size.id, &type), size.characters) << size.id;
    EXPECT_EQ(type, 1u) << size.id;
  }

  // Item 5159 takes the passcode encoded and stores it decoded; item 29186 takes it plain. Both
  // end up in SecurePrintPasscode, so each write below is checked through that option.
  const std::string encoded = Qvpf::EncodeSecureValue("1357");
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 5159, encoded.c_str(), static_cast<DWORD>(encoded.size())), S_OK);
  EXPECT_EQ(ddm.Option("SecurePrintPasscode"), "1357");
  // What does not decode is refused, the passcode kept.
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 5159, "!!", 2), E_FAIL);
  EXPECT_EQ(ddm.Option("SecurePrintPasscode"), "1357");

  // Since the passcode items read back as empty, writing an empty text must keep the passcode;
  // otherwise copying an item's value back onto itself would clear it.
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 29186, "", 0), S_OK);
  EXPECT_EQ(ddm.Option("SecurePrintPasscode"), "1357");
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 29186, "8642", 4), S_OK);
  EXPECT_EQ(ddm.Option("SecurePrintPasscode"), "8642");
  // Longer than the item holds, whatever length the caller gives.
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 29186, "1234567890", 10), E_FAIL);
  // The given length of 4 does not rescue the text: its ten characters up to the zero are measured
  // against the eight the item can hold.
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 29186, "1234567890", 4), E_FAIL);
  EXPECT_EQ(ddm.Option("SecurePrintPasscode"), "8642");
  // A feature without "*MaxLength:" takes no text through its items.
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 29187, "1", 1), E_FAIL);
}

}  // namespace
