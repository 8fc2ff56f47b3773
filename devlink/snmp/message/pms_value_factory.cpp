// Factories of the SNMP values.
#include "devlink/snmp/message/pms_value_factory.h"

#include <new>

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/message/pms_counter64.h"
#include "devlink/snmp/message/pms_exception.h"
#include "devlink/snmp/message/pms_gauge32.h"
#include "devlink/snmp/message/pms_integer.h"
#include "devlink/snmp/message/pms_ip_address.h"
#include "devlink/snmp/message/pms_ipv6_address.h"
#include "devlink/snmp/message/pms_ipx_address.h"
#include "devlink/snmp/message/pms_null.h"
#include "devlink/snmp/message/pms_octet_string.h"

namespace devlink {

namespace {

// Creates SNMP values by kind and, on request, fills them from a number or text.
// create_value_by_asn_type finds the kind in a table of maker functions, constructs the object and
// runs its init; the number and text factories start from it, while create_oid constructs its
// class directly. Each public factory returns nullptr on failure with the reason in status, and
// otherwise an object the caller must release().
template <class T>
CPmsValueBase* make(int) {
  return new (std::nothrow) T;
}

// One class serves three kinds, so the kind goes to the constructor; make takes its int just to
// fit the same function pointer.
CPmsValueBase* make_exception(int kind) { return new (std::nothrow) CPmsException(kind); }

struct KindMaker {
  int kind;
  CPmsValueBase* (*make)(int kind);
};

// A kind without a row is refused with kErrInvalidArg, which also makes CPmsValueBase::clone_value
// fail for it.
constexpr KindMaker kMakers[] = {
    {kPmsInteger, make<CPmsInteger>},
    {kPmsOctetString, make<CPmsOctetString>},
    {kPmsNull, make<CPmsNull>},
    {kPmsObjectId, make<CPmsOid>},
    {kPmsIpAddress, make<CPmsIpAddress>},
    {kPmsCounter32, make<CPmsCounter32>},
    {kPmsGauge32, make<CPmsGauge32>},
    {kPmsTimeTicks, make<CPmsTimeTicks>},
    {kPmsOpaque, make<CPmsOpaque>},
    {kPmsCounter64, make<CPmsCounter64>},
    {kPmsIpv6Address, make<CPmsIpv6Address>},
    {kPmsUdpAddress, make<CPmsUdpAddress>},
    {kPmsIpxAddress, make<CPmsIpxAddress>},
    {kPmsNoSuchObject, make_exception},
    {kPmsNoSuchInstance, make_exception},
    {kPmsEndOfMibView, make_exception},
};

}  // namespace

IPmsValue* create_value_by_asn_type(int kind, int* status) {
  const KindMaker* maker = nullptr;
  for (const KindMaker& entry : kMakers) {
    if (entry.kind != kind) continue;
    maker = &entry;
    break;
  }
  if (!maker) {
    put_status(status, kErrInvalidArg);
    return nullptr;
  }
  CPmsValueBase* value = maker->make(kind);
  if (!value) {
    put_status(status, kErrNoMemory);
    return nullptr;
  }
  // Any nonzero result counts as failure, and the half-prepared object is released here because no
  // caller will see it.
  if (int result = value->init()) {
    value->release();
    put_status(status, result);
    return nullptr;
  }
  put_status(status, kOk);
  return value;
}

IPmsValue* create_integer_value(int32_t number, int kind, int* status) {
  int result = kOk;
  PmsPtr<IPmsValue> value(create_value_by_asn_type(kind, &result));
  // A null value means creation failed, and result already holds the reason.
  if (value) result = value->set_int32(number);
  put_status(status, result);
  return result == kOk ? value.release() : nullptr;
}

IPmsValue* create_value_from_text(const char* text, int kind, int* status) {
  if (!text) {
    put_status(status, kErrInvalidArg);
    return nullptr;
  }
  int result = kOk;
  PmsPtr<IPmsValue> value(create_value_by_asn_type(kind, &result));
  if (value) result = value->set_text(text);
  // result is checked first: kOk implies that value is not null. Text that set_text accepts can
  // still leave an invalid value, which is refused here.
  if (result == kOk && !value->is_valid()) result = kErrInvalidArg;
  put_status(status, result);
  return result == kOk ? value.release() : nullptr;
}

IPmsOid* create_oid(int* status) {
  CPmsOid* oid = new (std::nothrow) CPmsOid;
  put_status(status, oid ? kOk : kErrNoMemory);
  return oid;
}

IPmsOid* create_oid_from_text(const char* text, int* status) {
  int result = kOk;
  PmsPtr<IPmsOid> oid(create_oid(&result));
  if (oid && text) result = oid->set_text(text);
  // With a null text set_text is skipped, so this judges the OID as constructed.
  if (result == kOk && !oid->is_valid()) result = kErrInvalidArg;
  put_status(status, result);
  return result == kOk ? oid.release() : nullptr;
}

}  // namespace devlink
