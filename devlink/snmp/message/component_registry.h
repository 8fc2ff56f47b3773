// ComponentRegistry: the process-wide registry of named codec factories and
// the front through which every packet is encoded and decoded with the
// factory currently selected. The library registers "TransStream", its
// SNMPv1/SNMPv2c codec, while it loads.
#pragma once

#include <atomic>
#include <cstdint>

#include "devlink/snmp/base/pointer_list.h"
#include "devlink/snmp/message/pms_codec.h"

namespace devlink {

class ComponentRegistry {
 public:
  ComponentRegistry() : factories_(PointerList::borrowing_traits()) {}
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // No name clears the selection; an unknown name keeps it.
  int select(const char* name);
  // nullptr when nothing is selected.
  const char* selected_name() const;
  // The caller's PDU and target stay the caller's.
  int encode(IPmsPdu* pdu, IPmsSnmpTarget* target, PacketBuffer* buffer, uint32_t* varbinds_written);
  int encode_packet(IPmsSnmpPacket* packet, PacketBuffer* buffer, uint32_t* varbinds_written);
  // The decoded contents land in the caller's PDU and target.
  int decode(PacketBuffer* buffer, IPmsPdu* pdu, IPmsSnmpTarget* target, int header_kind);
  int decode_packet(PacketBuffer* buffer, IPmsSnmpPacket* packet, int header_kind);
  // Reads only the request id and error status; the out-parameters change
  // only on success.
  int decode_header(PacketBuffer* buffer, int32_t* error_status, int32_t* request_id, int header_kind);

  // Pushes the factory at the front and selects it.
  int register_provider(IPmsCodecFactory* factory);
  IPmsCodecFactory* find(const char* name, int* status = nullptr);

 private:
  std::atomic<IPmsCodecFactory*> selected_{nullptr};
  PointerList factories_;
};

ComponentRegistry& get_component_registry();

}  // namespace devlink
