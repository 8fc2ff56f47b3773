// Helpers of the devlink SNMP tests: hex byte strings, building PDUs and
// running the codec through the component registry, and capturing log lines.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "devlink/snmp/base/pms_byte_string.h"
#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/log/log_category.h"
#include "devlink/snmp/log/log_manager.h"
#include "devlink/snmp/message/component_registry.h"
#include "devlink/snmp/message/pms_snmp_packet.h"
#include "devlink/snmp/message/pms_value_factory.h"

namespace devlink_test {

using namespace devlink;

using Bytes = std::vector<uint8_t>;

// "30 0a 02 01" and "300a0201" alike.
inline Bytes hex(const std::string& text) {
  // Anything that is not a hex digit is dropped before pairing, so "3 00a" also gives 30 0a. The 0
  // of a "0x" prefix would count as a digit.
  Bytes out;
  std::string digits;
  for (char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  }
  // A last digit without a partner is ignored: "300" gives the single byte 30.
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

// Lower-case pairs with one space between them, high half first: the bytes 0x30 and 0x0a give "30
// 0a", no bytes an empty string. Expected texts must use this form.
inline std::string to_hex(const uint8_t* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    if (i) out += ' ';
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

inline std::string to_hex(const Bytes& bytes) { return to_hex(bytes.data(), bytes.size()); }

inline std::string text_of(const IPmsValue* value) {
  int status = 0;
  std::unique_ptr<CPmsByteString> text(value->to_text(&status));
  return text ? std::string(text->c_str(), text->length()) : std::string("<none>");
}

inline PmsPtr<IPmsValue> value_of(int kind, const char* text) {
  int status = 0;
  PmsPtr<IPmsValue> value(create_value_by_asn_type(kind, &status));
  EXPECT_EQ(status, 0);
  // The EXPECT above does not end the function, so a failed creation must not be dereferenced; the
  // caller then gets a null pointer.
  if (value && text) {
    EXPECT_EQ(value->set_text(text), 0) << text;
  }
  return value;
}

inline PmsPtr<IPmsOid> oid_of(const char* text) {
  int status = 0;
  PmsPtr<IPmsOid> oid(create_oid_from_text(text, &status));
  EXPECT_EQ(status, 0) << text;
  return oid;
}

inline std::string oid_string(const IPmsOid* oid) { return oid ? std::string(oid_text(oid)) : "<none>"; }

inline PmsPtr<IPmsSnmpTarget> community_target(int version, const char* community, size_t max_size = 1472) {
  CPmsCommunityTarget* target = create_community_target();
  target->set_version(version);
  target->set_max_message_size(max_size);
  target->set_community(community);
  return PmsPtr<IPmsSnmpTarget>(target);
}

// Gives nullptr for a null target and for one that does not offer the community view, so a test
// can compare without checking the target's kind first.
inline const char* community_of(const IPmsSnmpTarget* target) {
  void* view = nullptr;
  if (!target || target->query_interface(kTargetViewCommunity, &view) != 0) return nullptr;
  return static_cast<IPmsCommunityTarget*>(view)->get_community();
}

// Adds a varbind of the name and a value of the kind parsed from text
// (nullptr text: a fresh value of the kind).
inline void add_varbind(IPmsPdu* pdu, const char* name, int kind, const char* text) {
  PmsPtr<IPmsValue> value = value_of(kind, text);
  PmsPtr<IPmsOid> oid = oid_of(name);
  // On failure ASSERT_EQ returns at this point, with both objects still held by their pointers and
  // freed by them. After success they belong to the PDU and must be released, or they would be
  // freed twice. The return leaves only this helper; the calling test goes on.
  ASSERT_EQ(pdu->add_varbind(oid.get(), value.get()), 0);
  oid.release();
  value.release();
}

inline PmsPtr<IPmsPdu> make_pdu(int type, int32_t request_id = 0) {
  PmsPtr<IPmsPdu> pdu(create_pdu());
  pdu->set_type(type);
  pdu->set_request_id(request_id);
  return pdu;
}

// Encodes through the registry; the message bytes, or empty on failure.
inline Bytes encode(IPmsPdu* pdu, IPmsSnmpTarget* target, int* status = nullptr, uint32_t* written = nullptr) {
  PacketBuffer buffer;
  uint32_t count = 0;
  int result = get_component_registry().encode(pdu, target, &buffer, &count);
  // Both outputs are filled before the failure return, so a test can check the status and count of
  // a failed encode.
  if (status) *status = result;
  if (written) *written = count;
  if (result != 0) return {};
  // Copied out because the buffer ends with this function.
  return Bytes(buffer.cursor(), buffer.cursor() + buffer.remaining());
}

// The bytes in a block of their own, so a read past them is caught.
inline void attach_copy(PacketBuffer* buffer, const Bytes& bytes) {
  // An empty message still gets a block of one byte, so attach() receives a real pointer together
  // with size 0.
  auto* block = new uint8_t[bytes.size() > 0 ? bytes.size() : 1];
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  // The block is handed to the buffer here; this helper neither keeps nor frees it.
  buffer->attach(block, bytes.size(), PacketBuffer::kLibraryBlock);
}

// The packet is filled in on failure too, so check status before looking at its content. pdu() and
// target() give raw pointers taken from the packet; keep the Decoded alive while using them.
struct Decoded {
  int status = 0;
  PmsPtr<IPmsSnmpPacket> packet;
  IPmsPdu* pdu() const { return packet->get_pdu(); }
  IPmsSnmpTarget* target() const { return packet->get_target(); }
};

inline Decoded decode(const Bytes& bytes, int security_kind = kSecurityCommunity) {
  Decoded out;
  out.packet.reset(create_packet());
  PacketBuffer buffer;
  attach_copy(&buffer, bytes);
  out.status = get_component_registry().decode_packet(&buffer, out.packet.get(), security_kind);
  return out;
}

// An output that keeps every line written to it.
class CapturingOutput final : public ILogOutput {
 public:
  explicit CapturingOutput(const char* name = "capture") : name_(name) {}
  int query_interface(const char* iid, void** view) override {
    // Each view is cast to its interface before it becomes a void pointer, because the caller
    // casts it back to that interface and a base may lie at another address than the object.
    return answer_log_query(
        iid, view, {{kIidLogBase, static_cast<ILogBase*>(this)}, {kIidLogOutput, static_cast<ILogOutput*>(this)}});
  }
  int query_base(const char* iid, void** view) override { return query_interface(iid, view); }
  int unsupported() override { return kErrNotSupported; }
  // LogCapture holds its output as a member, so a destroy request must not delete it.
  void destroy() override {}
  const char* kind() const override { return "capture"; }
  const char* instance_name() const override { return name_.c_str(); }
  int write_line(const char* line) override {
    lines.emplace_back(line);
    return 0;
  }

  std::vector<std::string> lines;

 private:
  std::string name_;
};

// Logging switched on for a test, back to the delivered state afterwards.
class LogCapture {
 public:
  explicit LogCapture(uint32_t mask = kLogAll) {
    // Clears what an earlier test may have set up, so that the capture starts from the delivered
    // state.
    get_log_manager()->reset();
    ILogSession* root = get_log_manager()->get_session("All");
    root->add_output(&output);
    root->set_level_mask(mask);
  }
  // The body runs before the members are destroyed, so the manager is reset while output still
  // exists.
  ~LogCapture() { get_log_manager()->reset(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The lines whose message (the text after the prefix) contains text.
  bool has_message(const std::string& text) const {
    for (const auto& line : output.lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // The manager is given this member's address, which is why LogCapture cannot be copied.
  CapturingOutput output;
};

}  // namespace devlink_test
