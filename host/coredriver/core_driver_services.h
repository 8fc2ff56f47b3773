// The driver services the core driver publishes to its render plug-in
// (IPrintOemDriverUni): DrvWriteSpoolBuf puts bytes into the spooler job of
// the document of the PDEV named by the device object. Device objects are
// looked up among the PDEVs enabled on this driver, never trusted as
// pointers.
#pragma once

#include <map>
#include <mutex>

#include <win/prcomoem.h>

#include "framework/base/plugin_object.h"

namespace qvhost {

class CorePrintJob;

class CoreDriverServices final : public Qvpf::CPluginObject<IPrintOemDriverUni, IID_IPrintOemDriverUni> {
 public:
  // A services object with one reference, which the caller owns.
  static CoreDriverServices* Create() { return new CoreDriverServices(); }

  // The job that a device object's writes go to, from the PDEV's enable to
  // its disable; the job outlives the registration.
  void Register(const DEVOBJ* devobj, CorePrintJob* job);
  void Unregister(const DEVOBJ* devobj);

  // The core's settings are the core helper's; this core answers none here.
  HRESULT STDMETHODCALLTYPE DrvGetDriverSetting(PVOID driver_object, PCSTR feature, PVOID output, DWORD size,
                                                PDWORD needed, PDWORD options_returned) override;
  // S_OK when every byte reached the job; E_FAIL (with the bytes taken in
  // *result) outside a document, for an unknown device object or a short write.
  HRESULT STDMETHODCALLTYPE DrvWriteSpoolBuf(PDEVOBJ devobj, PVOID buffer, DWORD size, DWORD* result) override;
  // This core renders no printer commands of its own: the cursor moves, the
  // standard variables, the description data and its text output are not
  // available (E_NOTIMPL).
  HRESULT STDMETHODCALLTYPE DrvXMoveTo(PDEVOBJ devobj, INT x, DWORD flags, INT* result) override;
  HRESULT STDMETHODCALLTYPE DrvYMoveTo(PDEVOBJ devobj, INT y, DWORD flags, INT* result) override;
  HRESULT STDMETHODCALLTYPE DrvGetStandardVariable(PDEVOBJ devobj, DWORD index, PVOID buffer, DWORD size,
                                                   PDWORD needed) override;
  HRESULT STDMETHODCALLTYPE DrvGetGPDData(PDEVOBJ devobj, DWORD type, PVOID input, PVOID buffer, DWORD size,
                                          PDWORD needed) override;
  HRESULT STDMETHODCALLTYPE DrvUniTextOut(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra,
                                          RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* origin,
                                          MIX mix) override;
  // As DrvWriteSpoolBuf: the spooler takes the bytes at once, so there is
  // nothing to wait for.
  HRESULT STDMETHODCALLTYPE DrvWriteAbortBuf(PDEVOBJ devobj, PVOID buffer, DWORD size, DWORD wait) override;

 private:
  CoreDriverServices() = default;
  ~CoreDriverServices() override = default;
  HRESULT Write(const DEVOBJ* devobj, const void* buffer, DWORD size, DWORD* result);

  std::mutex lock_;
  std::map<const DEVOBJ*, CorePrintJob*> jobs_;
};

}  // namespace qvhost
