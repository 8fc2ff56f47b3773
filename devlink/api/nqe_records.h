// The fixed-size records in which the status exports hand a device's table
// rows to the caller. They cross the library's exported interface, so their
// byte layout is fixed. Texts are NUL-terminated and zero-filled; a text
// the device did not give is empty.
#pragma once

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <stdint.h>
#endif

/* A table's integer field whose cell the device did not give: no column
 * of these tables takes this value, while -1 (a value of a kind without a
 * number) and the small negative codes are the device's own. */
#define NQE_NOT_GIVEN (-2147483647 - 1)

typedef struct NQEStorageInfo {
  int32_t type;  // the hrStorageType code, 0 when not known
  int32_t allocation_units;
  int32_t size;
  char description[256];
} NQEStorageInfo;

typedef struct NQEDeviceInfo {
  int32_t type;  // the hrDeviceType code, 0 when not known
  int32_t status;
  char description[256];
} NQEDeviceInfo;

typedef struct NQEInputTrayInfo {
  int32_t type;
  int32_t dim_unit;
  int32_t media_dim_feed_dir_declared;
  int32_t media_dim_x_feed_dir_declared;
  int32_t media_dim_feed_dir_chosen;
  int32_t media_dim_x_feed_dir_chosen;
  int32_t capacity_unit;
  int32_t max_capacity;
  int32_t current_level;
  int32_t status;
  char media_name[64];
  char name[64];
  char description[256];
  char media_type[64];
  char media_color[64];
} NQEInputTrayInfo;

typedef struct NQEInputTrayInfoEx {
  NQEInputTrayInfo tray;
  int32_t maker_tray_code;  // -1 when the device gives none
  uint8_t reserved[8];
} NQEInputTrayInfoEx;

typedef struct NQEOutputTrayInfo {
  int32_t type;
  int32_t status;
  char name[64];
  char description[256];
} NQEOutputTrayInfo;

typedef struct NQETonerInfo {
  int32_t supply_unit;
  int32_t max_capacity;
  int32_t level;
  char description[256];
} NQETonerInfo;

typedef struct NQEAlertInfo {
  int32_t severity_level;
  int32_t group;
  int32_t group_index;
  int32_t location;
  int32_t code;
  char description[256];
} NQEAlertInfo;

typedef struct NQEPrinterInfo {
  int32_t status;
  uint8_t error_octets[4];
} NQEPrinterInfo;

// A DateAndTime reduced to its calendar fields.
typedef struct NQEJobTime {
  uint16_t year;
  int16_t month;
  int16_t day;
  int16_t hour;
  int16_t minutes;
  int16_t seconds;
} NQEJobTime;

typedef struct NQEJobInfo {
  int32_t state;    // 1 to 12, 0 when not known
  int32_t value_a;  // 17 marks the second kind of job
  int32_t value_b;
  uint32_t value_c;
  uint32_t value_d;
  char maker_text_1[256];
  char maker_text_2[256];
  char maker_text_3[256];
  char job_id[256];
  char job_text[256];
  NQEJobTime time_1;
  NQEJobTime time_2;
  NQEJobTime time_3;
} NQEJobInfo;

#ifdef __cplusplus
static_assert(sizeof(NQEStorageInfo) == 268 && offsetof(NQEStorageInfo, description) == 12);
static_assert(sizeof(NQEDeviceInfo) == 264 && offsetof(NQEDeviceInfo, description) == 8);
static_assert(sizeof(NQEInputTrayInfo) == 552);
static_assert(offsetof(NQEInputTrayInfo, media_name) == 40 && offsetof(NQEInputTrayInfo, name) == 104);
static_assert(offsetof(NQEInputTrayInfo, description) == 168 && offsetof(NQEInputTrayInfo, media_type) == 424);
static_assert(offsetof(NQEInputTrayInfo, media_color) == 488);
static_assert(sizeof(NQEInputTrayInfoEx) == 564 && offsetof(NQEInputTrayInfoEx, maker_tray_code) == 552);
static_assert(sizeof(NQEOutputTrayInfo) == 328 && offsetof(NQEOutputTrayInfo, description) == 72);
static_assert(sizeof(NQETonerInfo) == 268 && offsetof(NQETonerInfo, description) == 12);
static_assert(sizeof(NQEAlertInfo) == 276 && offsetof(NQEAlertInfo, description) == 20);
static_assert(sizeof(NQEPrinterInfo) == 8);
static_assert(sizeof(NQEJobTime) == 12);
static_assert(sizeof(NQEJobInfo) == 1336);
static_assert(offsetof(NQEJobInfo, maker_text_1) == 20 && offsetof(NQEJobInfo, maker_text_2) == 276);
static_assert(offsetof(NQEJobInfo, maker_text_3) == 532 && offsetof(NQEJobInfo, job_id) == 788);
static_assert(offsetof(NQEJobInfo, job_text) == 1044 && offsetof(NQEJobInfo, time_1) == 1300);
static_assert(offsetof(NQEJobInfo, time_2) == 1312 && offsetof(NQEJobInfo, time_3) == 1324);

namespace devlink {
using ::NQEAlertInfo;
using ::NQEDeviceInfo;
using ::NQEInputTrayInfo;
using ::NQEInputTrayInfoEx;
using ::NQEJobInfo;
using ::NQEJobTime;
using ::NQEOutputTrayInfo;
using ::NQEPrinterInfo;
using ::NQEStorageInfo;
using ::NQETonerInfo;
}  // namespace devlink
#endif
