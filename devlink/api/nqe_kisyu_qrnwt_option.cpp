// CNQEKisyuQRNWTOption.
#include "devlink/api/nqe_kisyu_qrnwt_option.h"

#include <cstring>

#include "devlink/api/table_row.h"

namespace devlink {
namespace {

// The column without its instance; the true passed to add_oid_string asks for the instance to be
// added, which makes the request sysObjectID.0.
constexpr char kModelSysObjectIdOid[] = "1.3.6.1.2.1.1.2";
// The length without the terminator, 33 characters, so the comparison below covers the prefix
// alone and lets longer identifiers match.
constexpr size_t kPrefixLength = sizeof kSupportedModelObjectId - 1;

}  // namespace

// The base binding must come first, because the model check sends its request with the address,
// protocol and credentials stored there.
int32_t CNQEKisyuQRNWTOption::Init(IPmcNetworkAddress::EProtocol protocol, const char* address, INQEPluginUSM* usm,
                                   uint32_t timeout_ms, uint32_t retries, uint32_t max_message_size) {
  if (int32_t status = CNQEDevCommOption::Init(protocol, address, usm, timeout_ms, retries, max_message_size))
    return status;
  return is_supported_device();
}

int32_t CNQEKisyuQRNWTOption::is_supported_device() {
  int status = kOk;
  PmsPtr<GetDataRequest> request(pmc_create_get_data(&status));
  if (!request) return log_request_failure("pmc_create_get_data()", status);
  int kind = 0;
  if ((status = request->get_address_kind(address_, &kind))) return status;
  // Only a numeric address of the bound family: no name is resolved.
  if (kind != protocol_) return kErrInvalidArg;
  if ((status = prepare_request(request.get()))) return status;
  if ((status = request->add_oid_string(kModelSysObjectIdOid, true)))
    return log_request_failure("pGetData->add_oid_string()", status);
  char answer[256] = {};
  if ((status = request->get_string(answer, sizeof answer))) return status;
  if (strncmp(answer, kSupportedModelObjectId, kPrefixLength) != 0) return kErrInvalidArg;
  copy_bounded_text(sys_object_id_, sizeof sys_object_id_, answer);
  // The 33 matched characters are all non-zero, so this index is at most the terminator's. It
  // separates a continuation from a longer number: a prefix followed by ".7" passes, while one
  // ending in "22.31" is refused.
  const char next = answer[kPrefixLength];
  return next == '.' || next == '\0' ? kOk : kErrInvalidArg;
}

bool CNQEKisyuQRNWTOption::is_supported_OID(const char* oid) const {
  // The given text must be a prefix of the device's identifier, not the reverse. Before a
  // successful model read the stored identifier is empty, so a non-empty text answers false.
  return !oid || strncmp(sys_object_id_, oid, strlen(oid)) == 0;
}

int32_t CNQEKisyuQRNWTOption::get_option(const char* key, const char** value, int index) const {
  // Null pointers are refused before the base reader looks at the key.
  if (!key || !value) return kErrInvalidArg;
  return CNQEDevCommOption::get_option(key, value, index);
}

int32_t CNQEKisyuQRNWTOption::get_option(const char* key, int32_t* value, int index) const {
  if (!key || !value) return kErrInvalidArg;
  return CNQEDevCommOption::get_option(key, value, index);
}

int32_t CNQEKisyuQRNWTOption::get_option(const char* key, bool* value, int index) const {
  if (!key || !value) return kErrInvalidArg;
  return CNQEDevCommOption::get_option(key, value, index);
}

}  // namespace devlink
