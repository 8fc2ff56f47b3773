/* The exported interface of libdevlink.so: 38 functions that create a
 * library instance, find devices, bind the instance to one device and read
 * its options and status. Every function returns a code instead of throwing:
 * 0 for success or a negative library code (-2 bad argument, also for a
 * handle NQEInit did not give or NQEUnInit ended; -3 out of memory, -5 not
 * supported, -7 no data, also for an option the last refresh did not
 * read; -8 not bound, -11 index out of range, -201 to -299 exchange
 * failures). Calls on one handle must not
 * overlap; different handles may be used on different threads. Readable by
 * C and C++ callers. */
#pragma once

#include "devlink/api/nqe_records.h"
#include "devlink/snmp/base/nqe_usm_info.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NQE_API __attribute__((visibility("default")))

/* The opaque handle of one library instance. */
typedef void* NQEHANDLE;

/* Public protocol codes. */
#define NQE_PROTOCOL_UDP_IPV4 1
#define NQE_PROTOCOL_IPX 2
#define NQE_PROTOCOL_UDP_IPV6 5

/* The longest option text NQEGetOptionValueString copies, its NUL included. */
#define NQE_OPTION_TEXT_SIZE 256
/* The size of each text field NQEGetDeviceNext fills. */
#define NQE_DEVICE_TEXT_SIZE 64

NQE_API int NQEInit(NQEHANDLE* handle);
NQE_API void NQEUnInit(NQEHANDLE handle);
/* "CmdSetCommunityGetOption", "CmdSetCommunityFind" or "CmdSetCommunityWrite";
 * a community takes effect at the next search or binding. */
NQE_API int NQECommandString(NQEHANDLE handle, const char* command, const char* value);
NQE_API int NQECommandInteger(NQEHANDLE handle, const char* command, int* value);

NQE_API int NQEFindDeviceSNMP(NQEHANDLE handle, const char* destination, int protocol, int timeout_ms, int retries,
                              int* count);
NQE_API int NQEFindDeviceSNMPEx(NQEHANDLE handle, const char* destination, int protocol, int version,
                                const NQEUsmInfo* usm, int timeout_ms, int retries, int* count);
NQE_API int NQEFindAddFilter(NQEHANDLE handle, const char* filter);
NQE_API void NQEFindClearFilter(NQEHANDLE handle);
NQE_API void NQEFindResetPosition(NQEHANDLE handle);
/* 1 and the next result (texts of NQE_DEVICE_TEXT_SIZE bytes), 0 at the end. */
NQE_API short NQEGetDeviceNext(NQEHANDLE handle, char* address, char* model_name, unsigned char* flag,
                               char* sys_object_id);

NQE_API int NQEInitDevice(NQEHANDLE handle, const char* address, int protocol, int timeout_ms, int retries);
NQE_API int NQEInitDeviceEx(NQEHANDLE handle, const char* address, int protocol, int version, const NQEUsmInfo* usm,
                            int timeout_ms, int retries);
NQE_API int NQERefreshOptions(NQEHANDLE handle);
NQE_API short NQEIsSupportedOID(NQEHANDLE handle, const char* oid);
NQE_API int NQEGetOptionValueBoolean(NQEHANDLE handle, const char* key, unsigned short index, short* value);
NQE_API int NQEGetOptionValueInteger(NQEHANDLE handle, const char* key, unsigned short index, int* value);
NQE_API int NQEGetOptionValueUInteger(NQEHANDLE handle, const char* key, unsigned short index, unsigned int* value);
/* buffer holds at least NQE_OPTION_TEXT_SIZE bytes. */
NQE_API int NQEGetOptionValueString(NQEHANDLE handle, const char* key, unsigned short index, char* buffer);
NQE_API short NQETransportAvailable(int protocol);

NQE_API int NQEGetNumberOfStorageInfo(NQEHANDLE handle, int* count);
NQE_API int NQEGetStorageInfo(NQEHANDLE handle, int index, NQEStorageInfo* record);
NQE_API int NQEGetNumberOfDeviceInfo(NQEHANDLE handle, int* count);
NQE_API int NQEGetDeviceInfo(NQEHANDLE handle, int index, NQEDeviceInfo* record);
NQE_API int NQEGetNumberOfInputTrayInfo(NQEHANDLE handle, int* count);
NQE_API int NQEGetInputTrayInfo(NQEHANDLE handle, int index, NQEInputTrayInfo* record);
NQE_API int NQEGetNumberOfInputTrayInfoEx(NQEHANDLE handle, int* count);
NQE_API int NQEGetInputTrayInfoEx(NQEHANDLE handle, int index, NQEInputTrayInfoEx* record);
NQE_API int NQEGetNumberOfOutputTrayInfo(NQEHANDLE handle, int* count);
NQE_API int NQEGetOutputTrayInfo(NQEHANDLE handle, int index, NQEOutputTrayInfo* record);
NQE_API int NQEGetNumberOfTonerInfo(NQEHANDLE handle, int* count);
NQE_API int NQEGetTonerInfo(NQEHANDLE handle, int index, NQETonerInfo* record);
NQE_API int NQEGetNumberOfAlertInfo(NQEHANDLE handle, int* count);
NQE_API int NQEGetAlertInfo(NQEHANDLE handle, int index, NQEAlertInfo* record);
/* kind 0 every job, 1 and 2 the two kinds of job. */
NQE_API int NQEGetNumberOfJobInfo(NQEHANDLE handle, unsigned int kind, int* count);
NQE_API int NQEGetJobInfo(NQEHANDLE handle, int index, NQEJobInfo* record);
NQE_API int NQEGetPrinterInfo(NQEHANDLE handle, NQEPrinterInfo* info);
/* source 0 the Printer MIB, 1 the maker's MIB. */
NQE_API int NQEGetCharSet(NQEHANDLE handle, unsigned int source, int* charset);
NQE_API int NQECancelJob(NQEHANDLE handle, const char* job_id);

#ifdef __cplusplus
}
#endif
