// The SNMPv3 credentials of one library instance.
#include "devlink/snmp/session/nqe_plugin_usm.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "devlink/snmp/base/status_codes.h"

namespace devlink {
namespace {

// Clears a field so that no byte of an earlier value survives; the
// compiler may not drop it as a dead store before the object is freed.
void wipe(void* data, size_t size) { explicit_bzero(data, size); }

// Replaces field with at most capacity - 1 characters of text, which need
// not be terminated within a field of the same size, padded with NULs.
void copy_text(char* field, size_t capacity, const char* text) {
  wipe(field, capacity);
  if (text) memcpy(field, text, strnlen(text, capacity - 1));
}

bool is_code(int value) { return value >= 0 && value <= 2; }

class NQEPluginUSM final : public INQEPluginUSM {
 public:
  NQEPluginUSM() { reset_defaults(); }
  NQEPluginUSM(const NQEPluginUSM&) = delete;
  NQEPluginUSM& operator=(const NQEPluginUSM&) = delete;
  ~NQEPluginUSM() override { wipe_secrets(); }

  void set_credentials(int version, const NQEUsmInfo* block) override;
  void release() override { delete this; }
  int get_version() const override { return version_; }
  const char* get_user_name() const override { return user_name_; }
  int get_security_level() const override { return security_level_; }
  int get_auth_protocol() const override { return auth_protocol_; }
  int get_priv_protocol() const override { return priv_protocol_; }
  const char* get_auth_pass_phrase() const override { return auth_pass_phrase_; }
  const char* get_priv_pass_phrase() const override { return priv_pass_phrase_; }
  const char* get_context_name() const override { return context_name_; }

 private:
  void reset_defaults();
  void wipe_secrets();

  int version_ = kSnmpVersionCodeUnset;
  char user_name_[64] = {};
  int security_level_ = 2;
  int auth_protocol_ = 1;
  int priv_protocol_ = 1;
  char auth_pass_phrase_[64] = {};
  char priv_pass_phrase_[64] = {};
  char context_name_[512] = {};
};

void NQEPluginUSM::wipe_secrets() {
  wipe(user_name_, sizeof user_name_);
  wipe(auth_pass_phrase_, sizeof auth_pass_phrase_);
  wipe(priv_pass_phrase_, sizeof priv_pass_phrase_);
  wipe(context_name_, sizeof context_name_);
}

void NQEPluginUSM::reset_defaults() {
  version_ = kSnmpVersionCodeUnset;
  security_level_ = 2;
  auth_protocol_ = 1;
  priv_protocol_ = 1;
  wipe(context_name_, sizeof context_name_);
  copy_text(user_name_, sizeof user_name_, std::getenv(kUsmDefaultUserVariable));
  copy_text(auth_pass_phrase_, sizeof auth_pass_phrase_, std::getenv(kUsmDefaultAuthPassVariable));
  copy_text(priv_pass_phrase_, sizeof priv_pass_phrase_, std::getenv(kUsmDefaultPrivPassVariable));
}

void NQEPluginUSM::set_credentials(int version, const NQEUsmInfo* block) {
  reset_defaults();
  if (is_code(version)) version_ = version;
  if (!block) {
    security_level_ = auth_protocol_ = priv_protocol_ = 0;
    return;
  }
  // Each field of the object has the size of the block's field it takes.
  struct TextField {
    char* field;
    size_t capacity;
    const char* text;
  };
  const TextField texts[] = {
      {user_name_, sizeof user_name_, block->user_name},
      {auth_pass_phrase_, sizeof auth_pass_phrase_, block->auth_pass_phrase},
      {priv_pass_phrase_, sizeof priv_pass_phrase_, block->priv_pass_phrase},
      {context_name_, sizeof context_name_, block->context_name},
  };
  for (const TextField& text : texts) {
    if (text.text[0] != '\0') copy_text(text.field, text.capacity, text.text);
  }
  if (is_code(block->security_level)) security_level_ = block->security_level;
  if (is_code(block->auth_protocol)) auth_protocol_ = block->auth_protocol;
  if (is_code(block->priv_protocol)) priv_protocol_ = block->priv_protocol;
}

}  // namespace

INQEPluginUSM* create_plugin_usm(int* status) {
  INQEPluginUSM* usm = new (std::nothrow) NQEPluginUSM;
  if (status) *status = usm ? kOk : kErrNoMemory;
  return usm;
}

}  // namespace devlink
