// The geometry of a page of the render context: the logical page the
// application draws on and the physical paper the printer is given, filled
// at EnablePDEV from the device model's paper options, the spooler's forms,
// the device data's paper records and the device settings. Lengths are in
// 1/18432 inch.
//
// The set-ups answer true on success; the conversions answer their value.
#pragma once

#include <memory>

#include <win/windows.h>

#include "render/context/page_geometry_record.h"

namespace Qvpf {

struct DeviceDataRecord;
struct FormRecord;
struct RenderContext;

// Tenths of a millimetre to 1/18432 inch (single precision, truncated).
LONG TenthsMmToGeometry(LONG tenths);
// Thousandths of a millimetre (option dimensions, spooler forms) to
// 1/18432 inch, truncated.
LONG MicronsToGeometry(LONG microns);
// Thousandths of a millimetre to tenths, rounded.
LONG MicronsToTenthsMm(LONG microns);
// 1/18432 inch back to tenths of a millimetre, rounded.
LONG GeometryToTenthsMm(LONG units);

// Gives back the device-data paper record the geometry holds.
void FreePageGeometryRecord(PageGeometry& page);
// The geometry holds `record` with the record-origin flag given, in place of
// the record it held.
void HoldPaperRecord(PageGeometry& page, std::unique_ptr<DeviceDataRecord> record, DWORD fromPaperRecord);
// `to` (another geometry than `from`) becomes a copy of `from` that holds
// `record`.
void CopyPageGeometry(const PageGeometry& from, std::unique_ptr<DeviceDataRecord> record, DWORD fromPaperRecord,
                      PageGeometry& to);

// Fills both geometries of the context and turns the logical page in
// landscape. False when either cannot be had.
bool SetupPaper(RenderContext& context);
bool SetupLogicalPage(RenderContext& context, PageGeometry& geometry);
bool SetupPhysicalPage(RenderContext& context, const PageGeometry& logical, PageGeometry& physical);
// The model's default paper from its device-data record; the geometry keeps
// no record.
bool SetupDefaultPaper(RenderContext& context, PageGeometry& geometry);
// A custom paper of width x height tenths of a millimetre, or of the size of
// the spooler's form named by `form` when one with a name is given.
bool SetCustomPaper(RenderContext& context, LONG width, LONG height, const FormRecord* form, PageGeometry& geometry);
bool SetCustomPaperFromForm(RenderContext& context, const FormRecord& form, PageGeometry& geometry);
// The printable rectangle of a custom paper of width x height tenths of a
// millimetre, by the device data's custom paper record and the model's unit
// of custom sizes.
bool SetCustomPrintableArea(RenderContext& context, LONG width, LONG height, PageGeometry& geometry);
// When the geometry's paper record names a built-in spooler form, that
// form's name becomes the paper name.
bool CopyBuiltInFormName(RenderContext& context, PageGeometry& geometry);

}  // namespace Qvpf
