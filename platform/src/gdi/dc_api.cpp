// DCs: creation, their objects, their attributes and transforms, and the
// printing calls a printer DC passes to its driver.
#include <win/winerror.h>

#include <cmath>

#include "base/string_out.h"
#include "gdi/device_context.h"

using qvplat::Fail;
using qvplat::gdi::DcKind;
using qvplat::gdi::DeviceContext;
using qvplat::gdi::DocumentEvents;
using qvplat::gdi::FindGdiObject;
using qvplat::gdi::FindGdiObjectOf;
using qvplat::gdi::PointD;
using qvplat::gdi::WithDc;

namespace {

// Implements the calls on device contexts: making and deleting them, selecting objects, reading
// and setting attributes and transforms, and printing. A DeviceContext is registered behind an
// HDC, and later calls find it again through WithDc, which supplies the failure value for a bad
// handle. Attribute calls read or replace fields of the DC's one DcState, so their effect lasts
// until the next change or restore. Printing calls work on two partners: Raise tells the driver's
// DocumentEvents first, then the DeviceLink does the work. When the driver refuses a page or the
// end of a document, the document is aborted through CancelDocument.
HDC AddDc(std::shared_ptr<DeviceContext> dc) { return static_cast<HDC>(qvplat::gdi::AddGdiObject(std::move(dc))); }

// "DISPLAY" (or no driver and no device) is the screen; anything else is a
// printer the installed dispatcher opens, between the driver's creation
// events. A driver that refuses the DC at its first event leaves its own
// reason for GetLastError.
HDC CreateDc(LPCWSTR driver, LPCWSTR device, const DEVMODEW* devmode, bool info_only) {
  const std::u16string driver_name(qvplat::WideArg(driver)), device_name(qvplat::WideArg(device));
  if (driver_name == u"DISPLAY" || (driver_name.empty() && device_name.empty())) {
    return AddDc(std::make_shared<DeviceContext>(DcKind::kDisplay, nullptr));
  }
  // No events object simply means that this DC raises no driver events; creation continues without
  // one.
  std::unique_ptr<DocumentEvents> events = DocumentEvents::Open(device_name);
  // Nothing has been opened yet, so a refusal needs no cleanup and no closing event. Calling Fail
  // here would overwrite the driver's error.
  if (events && !events->CreateDcPre(driver_name, info_only, devmode)) return nullptr;
  const std::shared_ptr<qvplat::gdi::DcDispatcher> dispatcher = qvplat::gdi::InstalledDcDispatcher();
  // With no dispatcher installed the link stays null and takes the same failure path as a printer
  // that cannot be opened.
  std::unique_ptr<qvplat::gdi::DeviceLink> link =
      dispatcher ? dispatcher->Open(driver_name, device_name, devmode, info_only) : nullptr;
  if (!link) {
    // The driver has already seen the first creation event, so it is told of the failure by a null
    // handle. Fail comes afterwards, so its error code is the one the caller finds.
    if (events) events->CreateDcPost(nullptr, devmode);
    return Fail(ERROR_INVALID_PARAMETER, HDC{nullptr});
  }
  auto dc = std::make_shared<DeviceContext>(info_only ? DcKind::kInformation : DcKind::kPrinter, std::move(link));
  // Ownership of the events moves into the DC on the next line, but the closing event needs the
  // HDC, which exists only after AddDc. This raw pointer bridges the gap.
  DocumentEvents* const raised = events.get();
  dc->SetEvents(std::move(events));
  const HDC hdc = AddDc(std::move(dc));
  if (raised) raised->CreateDcPost(hdc, devmode);
  return hdc;
}

// The event of a DC's call; DOCUMENTEVENT_UNSUPPORTED for a DC that raises none.
int Raise(DeviceContext& dc, HDC hdc, int event, ULONG in_size = 0, PVOID in = nullptr, ULONG out_size = 0,
          PVOID out = nullptr) {
  // UNSUPPORTED differs from DOCUMENTEVENT_FAILURE, the one value callers test for, so a DC
  // without events carries on as if the driver had agreed.
  return dc.Events() ? dc.Events()->Send(hdc, event, in_size, in, out_size, out) : DOCUMENTEVENT_UNSUPPORTED;
}

// A document the driver's user-interface side refused: it is aborted and
// the call fails, with the reason the driver left for GetLastError.
int CancelDocument(HDC hdc) {
  // AbortDoc raises another event and calls the device, either of which may replace the last
  // error, so the driver's reason is saved around it. This runs inside a WithDc on the same DC and
  // AbortDoc enters WithDc again, so that nesting has to keep working.
  const DWORD reason = GetLastError();
  AbortDoc(hdc);
  SetLastError(reason);
  return SP_ERROR;
}

// The old value is returned as T rather than as the field's own type, so a call such as SetMapMode
// can answer int whatever type the state uses.
template <typename T, typename Field>
T Exchange(Field& field, T value) {
  const T old = static_cast<T>(field);
  field = value;
  return old;
}

// Answers the previous value of a DC attribute after setting it, 0 for a bad handle.
template <typename T, typename Member>
T SetAttribute(HDC hdc, Member member, T value) {
  return WithDc(hdc, T{0}, [&](DeviceContext& dc) { return Exchange<T>(dc.State().*member, value); });
}

template <typename T, typename Member>
T GetAttribute(HDC hdc, Member member) {
  return WithDc(hdc, T{0}, [&](DeviceContext& dc) { return static_cast<T>(dc.State().*member); });
}

BOOL SetPoint(HDC hdc, POINT qvplat::gdi::DcState::*member, int x, int y, LPPOINT old) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    // The old point is read before the assignment below replaces it; a caller that does not want
    // it passes null.
    if (old) *old = dc.State().*member;
    dc.State().*member = POINT{x, y};
    return TRUE;
  });
}

BOOL GetPoint(HDC hdc, POINT qvplat::gdi::DcState::*member, LPPOINT out) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (!out) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    *out = dc.State().*member;
    return TRUE;
  });
}

// Window and viewport extents count only in the scalable mapping modes.
BOOL SetExtent(HDC hdc, SIZE qvplat::gdi::DcState::*member, int x, int y, LPSIZE old) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    // The current extent is answered even when the call then changes nothing or fails.
    if (old) *old = dc.State().*member;
    const int mode = dc.State().map_mode;
    // In a fixed mode such as MM_LOENGLISH the new extent is ignored, yet the call succeeds, and
    // zero values are not even checked.
    if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return TRUE;
    // Extents act as scale factors, so a zero would leave the mapping without an inverse for
    // DPtoLP.
    if (x == 0 || y == 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    dc.State().*member = SIZE{x, y};
    return TRUE;
  });
}

// Tests the determinant; the offsets play no part. Scaling by 2 and 3 gives 6 and passes, while
// the rows (1, 2) and (2, 4) give 4 - 4 = 0 and fail. Computing in double keeps the products of
// two floats exact.
bool Invertible(const XFORM& x) {
  return static_cast<double>(x.eM11) * x.eM22 - static_cast<double>(x.eM12) * x.eM21 != 0;
}

// The slot holds the object by shared pointer, so a selected object outlives the deletion of its
// handle. The caller gets the old handle, to select it again later.
template <typename T>
HGDIOBJ Swap(qvplat::gdi::Selected<T>& slot, HGDIOBJ handle, std::shared_ptr<T> object) {
  const HGDIOBJ old = slot.handle;
  slot = qvplat::gdi::Selected<T>{handle, std::move(object)};
  return old;
}

BOOL MapPoints(HDC hdc, LPPOINT points, int count, bool to_device) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (count < 0 || (count > 0 && !points)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    // Points are converted in place, so if ToLogical fails at one of them, those before it have
    // already been changed.
    for (int i = 0; i < count; ++i) {
      PointD p{static_cast<double>(points[i].x), static_cast<double>(points[i].y)};
      if (to_device) {
        p = dc.ToDevice(p.x, p.y);
      } else if (!dc.ToLogical(p, p)) {
        return FALSE;
      }
      // Rounds to the nearest unit with halves going away from zero: 2.5 becomes 3 and -2.5
      // becomes -3.
      points[i] = POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
    }
    return TRUE;
  });
}

// A document or page call on a printer DC; other DCs answer SP_ERROR.
template <typename Fn>
int OnPrinter(HDC hdc, Fn fn) {
  return WithDc(hdc, SP_ERROR, [&](DeviceContext& dc) {
    // An information DC is refused as well, although it has a link. CreateDc makes printer DCs
    // only with a link that is not null, which is why the callbacks use dc.Link() without a test.
    if (dc.Kind() != DcKind::kPrinter) return Fail(ERROR_INVALID_HANDLE, SP_ERROR);
    return fn(dc);
  });
}

// A page call: the driver's event comes first, and its refusal cancels the
// document.
int PageCall(HDC hdc, int event, int (qvplat::gdi::DeviceLink::*call)()) {
  return OnPrinter(hdc, [&](DeviceContext& dc) {
    // Only an explicit failure stops the page; a DC without events goes straight to the device.
    if (Raise(dc, hdc, event) == DOCUMENTEVENT_FAILURE) return CancelDocument(hdc);
    return (dc.Link()->*call)();
  });
}

}  // namespace

HDC CreateCompatibleDC(HDC hdc) {
  // The given DC is only checked for existence. None of its state is carried over, so the new
  // memory DC starts with its own defaults.
  if (hdc && !qvplat::gdi::FindDc(hdc)) return Fail(ERROR_INVALID_HANDLE, HDC{nullptr});
  return AddDc(std::make_shared<DeviceContext>(DcKind::kMemory, nullptr));
}

// The third argument is accepted but ignored, here and in CreateICW.
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW* devmode) {
  return CreateDc(driver, device, devmode, false);
}

HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW* devmode) {
  return CreateDc(driver, device, devmode, true);
}

BOOL DeleteDC(HDC hdc) {
  const std::shared_ptr<DeviceContext> dc = qvplat::gdi::FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE, FALSE);
  // Raised while the handle is still registered, so the driver can be given a working hdc. The
  // answer is not looked at: a driver cannot prevent the deletion.
  Raise(*dc, hdc, DOCUMENTEVENT_DELETEDC);
  return qvplat::gdi::RemoveGdiObject(hdc);
}

// The driver may answer a DEVMODE of its own at DOCUMENTEVENT_RESETDCPRE,
// which the device then takes; a refusal leaves the DC as it was.
HDC ResetDCW(HDC hdc, const DEVMODEW* devmode) {
  if (!devmode) return Fail(ERROR_INVALID_PARAMETER, HDC{nullptr});
  return WithDc(hdc, HDC{nullptr}, [&](DeviceContext& dc) -> HDC {
    // Display and memory DCs have no link and nothing to reset; printer and information DCs both
    // do.
    if (!dc.Link()) return Fail(ERROR_INVALID_HANDLE, HDC{nullptr});
    DEVMODEW* chosen = const_cast<DEVMODEW*>(devmode);
    DEVMODEW* answered = nullptr;
    // The event carries the address of a DEVMODEW pointer, not the structure, so the sizes are
    // those of pointers. The driver may put its own pointer into answered, which stays null
    // otherwise.
    if (Raise(dc, hdc, DOCUMENTEVENT_RESETDCPRE, sizeof chosen, &chosen, sizeof answered, &answered) ==
        DOCUMENTEVENT_FAILURE) {
      return nullptr;
    }
    if (answered) chosen = answered;
    // The device takes the driver's DEVMODE if there was one. When it refuses, the later event is
    // not raised.
    if (!dc.Link()->Reset(*chosen)) return nullptr;
    // The driver is shown the settings that were applied, which may not be the caller's; its
    // answer no longer matters.
    Raise(dc, hdc, DOCUMENTEVENT_RESETDCPOST, sizeof chosen, &chosen);
    return hdc;
  });
}

int GetDeviceCaps(HDC hdc, int index) {
  return WithDc(hdc, 0, [&](DeviceContext& dc) { return dc.DeviceCaps(index); });
}

int SaveDC(HDC hdc) {
  return WithDc(hdc, 0, [](DeviceContext& dc) { return dc.Save(); });
}

BOOL RestoreDC(HDC hdc, int saved) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) { return dc.Restore(saved) ? TRUE : FALSE; });
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  return WithDc(hdc, HGDIOBJ{nullptr}, [&](DeviceContext& dc) -> HGDIOBJ {
    // The handle does not tell the kind of object, so the casts below try each selectable kind in
    // turn. Holding the shared pointer keeps the object alive until a slot has taken it.
    const std::shared_ptr<qvplat::gdi::GdiObject> found = FindGdiObject(object);
    if (!found) return Fail(ERROR_INVALID_HANDLE, HGDIOBJ{nullptr});
    qvplat::gdi::DcState& state = dc.State();
    if (auto pen = std::dynamic_pointer_cast<qvplat::gdi::PenObject>(found)) return Swap(state.pen, object, pen);
    if (auto brush = std::dynamic_pointer_cast<qvplat::gdi::BrushObject>(found)) {
      return Swap(state.brush, object, brush);
    }
    if (auto font = std::dynamic_pointer_cast<qvplat::gdi::FontObject>(found)) return Swap(state.font, object, font);
    if (auto bitmap = std::dynamic_pointer_cast<qvplat::gdi::BitmapObject>(found)) {
      // Only a memory DC draws on a selected bitmap; other kinds keep their own target.
      if (dc.Kind() != DcKind::kMemory) return Fail(ERROR_INVALID_PARAMETER, HGDIOBJ{nullptr});
      // The old handle must be read before SelectBitmap replaces it. Bitmaps go through the DC's
      // own method instead of Swap.
      const HGDIOBJ old = state.bitmap.handle;
      dc.SelectBitmap(object, bitmap);
      return old;
    }
    if (auto region = std::dynamic_pointer_cast<qvplat::gdi::RegionObject>(found)) {
      dc.SetClip(region->region);
      // A region does not answer a previous handle: the result is its complexity code cast to a
      // handle, so callers must not select or delete it.
      return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(region->region.Complexity()));
    }
    // Reached by valid handles of kinds that cannot be selected here, such as a DC.
    return Fail(ERROR_INVALID_PARAMETER, HGDIOBJ{nullptr});
  });
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  return WithDc(hdc, HGDIOBJ{nullptr}, [&](DeviceContext& dc) -> HGDIOBJ {
    switch (type) {
      case OBJ_PEN:
      // Plain and extended pens share one slot, so both types answer the same handle.
      case OBJ_EXTPEN: return dc.State().pen.handle;
      case OBJ_BRUSH: return dc.State().brush.handle;
      case OBJ_FONT: return dc.State().font.handle;
      case OBJ_BITMAP: return dc.State().bitmap.handle;
      case OBJ_PAL: return dc.State().palette.handle;
      default: return Fail(ERROR_INVALID_PARAMETER, HGDIOBJ{nullptr});
    }
  });
}

BOOL DeleteObject(HGDIOBJ object) {
  const std::shared_ptr<qvplat::gdi::GdiObject> found = FindGdiObject(object);
  // DCs are refused here because DeleteDC also has to tell the driver before the handle goes.
  if (!found || std::dynamic_pointer_cast<DeviceContext>(found)) return Fail(ERROR_INVALID_HANDLE, FALSE);
  // Stock objects live for the process; a DC still holding the object keeps it alive.
  return found->stock ? TRUE : qvplat::gdi::RemoveGdiObject(object);
}

int GetObjectW(HGDIOBJ object, int size, LPVOID out) {
  const std::shared_ptr<qvplat::gdi::GdiObject> found = FindGdiObject(object);
  if (!found) return Fail(ERROR_INVALID_HANDLE, 0);
  if (size < 0) return Fail(ERROR_INVALID_PARAMETER, 0);
  // Each kind of object describes itself, so the meaning of size and out depends on what the
  // handle names.
  return found->Describe(size, out);
}

DWORD GetObjectType(HGDIOBJ object) {
  const std::shared_ptr<qvplat::gdi::GdiObject> found = FindGdiObject(object);
  return found ? found->Type() : Fail(ERROR_INVALID_HANDLE, DWORD{0});
}

HGDIOBJ GetStockObject(int index) { return qvplat::gdi::StockObject(index); }

COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
  // Colours fail with CLR_INVALID instead of going through SetAttribute, whose failure value 0 is
  // also the colour black. The other colour calls here do the same.
  return WithDc(hdc, CLR_INVALID, [&](DeviceContext& dc) { return Exchange(dc.State().dc_brush_color, color); });
}

COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
  return WithDc(hdc, CLR_INVALID, [&](DeviceContext& dc) { return Exchange(dc.State().dc_pen_color, color); });
}

int SetMapMode(HDC hdc, int mode) {
  // The mapping modes run without gaps from 1 to 8, so a range test is enough, and 0 is free to
  // mean failure.
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return Fail(ERROR_INVALID_PARAMETER, 0);
  return SetAttribute(hdc, &qvplat::gdi::DcState::map_mode, mode);
}
int GetMapMode(HDC hdc) { return GetAttribute<int>(hdc, &qvplat::gdi::DcState::map_mode); }

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return SetPoint(hdc, &qvplat::gdi::DcState::viewport_org, x, y, old);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) { return GetPoint(hdc, &qvplat::gdi::DcState::viewport_org, origin); }
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return SetPoint(hdc, &qvplat::gdi::DcState::window_org, x, y, old);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin) { return GetPoint(hdc, &qvplat::gdi::DcState::window_org, origin); }
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old) {
  return SetExtent(hdc, &qvplat::gdi::DcState::viewport_ext, x, y, old);
}
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old) {
  return SetExtent(hdc, &qvplat::gdi::DcState::window_ext, x, y, old);
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return SetPoint(hdc, &qvplat::gdi::DcState::brush_org, x, y, old);
}

int SetGraphicsMode(HDC hdc, int mode) {
  if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return Fail(ERROR_INVALID_PARAMETER, 0);
  return WithDc(hdc, 0, [&](DeviceContext& dc) {
    // Leaving the advanced mode needs an identity world transform.
    const XFORM& w = dc.State().world;
    if (mode == GM_COMPATIBLE &&
        (w.eM11 != 1 || w.eM12 != 0 || w.eM21 != 0 || w.eM22 != 1 || w.eDx != 0 || w.eDy != 0)) {
      // The transform is not reset for the caller: it has to be set back to identity first, for
      // instance with MWT_IDENTITY. No error code is set here.
      return 0;
    }
    return Exchange(dc.State().graphics_mode, mode);
  });
}
int GetGraphicsMode(HDC hdc) { return GetAttribute<int>(hdc, &qvplat::gdi::DcState::graphics_mode); }

BOOL SetWorldTransform(HDC hdc, const XFORM* xform) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    // The mode test here and the identity test in SetGraphicsMode work as a pair: together they
    // keep a world transform other than identity out of GM_COMPATIBLE. A singular matrix is
    // refused because device points could not be mapped back.
    if (!xform || !Invertible(*xform) || dc.State().graphics_mode != GM_ADVANCED) {
      return Fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    dc.State().world = *xform;
    return TRUE;
  });
}

BOOL GetWorldTransform(HDC hdc, XFORM* xform) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (!xform) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    *xform = dc.State().world;
    return TRUE;
  });
}

BOOL ModifyWorldTransform(HDC hdc, const XFORM* xform, DWORD mode) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (dc.State().graphics_mode != GM_ADVANCED) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    XFORM& world = dc.State().world;
    // The only mode that ignores xform, so a null pointer is accepted with it.
    if (mode == MWT_IDENTITY) {
      world = XFORM{1, 0, 0, 1, 0, 0};
      return TRUE;
    }
    if (!xform || (mode != MWT_LEFTMULTIPLY && mode != MWT_RIGHTMULTIPLY)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    // The left operand is applied first. With a world that doubles and an xform that adds 10, x =
    // 1 becomes (1 + 10) * 2 = 22 for a left multiply and 1 * 2 + 10 = 12 for a right one.
    const XFORM next =
        mode == MWT_LEFTMULTIPLY ? qvplat::gdi::Combine(*xform, world) : qvplat::gdi::Combine(world, *xform);
    // The product is tested before it is stored, so a refused call leaves the old transform in
    // force.
    if (!Invertible(next)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    world = next;
    return TRUE;
  });
}

BOOL CombineTransform(XFORM* out, const XFORM* first, const XFORM* second) {
  // This is arithmetic without a DC, so a singular result is allowed here; it is refused only when
  // it is handed to SetWorldTransform.
  if (!out || !first || !second) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  *out = qvplat::gdi::Combine(*first, *second);
  return TRUE;
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count) { return MapPoints(hdc, points, count, true); }
BOOL DPtoLP(HDC hdc, LPPOINT points, int count) { return MapPoints(hdc, points, count, false); }

int SetROP2(HDC hdc, int rop2) {
  // R2_BLACK is 1 and R2_WHITE is 16 with no gaps between, so 0 can only mean failure.
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return Fail(ERROR_INVALID_PARAMETER, 0);
  return SetAttribute(hdc, &qvplat::gdi::DcState::rop2, rop2);
}
int GetROP2(HDC hdc) { return GetAttribute<int>(hdc, &qvplat::gdi::DcState::rop2); }
int SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return Fail(ERROR_INVALID_PARAMETER, 0);
  return SetAttribute(hdc, &qvplat::gdi::DcState::bk_mode, mode);
}
int GetBkMode(HDC hdc) { return GetAttribute<int>(hdc, &qvplat::gdi::DcState::bk_mode); }
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return WithDc(hdc, CLR_INVALID, [&](DeviceContext& dc) { return Exchange(dc.State().bk_color, color); });
}
COLORREF GetBkColor(HDC hdc) {
  return WithDc(hdc, CLR_INVALID, [](DeviceContext& dc) { return dc.State().bk_color; });
}
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return WithDc(hdc, CLR_INVALID, [&](DeviceContext& dc) { return Exchange(dc.State().text_color, color); });
}
COLORREF GetTextColor(HDC hdc) {
  return WithDc(hdc, CLR_INVALID, [](DeviceContext& dc) { return dc.State().text_color; });
}
UINT SetTextAlign(HDC hdc, UINT align) {
  // An alignment of 0 is valid, being left and top, so failure is reported as GDI_ERROR instead.
  return WithDc(hdc, UINT{GDI_ERROR}, [&](DeviceContext& dc) { return Exchange(dc.State().text_align, align); });
}
UINT GetTextAlign(HDC hdc) {
  return WithDc(hdc, UINT{GDI_ERROR}, [](DeviceContext& dc) { return dc.State().text_align; });
}
int SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return Fail(ERROR_INVALID_PARAMETER, 0);
  return SetAttribute(hdc, &qvplat::gdi::DcState::fill_mode, mode);
}
int GetPolyFillMode(HDC hdc) { return GetAttribute<int>(hdc, &qvplat::gdi::DcState::fill_mode); }
int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return Fail(ERROR_INVALID_PARAMETER, 0);
  return SetAttribute(hdc, &qvplat::gdi::DcState::stretch_mode, mode);
}

// The driver sees the document before the device starts it and the job's
// id after; a refusal at either point leaves no job.
int StartDocW(HDC hdc, const DOCINFOW* doc) {
  if (!doc) return Fail(ERROR_INVALID_PARAMETER, SP_ERROR);
  return OnPrinter(hdc, [&](DeviceContext& dc) {
    // Nothing has been started at this point, so a refusal returns at once without AbortDoc.
    if (Raise(dc, hdc, DOCUMENTEVENT_STARTDOC, sizeof(DOCINFOW), const_cast<DOCINFOW*>(doc)) == DOCUMENTEVENT_FAILURE)
      return SP_ERROR;
    const int job = dc.Link()->StartDoc(*doc);
    // The device's own failure code is passed on, and the driver gets no second event since there
    // is no job id to report.
    if (job <= 0) return job;
    // The event takes a pointer to data it may write, so it gets a copy and the returned job id
    // cannot be altered.
    LONG id = job;
    // The job exists by now, so a refusal has to abort it instead of just returning.
    if (Raise(dc, hdc, DOCUMENTEVENT_STARTDOCPOST, sizeof id, &id) == DOCUMENTEVENT_FAILURE) return CancelDocument(hdc);
    return job;
  });
}
int EndDoc(HDC hdc) {
  return OnPrinter(hdc, [&](DeviceContext& dc) {
    // A refusal turns the end of the document into an abort, and the device's EndDoc is never
    // called.
    if (Raise(dc, hdc, DOCUMENTEVENT_ENDDOC) == DOCUMENTEVENT_FAILURE) return CancelDocument(hdc);
    const int ended = dc.Link()->EndDoc();
    // Raised whether or not the device succeeded, with the driver's answer ignored; the caller
    // gets the device's result kept above.
    Raise(dc, hdc, DOCUMENTEVENT_ENDDOCPOST);
    return ended;
  });
}
int AbortDoc(HDC hdc) {
  return OnPrinter(hdc, [&](DeviceContext& dc) {
    // The answer is ignored, so a driver cannot refuse an abort. Going through CancelDocument here
    // would call this function again without end.
    Raise(dc, hdc, DOCUMENTEVENT_ABORTDOC);
    return dc.Link()->AbortDoc();
  });
}
// Both page calls hand PageCall an event and the matching link method, which have to be changed
// together.
int StartPage(HDC hdc) { return PageCall(hdc, DOCUMENTEVENT_STARTPAGE, &qvplat::gdi::DeviceLink::StartPage); }
int EndPage(HDC hdc) { return PageCall(hdc, DOCUMENTEVENT_ENDPAGE, &qvplat::gdi::DeviceLink::EndPage); }

// The driver's user-interface side sees an application's escape before the
// device does; its own escapes on the DC go to the device alone.
int ExtEscape(HDC hdc, int escape, int in_size, LPCSTR in, int out_size, LPSTR out) {
  return WithDc(hdc, -1, [&](DeviceContext& dc) {
    // The driver receives the caller's buffers unchanged; a size without a buffer is refused.
    if (in_size < 0 || out_size < 0 || (in_size > 0 && !in) || (out_size > 0 && !out)) {
      return Fail(ERROR_INVALID_PARAMETER, -1);
    }
    // Answers 0, not the -1 used for bad arguments and handles, so callers can tell a DC without a
    // device from a wrong call.
    if (!dc.Link()) return Fail(ERROR_NOT_SUPPORTED, 0);
    DOCEVENT_ESCAPE call{escape, in_size, const_cast<LPSTR>(in)};
    // The driver is only informed; its answer does not stop the escape. Both sides get the same
    // output buffer, the device last, so what it writes there wins. Negative sizes were refused
    // above, so the cast keeps the value.
    Raise(dc, hdc, DOCUMENTEVENT_ESCAPE, sizeof call, &call, static_cast<ULONG>(out_size), out);
    return dc.Link()->Escape(escape, in_size, in, out_size, out);
  });
}

namespace qvplat {

bool SaveBitmapPng(HGDIOBJ bitmap_or_dc, const std::string& posix_path) {
  // A bitmap is tried first and a DC second, so one call can save either. A handle that is
  // neither, or a DC without a surface, answers false without setting an error here.
  if (auto bitmap = gdi::FindGdiObjectOf<gdi::BitmapObject>(bitmap_or_dc)) return bitmap->surface->SavePng(posix_path);
  const std::shared_ptr<DeviceContext> dc = gdi::FindDc(static_cast<HDC>(bitmap_or_dc));
  return dc && dc->TargetSurface() && dc->TargetSurface()->SavePng(posix_path);
}

}  // namespace qvplat
