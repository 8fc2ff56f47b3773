/* A C caller of libdevlink.so that calls every export taking a handle with
 * a handle the library never gave out and with one already given to
 * NQEUnInit. Prints each export that did not answer a bad argument (-2;
 * 0 from NQEGetDeviceNext, no effect from the exports without result) as
 * "WRONG export handle answer" and ends with the number of such answers. */
#include <stdio.h>
#include <string.h>

#include "devlink/api/nqe_api.h"

/* Counts mismatches over both passes and the live check, and decides the exit status. */
static int wrong = 0;

/* Stays silent on the answer asked for and otherwise prints and counts, without stopping, so one
   run lists every export that misbehaves. */
static void expect(const char* name, const char* kind, int answer, int bad) {
  if (answer == bad) return;
  printf("WRONG %s %s %d\n", name, kind, answer);
  ++wrong;
}

/* The other arguments are kept acceptable on purpose: a null pointer, a time-out of 0 or an
   unknown protocol code also yields -2, which would hide whether the handle was checked. Hence
   protocol 1, time-out 100, index 0 and real buffers throughout. */
static void call_every_export(NQEHANDLE handle, const char* kind) {
  NQEUsmInfo usm;
  /* The Ex calls are given a block with defined bytes, all zero. */
  memset(&usm, 0, sizeof usm);
  int count = 0;
  int integer = 0;
  unsigned int unsigned_value = 0;
  short flag = 0;
  unsigned char byte = 0;
  char text[NQE_OPTION_TEXT_SIZE] = "";
  char model[NQE_DEVICE_TEXT_SIZE] = "";
  char object_id[NQE_DEVICE_TEXT_SIZE] = "";
  /* These records are left unset because nothing here reads them; they only provide non-null
     places to write to. */
  NQEStorageInfo storage;
  NQEDeviceInfo device;
  NQEInputTrayInfo tray;
  NQEInputTrayInfoEx tray_ex;
  NQEOutputTrayInfo output;
  NQETonerInfo toner;
  NQEAlertInfo alert;
  NQEJobInfo job;
  NQEPrinterInfo printer;
  expect("NQECommandString", kind, NQECommandString(handle, "CmdSetCommunityFind", "public"), -2);
  expect("NQECommandInteger", kind, NQECommandInteger(handle, "Command", &integer), -2);
  expect("NQEFindDeviceSNMP", kind, NQEFindDeviceSNMP(handle, "127.0.0.1", 1, 100, 0, &count), -2);
  expect("NQEFindDeviceSNMPEx", kind, NQEFindDeviceSNMPEx(handle, "127.0.0.1", 1, 1, &usm, 100, 0, &count), -2);
  expect("NQEFindAddFilter", kind, NQEFindAddFilter(handle, "filter"), -2);
  /* Neither call has a result to compare, so a crash is the only failure that would show here. */
  NQEFindClearFilter(handle);
  NQEFindResetPosition(handle);
  /* The expected answer is 0, not -2, because callers loop while the result is non-zero; a
     negative code would read as one more device. */
  expect("NQEGetDeviceNext", kind, NQEGetDeviceNext(handle, text, model, &byte, object_id), 0);
  expect("NQEInitDevice", kind, NQEInitDevice(handle, "127.0.0.1", 1, 100, 0), -2);
  expect("NQEInitDeviceEx", kind, NQEInitDeviceEx(handle, "127.0.0.1", 1, 1, &usm, 100, 0), -2);
  expect("NQERefreshOptions", kind, NQERefreshOptions(handle), -2);
  expect("NQEIsSupportedOID", kind, NQEIsSupportedOID(handle, "1.3.6.1"), -2);
  expect("NQEGetOptionValueBoolean", kind, NQEGetOptionValueBoolean(handle, "HardDisk", 0, &flag), -2);
  expect("NQEGetOptionValueInteger", kind, NQEGetOptionValueInteger(handle, "NumberOfInputTray", 0, &integer), -2);
  expect("NQEGetOptionValueUInteger", kind, NQEGetOptionValueUInteger(handle, "Key", 0, &unsigned_value), -2);
  expect("NQEGetOptionValueString", kind, NQEGetOptionValueString(handle, "SysName", 0, text), -2);
  expect("NQEGetNumberOfStorageInfo", kind, NQEGetNumberOfStorageInfo(handle, &count), -2);
  expect("NQEGetStorageInfo", kind, NQEGetStorageInfo(handle, 0, &storage), -2);
  expect("NQEGetNumberOfDeviceInfo", kind, NQEGetNumberOfDeviceInfo(handle, &count), -2);
  expect("NQEGetDeviceInfo", kind, NQEGetDeviceInfo(handle, 0, &device), -2);
  expect("NQEGetNumberOfInputTrayInfo", kind, NQEGetNumberOfInputTrayInfo(handle, &count), -2);
  expect("NQEGetInputTrayInfo", kind, NQEGetInputTrayInfo(handle, 0, &tray), -2);
  expect("NQEGetNumberOfInputTrayInfoEx", kind, NQEGetNumberOfInputTrayInfoEx(handle, &count), -2);
  expect("NQEGetInputTrayInfoEx", kind, NQEGetInputTrayInfoEx(handle, 0, &tray_ex), -2);
  expect("NQEGetNumberOfOutputTrayInfo", kind, NQEGetNumberOfOutputTrayInfo(handle, &count), -2);
  expect("NQEGetOutputTrayInfo", kind, NQEGetOutputTrayInfo(handle, 0, &output), -2);
  expect("NQEGetNumberOfTonerInfo", kind, NQEGetNumberOfTonerInfo(handle, &count), -2);
  expect("NQEGetTonerInfo", kind, NQEGetTonerInfo(handle, 0, &toner), -2);
  expect("NQEGetNumberOfAlertInfo", kind, NQEGetNumberOfAlertInfo(handle, &count), -2);
  expect("NQEGetAlertInfo", kind, NQEGetAlertInfo(handle, 0, &alert), -2);
  expect("NQEGetNumberOfJobInfo", kind, NQEGetNumberOfJobInfo(handle, 0, &count), -2);
  expect("NQEGetJobInfo", kind, NQEGetJobInfo(handle, 0, &job), -2);
  expect("NQEGetPrinterInfo", kind, NQEGetPrinterInfo(handle, &printer), -2);
  expect("NQEGetCharSet", kind, NQEGetCharSet(handle, 0, &integer), -2);
  expect("NQECancelJob", kind, NQECancelJob(handle, "12345678"), -2);
  /* Ending a handle that is not live does nothing. */
  NQEUnInit(handle);
}

int main(void) {
  /* The value is not null, so a check for null alone would let it through to be used as an
     instance. */
  call_every_export((NQEHANDLE)0x10, "unknown");
  NQEHANDLE closed = NULL;
  if (NQEInit(&closed) != 0) {
    printf("FAIL NQEInit\n");
    return 1;
  }
  /* The handle is passed by value, so closed still holds the old value afterwards and can be
     presented again, including to NQEUnInit a second time. */
  NQEUnInit(closed);
  /* This pass comes before the next NQEInit, since a value handed out again would make closed name
     a live instance. */
  call_every_export(closed, "closed");
  /* A live handle still works beside them. */
  NQEHANDLE live = NULL;
  if (NQEInit(&live) != 0) {
    printf("FAIL NQEInit\n");
    return 1;
  }
  /* The answer -5 is for an unknown command name. Getting it instead of -2 shows that the live
     handle was accepted and the call went on to look at the command. */
  expect("NQECommandInteger", "live", NQECommandInteger(live, "Command", &wrong), -5);
  NQEUnInit(live);
  printf("%d wrong answers\n", wrong);
  /* The count is reduced to 0 or 1 because an exit status keeps only eight bits: 256 would read as
     success. */
  return wrong == 0 ? 0 : 1;
}
