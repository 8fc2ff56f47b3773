// SNMP targets: where a request goes and how. IPmsSnmpTarget is shared by the
// community target (SNMPv1 and SNMPv2c) and the SNMPv3 target, each of which
// adds an interface of its own for its credentials.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "devlink/snmp/base/pms_byte_string.h"
#include "devlink/snmp/message/pms_text.h"
#include "devlink/snmp/transport/pmc_network_address.h"

namespace devlink {

// Holds what sending a request needs: version, timeout, retries, message size, port and address in
// CPmsSnmpTargetBase, and the credentials in the two classes derived from it. Code that has just
// an IPmsSnmpTarget gets to the credentials through accept, which takes a visitor, or through
// query_interface, which hands out a typed view. Targets are heap objects ended with release(),
// and the address and texts returned by the getters stay owned by the target.
class IPmsCommunityTarget;
class IPmsV3Target;

// SNMP version codes of a target.
inline constexpr int kSnmpVersion1 = 0;
inline constexpr int kSnmpVersion2c = 1;
// Not the number in a message header: an SNMPv3 message carries version 3 there, while SNMPv1 and
// SNMPv2c carry 0 and 1, the same as their codes here.
inline constexpr int kSnmpVersion3 = 2;

// Security kinds (get_security_kind).
inline constexpr int kSecurityCommunity = 0;
// The security kind does not settle the version: SNMPv1 and SNMPv2c share kSecurityCommunity, so
// get_version() is still needed to tell them apart.
inline constexpr int kSecurityUsm = 1;

// Query kinds of IPmsSnmpTarget::query_interface.
enum PmsTargetView : int {
  // A view travels as void*, so it must be read back as exactly the pointer type named beside its
  // kind. With virtual bases one object can have a different address for each interface, and a
  // cast to another type would use the wrong one.
  kTargetViewTarget = 0,     // IPmsSnmpTarget*
  kTargetViewBase = 1,       // CPmsSnmpTargetBase*
  kTargetViewCommunity = 2,  // IPmsCommunityTarget* (also 3)
  kTargetViewV3 = 4,         // IPmsV3Target* (also 5)
};

// Gives code a callback per credential interface, so it can act on a target without casting it.
// The protected destructor keeps a visitor from being deleted through this interface; whoever made
// it ends it.
class IPmsTargetVisitor {
 public:
  virtual int visit_community_target(IPmsCommunityTarget* target) = 0;
  virtual int visit_v3_target(IPmsV3Target* target) = 0;

 protected:
  ~IPmsTargetVisitor() = default;
};

// The destructor is protected and not virtual, so `delete` on an interface pointer does not
// compile and release() is the way to end a target.
class IPmsSnmpTarget {
 public:
  virtual int accept(IPmsTargetVisitor* visitor) = 0;
  virtual void release() = 0;
  virtual void reset() = 0;
  virtual IPmsSnmpTarget* clone(int* status = nullptr) const = 0;
  virtual int copy_from(const IPmsSnmpTarget* other) = 0;
  virtual bool equals(const IPmsSnmpTarget* other) const = 0;
  virtual int get_security_kind() const = 0;
  // Stores the view of the kind, nullptr when this class has none.
  virtual int query_interface(int kind, void** view) const = 0;
  virtual int set_version(int version) = 0;
  virtual int set_timeout(int milliseconds) = 0;
  virtual int set_retries(int retries) = 0;
  virtual int set_max_message_size(size_t bytes) = 0;
  virtual int set_port(uint16_t port) = 0;
  virtual int get_version() const = 0;
  virtual int get_timeout() const = 0;
  virtual int get_retries() const = 0;
  virtual size_t get_max_message_size() const = 0;
  virtual uint16_t get_port() const = 0;
  // Keeps a copy of the address (none: no address).
  virtual int set_address(const IPmcNetworkAddress* address) = 0;
  // The target's own address, still owned by the target.
  virtual IPmcNetworkAddress* get_address() const = 0;

 protected:
  ~IPmsSnmpTarget() = default;
};

// Virtual inheritance leaves a concrete target with a single IPmsSnmpTarget. The setters and
// getters of CPmsSnmpTargetBase then also implement the ones this interface inherits; a plain base
// would leave a second, unimplemented set.
class IPmsCommunityTarget : public virtual IPmsSnmpTarget {
 public:
  // Copies the text; none leaves no community.
  virtual int set_community(const char* community) = 0;
  // nullptr when there is none.
  virtual const char* get_community() const = 0;

 protected:
  ~IPmsCommunityTarget() = default;
};

class IPmsV3Target : public virtual IPmsSnmpTarget {
 public:
  // The longest user name the SNMPv3 user-based security model allows, in octets and without a
  // terminating NUL.
  static constexpr size_t kMaxUserName = 32;

  virtual const char* get_user_name() const = 0;
  virtual int get_security_level() const = 0;
  virtual int get_auth_protocol() const = 0;
  virtual int get_priv_protocol() const = 0;
  virtual const char* get_auth_pass_phrase() const = 0;
  virtual const char* get_priv_pass_phrase() const = 0;
  virtual const char* get_context_name() const = 0;
  virtual const CPmsByteString* get_engine_id() const = 0;
  virtual int set_user_name(const char* name) = 0;
  virtual int set_security_level(int level) = 0;
  virtual int set_auth_protocol(int protocol) = 0;
  virtual int set_priv_protocol(int protocol) = 0;
  virtual int set_auth_pass_phrase(const char* phrase) = 0;
  virtual int set_priv_pass_phrase(const char* phrase) = 0;
  virtual int set_context_name(const char* name) = 0;
  virtual int set_engine_id(const void* bytes, size_t count) = 0;

 protected:
  ~IPmsV3Target() = default;
};

// Leaves accept, reset, clone, copy_from, equals and get_security_kind abstract, since their
// outcome depends on the credentials, which a derived class holds.
class CPmsSnmpTargetBase : public virtual IPmsSnmpTarget {
 public:
  virtual ~CPmsSnmpTargetBase() = default;

  // The virtual destructor makes this run the derived destructor first, which for CPmsV3Target
  // wipes the pass phrases. The target must come from new, and no pointer or view of it may be
  // used afterwards.
  void release() override { delete this; }
  int query_interface(int kind, void** view) const override;
  int set_version(int version) override;
  int set_timeout(int milliseconds) override;
  int set_retries(int retries) override;
  int set_max_message_size(size_t bytes) override;
  int set_port(uint16_t port) override;
  int get_version() const override { return version_; }
  int get_timeout() const override { return timeout_; }
  int get_retries() const override { return retries_; }
  size_t get_max_message_size() const override { return max_message_size_; }
  uint16_t get_port() const override { return port_; }
  int set_address(const IPmcNetworkAddress* address) override;
  // Null while no address is set. The pointer must not be kept across set_address or release().
  IPmcNetworkAddress* get_address() const override { return address_.get(); }

 protected:
  // Address first (its failure stops the copy), then the plain fields.
  int copy_common_from(const IPmsSnmpTarget* other);

 private:
  // Matches none of the version codes, so a target whose version was not set can be told from an
  // SNMPv1 one, whose code is 0.
  int version_ = -1;
  int timeout_ = -1;
  int retries_ = 0;
  size_t max_message_size_ = 0;
  PmcAddressPtr address_;
  uint16_t port_ = 0;
};

class CPmsCommunityTarget : public CPmsSnmpTargetBase, public IPmsCommunityTarget {
 public:
  int accept(IPmsTargetVisitor* visitor) override;
  // Drops the community alone; version, timeout, retries, port and address keep their values. A
  // pointer obtained from get_community() dangles after this.
  void reset() override { community_.reset(); }
  IPmsSnmpTarget* clone(int* status = nullptr) const override;
  int copy_from(const IPmsSnmpTarget* other) override;
  bool equals(const IPmsSnmpTarget* other) const override;
  int get_security_kind() const override { return kSecurityCommunity; }
  int query_interface(int kind, void** view) const override;
  int set_community(const char* community) override;
  const char* get_community() const override { return community_ ? community_->c_str() : nullptr; }

 private:
  // Optional, so that no community and an empty one stay distinct: get_community() gives nullptr
  // for the first and "" for the second.
  std::optional<std::string> community_;
};

class CPmsV3Target : public CPmsSnmpTargetBase, public IPmsV3Target {
 public:
  int accept(IPmsTargetVisitor* visitor) override;
  void reset() override {}
  IPmsSnmpTarget* clone(int* status = nullptr) const override;
  int copy_from(const IPmsSnmpTarget* other) override;
  bool equals(const IPmsSnmpTarget* other) const override;
  int get_security_kind() const override { return kSecurityUsm; }
  int query_interface(int kind, void** view) const override;

  const char* get_user_name() const override { return user_name_.c_str(); }
  int get_security_level() const override { return security_level_; }
  int get_auth_protocol() const override { return auth_protocol_; }
  int get_priv_protocol() const override { return priv_protocol_; }
  // Points into the live text, so the next set_auth_pass_phrase zeroes the bytes the caller is
  // looking at.
  const char* get_auth_pass_phrase() const override { return auth_pass_phrase_.c_str(); }
  const char* get_priv_pass_phrase() const override { return priv_pass_phrase_.c_str(); }
  const char* get_context_name() const override { return context_name_.c_str(); }
  // Never null; an engine ID that was not set shows as the member in its initial state.
  const CPmsByteString* get_engine_id() const override { return &engine_id_; }
  int set_user_name(const char* name) override;
  int set_security_level(int level) override;
  int set_auth_protocol(int protocol) override;
  int set_priv_protocol(int protocol) override;
  ~CPmsV3Target() override {
    // Has to happen in the destructor body: the CPmsText members are destroyed after it, and they
    // free their blocks without clearing them.
    auth_pass_phrase_.wipe();
    priv_pass_phrase_.wipe();
  }
  // The pass phrase replaced is wiped first.
  int set_auth_pass_phrase(const char* phrase) override {
    // assign alone would leave a tail behind: putting 8 characters over 12 ends with the NUL at
    // index 8, and old characters 9 to 11 stay in memory. Because the wipe comes first, phrase
    // must not be the pointer get_auth_pass_phrase() returned.
    auth_pass_phrase_.wipe();
    return auth_pass_phrase_.assign(phrase);
  }
  int set_priv_pass_phrase(const char* phrase) override {
    priv_pass_phrase_.wipe();
    return priv_pass_phrase_.assign(phrase);
  }
  // A null name gives an empty context name, the default context of SNMPv3.
  int set_context_name(const char* name) override { return context_name_.assign(name); }
  int set_engine_id(const void* bytes, size_t count) override;

 private:
  CPmsText user_name_;
  int security_level_ = 0;
  int auth_protocol_ = 0;
  int priv_protocol_ = 0;
  CPmsText auth_pass_phrase_;
  CPmsText priv_pass_phrase_;
  CPmsText context_name_;
  CPmsByteString engine_id_;
};

CPmsCommunityTarget* create_community_target(int* status = nullptr);
CPmsV3Target* create_v3_target(int* status = nullptr);
// Kind kSecurityCommunity only; the codec makes the targets of answers by it.
IPmsSnmpTarget* create_target_by_kind(int kind, int* status = nullptr);

}  // namespace devlink
