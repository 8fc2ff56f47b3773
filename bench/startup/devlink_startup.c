/* Starts libdevlink.so's instance and ends: the start-up of a program linked
 * against devlink, beside netsnmp_startup.c. */
#include "devlink/api/nqe_api.h"

int main(void) {
  NQEHANDLE handle = 0;
  if (NQEInit(&handle) != 0) return 1;
  NQEUnInit(handle);
  return 0;
}
