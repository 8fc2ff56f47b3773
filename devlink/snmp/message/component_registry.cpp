// ComponentRegistry.
#include "devlink/snmp/message/component_registry.h"

#include <cstring>

#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

namespace {

// Takes the caller's parts back out of a temporary packet; parts the codec
// created in their place go with the packet.
void give_back(IPmsSnmpPacket* packet, IPmsPdu* pdu, IPmsSnmpTarget* target) {
  if (pdu) packet->take_pdu();
  if (target) packet->take_target();
}

}  // namespace

// The function-local static is built on the first call, so a factory can be registered during
// library load whatever the order of other static objects.
ComponentRegistry& get_component_registry() {
  static ComponentRegistry registry;
  return registry;
}

// Selects the factory only after the push succeeded, so a failed registration leaves the previous
// selection in force. The raw pointer is kept in both places, so the factory must outlive its use
// here.
int ComponentRegistry::register_provider(IPmsCodecFactory* factory) {
  int status = factories_.push_front(factory);
  if (status == kOk) selected_.store(factory);
  return status;
}

IPmsCodecFactory* ComponentRegistry::find(const char* name, int* status) {
  // A null name counts as success without a factory, which is how select() comes to store nullptr.
  // An unknown name yields kErrInvalidArg instead, and select() then leaves selected_ alone.
  if (!name) {
    put_status(status, kOk);
    return nullptr;
  }
  int result = kOk;
  PointerList::IteratorPtr iterator(factories_.create_iterator(&result));
  if (!iterator) {
    put_status(status, result);
    return nullptr;
  }
  IPmsCodecFactory* found = nullptr;
  for (; void* element = factories_.current(iterator.get()); factories_.advance(iterator.get())) {
    auto* factory = static_cast<IPmsCodecFactory*>(element);
    if (std::strcmp(factory->name(), name) == 0) {
      found = factory;
      break;
    }
  }
  put_status(status, found ? kOk : kErrInvalidArg);
  return found;
}

int ComponentRegistry::select(const char* name) {
  int status = kOk;
  IPmsCodecFactory* factory = find(name, &status);
  if (status == kOk) selected_.store(factory);
  return status;
}

const char* ComponentRegistry::selected_name() const {
  IPmsCodecFactory* factory = selected_.load();
  return factory ? factory->name() : nullptr;
}

int ComponentRegistry::encode_packet(IPmsSnmpPacket* packet, PacketBuffer* buffer, uint32_t* varbinds_written) {
  // Loaded once into a local, so the check and the call below use the same factory even if another
  // thread selects a different one meanwhile.
  IPmsCodecFactory* factory = selected_.load();
  if (!factory) return kErrNotBound;
  if (!packet || !buffer) return kErrInvalidArg;
  int status = kOk;
  PmsPtr<IPmsStreamEncoder> encoder(factory->create_encoder(&status));
  if (!encoder) return status;
  encoder->set_packet_buffer(buffer);
  status = encoder->encode_message(packet);
  // Reported on failure too, so a caller can see how many varbinds were completed before the
  // encoder stopped. Earlier returns leave the out-parameter untouched.
  if (varbinds_written) *varbinds_written = encoder->varbinds_written();
  return status;
}

int ComponentRegistry::encode(IPmsPdu* pdu, IPmsSnmpTarget* target, PacketBuffer* buffer, uint32_t* varbinds_written) {
  int status = kOk;
  PmsPtr<IPmsSnmpPacket> packet(create_packet(&status));
  if (!packet) return status;
  packet->set_pdu(pdu);
  packet->set_target(target);
  status = encode_packet(packet.get(), buffer, varbinds_written);
  // Has to run whatever the status and before the packet leaves scope; otherwise the caller's PDU
  // and target would be released along with it.
  give_back(packet.get(), pdu, target);
  return status;
}

int ComponentRegistry::decode_packet(PacketBuffer* buffer, IPmsSnmpPacket* packet, int header_kind) {
  IPmsCodecFactory* factory = selected_.load();
  if (!factory) return kErrNotBound;
  if (!buffer || !packet) return kErrInvalidArg;
  int status = kOk;
  PmsPtr<IPmsStreamDecoder> decoder(factory->create_decoder(&status));
  if (!decoder) return status;
  decoder->set_packet_buffer(buffer);
  decoder->set_security_kind(header_kind);
  return decoder->decode_message(packet);
}

int ComponentRegistry::decode(PacketBuffer* buffer, IPmsPdu* pdu, IPmsSnmpTarget* target, int header_kind) {
  int status = kOk;
  PmsPtr<IPmsSnmpPacket> packet(create_packet(&status));
  if (!packet) return status;
  packet->set_pdu(pdu);
  packet->set_target(target);
  status = decode_packet(buffer, packet.get(), header_kind);
  // The caller's objects come back out even after a failed decode, when they may already be partly
  // filled.
  give_back(packet.get(), pdu, target);
  return status;
}

int ComponentRegistry::decode_header(PacketBuffer* buffer, int32_t* error_status, int32_t* request_id,
                                     int header_kind) {
  IPmsCodecFactory* factory = selected_.load();
  if (!factory) return kErrNotBound;
  if (!buffer || !error_status || !request_id) return kErrInvalidArg;
  int status = kOk;
  // The packet starts without PDU or target, so whatever the decoder puts in it is temporary and
  // goes when this function returns.
  PmsPtr<IPmsSnmpPacket> packet(create_packet(&status));
  if (!packet) return status;
  PmsPtr<IPmsStreamDecoder> decoder(factory->create_decoder(&status));
  if (!decoder) return status;
  decoder->set_packet_buffer(buffer);
  decoder->set_security_kind(header_kind);
  decoder->set_header_only(true);
  // Returning here keeps both out-parameters unchanged on failure. The reads below rely on a
  // successful decode having left a PDU in the packet.
  if ((status = decoder->decode_message(packet.get())) != kOk) return status;
  *request_id = packet->get_pdu()->get_request_id();
  *error_status = packet->get_pdu()->get_error_status();
  return kOk;
}

}  // namespace devlink
