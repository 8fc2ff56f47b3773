// SNMP targets.
#include "devlink/snmp/message/pms_snmp_target.h"

#include <cstring>
#include <new>

#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

namespace {

// Implements the community and v3 targets over a shared base that keeps version, timeout, retries,
// message size, port and address. A target is met as IPmsSnmpTarget, and query_interface gives the
// view of its own kind; copy_from and equals ask for that view through view_of to learn whether
// the other target matches. Cloning makes an object with new_target and fills it with copy_from,
// which copies the shared settings first and then those of its class. accept sends the target to
// the visitor method for its class.
template <class T>
T* new_target(int* status) {
  T* target = new (std::nothrow) T;
  put_status(status, target ? kOk : kErrNoMemory);
  return target;
}

// A new target of the class of source holding a copy of it.
template <class T>
IPmsSnmpTarget* clone_target(const T* source, int* status) {
  int result = kOk;
  PmsPtr<T> copy(new_target<T>(&result));
  if (copy) result = copy->copy_from(source);
  put_status(status, result);
  // release hands the copy to the caller; on failure copy still owns the half-filled target and
  // drops it.
  return result == kOk ? copy.release() : nullptr;
}

// Gives nullptr both for no target and for one without the view, so callers need a single test.
// The cast from void* is right only when View is the very type query_interface stored for kind;
// the compiler can't check that pairing.
template <class View>
View* view_of(const IPmsSnmpTarget* target, int kind) {
  void* view = nullptr;
  if (!target || target->query_interface(kind, &view) != kOk) return nullptr;
  return static_cast<View*>(view);
}

}  // namespace

int CPmsSnmpTargetBase::query_interface(int kind, void** view) const {
  if (!view) return kErrInvalidArg;
  // The method is const but the views are not, so the holder of a view can change the target
  // through it.
  auto* self = const_cast<CPmsSnmpTargetBase*>(this);
  // The cast to IPmsSnmpTarget has to come before the store: void* keeps no type, and a base may
  // lie at another address than the whole object. An unknown kind stores nullptr, so no stale
  // pointer is left in the caller's variable.
  if (kind == kTargetViewTarget) {
    *view = static_cast<IPmsSnmpTarget*>(self);
  } else if (kind == kTargetViewBase) {
    *view = self;
  } else {
    *view = nullptr;
    return kErrUnknownInterface;
  }
  return kOk;
}

int CPmsSnmpTargetBase::set_version(int version) {
  // Stored as given with no range test, as are the timeout, retries, message size and port below.
  version_ = version;
  return kOk;
}

int CPmsSnmpTargetBase::set_timeout(int milliseconds) {
  timeout_ = milliseconds;
  return kOk;
}

int CPmsSnmpTargetBase::set_retries(int retries) {
  retries_ = retries;
  return kOk;
}

int CPmsSnmpTargetBase::set_max_message_size(size_t bytes) {
  max_message_size_ = bytes;
  return kOk;
}

int CPmsSnmpTargetBase::set_port(uint16_t port) {
  port_ = port;
  return kOk;
}

// Keeps a clone, so the caller's address stays the caller's. The old address goes first: nullptr
// clears it, and a failed clone leaves the target with none.
int CPmsSnmpTargetBase::set_address(const IPmcNetworkAddress* address) {
  address_.reset();
  if (!address) return kOk;
  IPmcNetworkAddress* copy = nullptr;
  int status = address->clone(&copy);
  if (status == kOk) address_.reset(copy);
  return status;
}

int CPmsSnmpTargetBase::copy_common_from(const IPmsSnmpTarget* other) {
  // The only step here that can fail, so it comes before the numbers, which stay unchanged when it
  // does.
  if (int status = set_address(other->get_address())) return status;
  version_ = other->get_version();
  timeout_ = other->get_timeout();
  retries_ = other->get_retries();
  max_message_size_ = other->get_max_message_size();
  port_ = other->get_port();
  return kOk;
}

int CPmsCommunityTarget::accept(IPmsTargetVisitor* visitor) {
  return visitor ? visitor->visit_community_target(this) : kErrInvalidArg;
}

IPmsSnmpTarget* CPmsCommunityTarget::clone(int* status) const { return clone_target(this, status); }

int CPmsCommunityTarget::copy_from(const IPmsSnmpTarget* other) {
  if (!other) return kErrInvalidArg;
  // Needed before copy_common_from, where set_address drops this target's address before cloning
  // the other's; with one object that would be the address just dropped.
  if (other == static_cast<const IPmsSnmpTarget*>(this)) return kOk;
  if (int status = copy_common_from(other)) return status;
  const auto* community = view_of<IPmsCommunityTarget>(other, kTargetViewCommunity + 1);
  // Reached after the shared settings were copied, so a target of another kind is refused here
  // with those already taken over.
  if (!community) return kErrInvalidArg;
  return set_community(community->get_community());
}

// Only the community decides; targets with different addresses, ports or versions are equal when
// it matches.
bool CPmsCommunityTarget::equals(const IPmsSnmpTarget* other) const {
  const auto* community = view_of<IPmsCommunityTarget>(other, kTargetViewCommunity + 1);
  if (!community) return false;
  const char* theirs = community->get_community();
  const char* ours = get_community();
  // Two missing communities match, one missing does not, and strcmp is reached only with two
  // texts.
  if (!theirs || !ours) return !theirs && !ours;
  return std::strcmp(theirs, ours) == 0;
}

int CPmsCommunityTarget::query_interface(int kind, void** view) const {
  // A null view falls through to the base, which answers kErrInvalidArg.
  if (view && (kind == kTargetViewCommunity || kind == kTargetViewCommunity + 1)) {
    *view = static_cast<IPmsCommunityTarget*>(const_cast<CPmsCommunityTarget*>(this));
    return kOk;
  }
  return CPmsSnmpTargetBase::query_interface(kind, view);
}

int CPmsCommunityTarget::set_community(const char* community) {
  // The old community goes before the new one is made, so nullptr simply clears it and a failure
  // does not bring it back.
  community_.reset();
  if (!community) return kOk;
  return guard_alloc([&] {
    community_.emplace(community);
    return kOk;
  });
}

int CPmsV3Target::accept(IPmsTargetVisitor* visitor) {
  return visitor ? visitor->visit_v3_target(this) : kErrInvalidArg;
}

IPmsSnmpTarget* CPmsV3Target::clone(int* status) const { return clone_target(this, status); }

int CPmsV3Target::copy_from(const IPmsSnmpTarget* other) {
  if (!other) return kErrInvalidArg;
  if (other == static_cast<const IPmsSnmpTarget*>(this)) return kOk;
  if (int status = copy_common_from(other)) return status;
  const auto* v3 = view_of<IPmsV3Target>(other, kTargetViewV3 + 1);
  if (!v3) return kErrInvalidArg;
  const CPmsByteString* engine_id = v3->get_engine_id();
  // Each step runs only if those before it worked, so status holds the first failure. If
  // set_auth_pass_phrase fails, the user name, level and protocols are already the other's, while
  // the remaining fields keep their old values.
  int status = set_user_name(v3->get_user_name());
  if (status == kOk) status = set_security_level(v3->get_security_level());
  if (status == kOk) status = set_auth_protocol(v3->get_auth_protocol());
  if (status == kOk) status = set_priv_protocol(v3->get_priv_protocol());
  if (status == kOk) status = set_auth_pass_phrase(v3->get_auth_pass_phrase());
  if (status == kOk) status = set_priv_pass_phrase(v3->get_priv_pass_phrase());
  if (status == kOk) status = set_context_name(v3->get_context_name());
  if (status == kOk) status = set_engine_id(engine_id->data(), engine_id->length());
  return status;
}

bool CPmsV3Target::equals(const IPmsSnmpTarget* other) const {
  const auto* v3 = view_of<IPmsV3Target>(other, kTargetViewV3 + 1);
  if (!v3) return false;
  // strcmp takes no nullptr, so the getters compared here must give a text even for a field that
  // was not set.
  auto same = [](const char* a, const char* b) { return std::strcmp(a, b) == 0; };
  // The engine id and the shared settings such as address and port take no part in the comparison.
  return same(get_user_name(), v3->get_user_name()) && get_security_level() == v3->get_security_level() &&
         get_auth_protocol() == v3->get_auth_protocol() && get_priv_protocol() == v3->get_priv_protocol() &&
         same(get_auth_pass_phrase(), v3->get_auth_pass_phrase()) &&
         same(get_priv_pass_phrase(), v3->get_priv_pass_phrase()) && same(get_context_name(), v3->get_context_name());
}

int CPmsV3Target::query_interface(int kind, void** view) const {
  if (view && (kind == kTargetViewV3 || kind == kTargetViewV3 + 1)) {
    *view = static_cast<IPmsV3Target*>(const_cast<CPmsV3Target*>(this));
    return kOk;
  }
  return CPmsSnmpTargetBase::query_interface(kind, view);
}

int CPmsV3Target::set_user_name(const char* name) {
  // Counts bytes without the ending zero: a name of exactly kMaxUserName passes, and a longer one
  // is refused before the old name is touched.
  if (name && std::strlen(name) > kMaxUserName) return kErrInvalidArg;
  return user_name_.assign(name);
}

int CPmsV3Target::set_security_level(int level) {
  security_level_ = level;
  return kOk;
}

int CPmsV3Target::set_auth_protocol(int protocol) {
  auth_protocol_ = protocol;
  return kOk;
}

int CPmsV3Target::set_priv_protocol(int protocol) {
  priv_protocol_ = protocol;
  return kOk;
}

int CPmsV3Target::set_engine_id(const void* bytes, size_t count) {
  // Pointer and count are made to agree: (nullptr, 5) and (p, 0) both reach assign as (nullptr,
  // 0).
  return engine_id_.assign(bytes && count ? bytes : nullptr, bytes ? count : 0);
}

CPmsCommunityTarget* create_community_target(int* status) { return new_target<CPmsCommunityTarget>(status); }

CPmsV3Target* create_v3_target(int* status) { return new_target<CPmsV3Target>(status); }

IPmsSnmpTarget* create_target_by_kind(int kind, int* status) {
  // Only the community kind is made here; v3 targets come from create_v3_target.
  if (kind != kSecurityCommunity) {
    put_status(status, kErrInvalidArg);
    return nullptr;
  }
  return create_community_target(status);
}

}  // namespace devlink
