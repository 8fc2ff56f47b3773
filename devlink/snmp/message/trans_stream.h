// TransStream: the factory of the library's SNMPv1/SNMPv2c BER codec,
// registered (and so selected) in the component registry when the library
// loads.
#pragma once

#include "devlink/snmp/message/pms_codec.h"

namespace devlink {

class TransStream final : public IPmsCodecFactory {
 public:
  static constexpr char kName[] = "TransStream";

  const char* name() const override { return kName; }
  IPmsStreamEncoder* create_encoder(int* status = nullptr) override;
  IPmsStreamDecoder* create_decoder(int* status = nullptr) override;
};

}  // namespace devlink
