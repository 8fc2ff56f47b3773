// TransStream.
#include "devlink/snmp/message/trans_stream.h"

#include <new>

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/message/ber_decoder.h"
#include "devlink/snmp/message/ber_encoder.h"
#include "devlink/snmp/message/component_registry.h"

namespace devlink {

namespace {

// Makes BER encoders and decoders on request and enters itself in the component registry during
// static initialisation. The registry is given this object's address, so the object must precede
// the registration below. Each codec made belongs to the caller; a failed allocation gives nullptr
// and kErrNoMemory.
TransStream trans_stream;

// The codec is in place before any caller can run.
[[maybe_unused]] const int registered = get_component_registry().register_provider(&trans_stream);

}  // namespace

IPmsStreamEncoder* TransStream::create_encoder(int* status) {
  IPmsStreamEncoder* encoder = new (std::nothrow) BerEncoder;
  put_status(status, encoder ? kOk : kErrNoMemory);
  return encoder;
}

IPmsStreamDecoder* TransStream::create_decoder(int* status) {
  IPmsStreamDecoder* decoder = new (std::nothrow) BerDecoder;
  put_status(status, decoder ? kOk : kErrNoMemory);
  return decoder;
}

}  // namespace devlink
