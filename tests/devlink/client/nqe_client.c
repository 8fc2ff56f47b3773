/* A caller of libdevlink.so written in C against the exported header alone:
 * init, find the device at an address, bind to it, read its options, status
 * and jobs, end. Arguments: address, then "v1" (version code 0), "v2c"
 * (version code 1), or "v3 USER AUTH_PASS PRIV_PASS" (authPriv with
 * HMAC-SHA1 and AES-128), optionally followed by "community C". Prints one
 * line per step and ends with status 0 when every step succeeded, else the
 * failing step's code as "FAIL step code". */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "devlink/api/nqe_api.h"

/* The instance, ended on every way out, as a caller must. */
static NQEHANDLE handle = NULL;

static int fail(const char* step, int code) {
  printf("FAIL %s %d\n", step, code);
  if (handle) NQEUnInit(handle);
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 3) return fail("arguments", -2);
  const char* address = argv[1];
  NQEUsmInfo usm;
  memset(&usm, 0, sizeof usm);
  int version = 0;
  int next = 3;
  if (strcmp(argv[2], "v2c") == 0) version = 1;
  if (strcmp(argv[2], "v3") == 0) {
    if (argc < 6) return fail("arguments", -2);
    version = 2;
    snprintf(usm.user_name, sizeof usm.user_name, "%s", argv[3]);
    usm.security_level = 2;
    usm.auth_protocol = 2;
    usm.priv_protocol = 2;
    snprintf(usm.auth_pass_phrase, sizeof usm.auth_pass_phrase, "%s", argv[4]);
    snprintf(usm.priv_pass_phrase, sizeof usm.priv_pass_phrase, "%s", argv[5]);
    next = 6;
  }
  int status = NQEInit(&handle);
  if (status != 0) return fail("NQEInit", status);
  if (next + 1 < argc && strcmp(argv[next], "community") == 0) {
    NQECommandString(handle, "CmdSetCommunityFind", argv[next + 1]);
    NQECommandString(handle, "CmdSetCommunityGetOption", argv[next + 1]);
  }

  int found = 0;
  status = NQEFindDeviceSNMPEx(handle, address, NQE_PROTOCOL_UDP_IPV4, version, &usm, 1000, 1, &found);
  if (status != 0) return fail("NQEFindDeviceSNMPEx", status);
  char device[NQE_DEVICE_TEXT_SIZE], model[NQE_DEVICE_TEXT_SIZE], object_id[NQE_DEVICE_TEXT_SIZE];
  unsigned char flag = 1;
  while (NQEGetDeviceNext(handle, device, model, &flag, object_id))
    printf("found %s %s %s\n", device, model, object_id);
  printf("found %d\n", found);

  status = NQEInitDeviceEx(handle, address, NQE_PROTOCOL_UDP_IPV4, version, &usm, 1000, 1);
  memset(&usm, 0, sizeof usm);
  if (status != 0) return fail("NQEInitDeviceEx", status);
  status = NQERefreshOptions(handle);
  if (status != 0) return fail("NQERefreshOptions", status);
  char text[NQE_OPTION_TEXT_SIZE];
  status = NQEGetOptionValueString(handle, "SysName", 0, text);
  printf("option SysName %d %s\n", status, status == 0 ? text : "");

  int count = 0;
  status = NQEGetNumberOfStorageInfo(handle, &count);
  if (status != 0) return fail("NQEGetNumberOfStorageInfo", status);
  printf("storage %d\n", count);
  if (count > 0) {
    NQEStorageInfo storage;
    status = NQEGetStorageInfo(handle, 0, &storage);
    if (status != 0) return fail("NQEGetStorageInfo", status);
    printf("storage 0 %s\n", storage.description);
  }
  NQEPrinterInfo printer;
  status = NQEGetPrinterInfo(handle, &printer);
  if (status != 0) return fail("NQEGetPrinterInfo", status);
  printf("printer status %d\n", (int)printer.status);
  status = NQEGetNumberOfJobInfo(handle, 0, &count);
  printf("jobs %d %d\n", status, count);
  NQEUnInit(handle);
  printf("done\n");
  return 0;
}
