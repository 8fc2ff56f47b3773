// CNQEKisyuQRNWTOption: the option reader of the supported model. Init
// binds only to a device whose sysObjectID lies under the model's prefix,
// read once from the device, and is_supported_OID answers from that
// identifier. Exported with its byte layout, 17,312 bytes.
#pragma once

#include "devlink/api/nqe_dev_comm_option.h"

namespace devlink {

// The supported model's sysObjectID; a device's identifier must equal it or
// continue it with ".".
inline constexpr char kSupportedModelObjectId[] = "1.3.6.1.4.1.297.1.11.93.1.38.22.3";

class CNQEKisyuQRNWTOption : public CNQEDevCommOption {
 public:
  CNQEKisyuQRNWTOption() = default;
  CNQEKisyuQRNWTOption(const CNQEKisyuQRNWTOption& other) = default;
  CNQEKisyuQRNWTOption& operator=(const CNQEKisyuQRNWTOption& other) = default;
  ~CNQEKisyuQRNWTOption() override = default;

  // The base binding, then one GET of sysObjectID.0; -2 for an address
  // that is not numeric in the protocol's family or a device of another
  // model. Blocks on the device's answer.
  int32_t Init(IPmcNetworkAddress::EProtocol protocol, const char* address, INQEPluginUSM* usm, uint32_t timeout_ms,
               uint32_t retries, uint32_t max_message_size) override;
  // True for null, or when the device's identifier starts with the text.
  bool is_supported_OID(const char* oid) const override;
  int32_t get_option(const char* key, const char** value, int index) const override;
  int32_t get_option(const char* key, int32_t* value, int index) const override;
  int32_t get_option(const char* key, bool* value, int index) const override;
  using CNQEDevCommOption::get_option;

 private:
  int32_t is_supported_device();

  char sys_object_id_[256] = {};
};
static_assert(sizeof(CNQEKisyuQRNWTOption) == 17312);

}  // namespace devlink
