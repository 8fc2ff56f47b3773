// The codec objects as the component registry runs them: a factory makes one
// encoder or decoder per run, the registry fills in its inputs, runs it once
// and releases it.
#pragma once

#include <cstdint>

#include "devlink/snmp/message/packet_buffer.h"
#include "devlink/snmp/message/pms_snmp_packet.h"

namespace devlink {

class IPmsStreamEncoder {
 public:
  virtual void release() = 0;
  virtual void set_packet_buffer(PacketBuffer* buffer) = 0;
  // Writes the packet's PDU and target as one message into the buffer.
  virtual int encode_message(IPmsSnmpPacket* packet) = 0;
  // Varbinds written completely, counted from the end of the list.
  virtual uint32_t varbinds_written() const = 0;

 protected:
  ~IPmsStreamEncoder() = default;
};

class IPmsStreamDecoder {
 public:
  virtual void release() = 0;
  virtual void set_packet_buffer(PacketBuffer* buffer) = 0;
  // The kind of target to create when the packet has none (-1: unknown).
  virtual void set_security_kind(int kind) = 0;
  // Reads no further than the request id and error status.
  virtual void set_header_only(bool header_only) = 0;
  // Reads the message from the buffer's cursor into the packet.
  virtual int decode_message(IPmsSnmpPacket* packet) = 0;

 protected:
  ~IPmsStreamDecoder() = default;
};

class IPmsCodecFactory {
 public:
  virtual const char* name() const = 0;
  virtual IPmsStreamEncoder* create_encoder(int* status = nullptr) = 0;
  virtual IPmsStreamDecoder* create_decoder(int* status = nullptr) = 0;

 protected:
  ~IPmsCodecFactory() = default;
};

}  // namespace devlink
