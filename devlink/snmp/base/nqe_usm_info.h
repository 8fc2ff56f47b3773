// NQEUsmInfo: the SNMPv3 credential block callers hand to the library's
// exports. It is part of the exported interface, readable by C callers, and
// its byte layout is fixed.
#pragma once

// Texts are NUL-terminated unless they fill their field.
typedef struct NQEUsmInfo {
  char user_name[64];
  int security_level;  // 0 noAuthNoPriv, 1 authNoPriv, 2 authPriv
  int auth_protocol;   // 0 none, 1 HMAC-MD5, 2 HMAC-SHA1
  int priv_protocol;   // 0 none, 1 DES, 2 AES-128
  char auth_pass_phrase[64];
  char priv_pass_phrase[64];
  char context_name[512];
} NQEUsmInfo;

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(NQEUsmInfo) == 716);
static_assert(offsetof(NQEUsmInfo, security_level) == 64);
static_assert(offsetof(NQEUsmInfo, auth_protocol) == 68);
static_assert(offsetof(NQEUsmInfo, priv_protocol) == 72);
static_assert(offsetof(NQEUsmInfo, auth_pass_phrase) == 76);
static_assert(offsetof(NQEUsmInfo, priv_pass_phrase) == 140);
static_assert(offsetof(NQEUsmInfo, context_name) == 204);
#endif
