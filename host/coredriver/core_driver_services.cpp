// The driver services the core driver publishes to its render plug-in
// (IPrintOemDriverUni).
#include "host/coredriver/core_driver_services.h"

#include "host/coredriver/core_print_job.h"

namespace qvhost {

// Routes a render plug-in's writes to the spooler job of the PDEV they name. A map from device
// object to job is filled by Register and emptied by Unregister; DrvWriteSpoolBuf and
// DrvWriteAbortBuf both go through Write, which uses the device object only as a key. One mutex
// guards the map, and the remaining services answer E_NOTIMPL.
void CoreDriverServices::Register(const DEVOBJ* devobj, CorePrintJob* job) {
  std::lock_guard<std::mutex> guard(lock_);
  jobs_[devobj] = job;
}

void CoreDriverServices::Unregister(const DEVOBJ* devobj) {
  std::lock_guard<std::mutex> guard(lock_);
  jobs_.erase(devobj);
}

HRESULT CoreDriverServices::Write(const DEVOBJ* devobj, const void* buffer, DWORD size, DWORD* result) {
  if (result) *result = 0;
  if (!devobj || (size && !buffer)) return E_INVALIDARG;
  // Held through the job's Write as well, so Unregister waits for a running write and the job
  // pointer cannot be dropped midway.
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = jobs_.find(devobj);
  if (found == jobs_.end()) return E_INVALIDARG;
  const DWORD written = found->second->Write(buffer, size);
  if (result) *result = written;
  // Comparing sizes alone would pass an empty write outside a document (0 of 0 bytes), hence the
  // in_job() test.
  return written == size && found->second->in_job() ? S_OK : E_FAIL;
}

HRESULT CoreDriverServices::DrvWriteSpoolBuf(PDEVOBJ devobj, PVOID buffer, DWORD size, DWORD* result) {
  return Write(devobj, buffer, size, result);
}

HRESULT CoreDriverServices::DrvWriteAbortBuf(PDEVOBJ devobj, PVOID buffer, DWORD size, DWORD) {
  return Write(devobj, buffer, size, nullptr);
}

HRESULT CoreDriverServices::DrvGetDriverSetting(PVOID, PCSTR, PVOID, DWORD, PDWORD, PDWORD) { return E_NOTIMPL; }
HRESULT CoreDriverServices::DrvXMoveTo(PDEVOBJ, INT, DWORD, INT*) { return E_NOTIMPL; }
HRESULT CoreDriverServices::DrvYMoveTo(PDEVOBJ, INT, DWORD, INT*) { return E_NOTIMPL; }
HRESULT CoreDriverServices::DrvGetStandardVariable(PDEVOBJ, DWORD, PVOID, DWORD, PDWORD) { return E_NOTIMPL; }
HRESULT CoreDriverServices::DrvGetGPDData(PDEVOBJ, DWORD, PVOID, PVOID, DWORD, PDWORD) { return E_NOTIMPL; }
HRESULT CoreDriverServices::DrvUniTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                                          POINTL*, MIX) {
  return E_NOTIMPL;
}

}  // namespace qvhost
