// Ownership of GDI handles for the printing code: an object deleted with
// its owner, a DC deleted with its owner, and a selection or a saved DC
// state undone when the scope ends; and what a call's answer tells.
#pragma once

#include <utility>

#include <win/wingdiapi.h>

namespace qvhost {

// A drawing call's answer: 0 (FALSE) and GDI_ERROR tell a failure.
inline bool GdiSucceeded(int result) { return result != 0 && result != static_cast<int>(GDI_ERROR); }

template <typename Handle>
class GdiObject {
 public:
  explicit GdiObject(Handle handle = nullptr) : handle_(handle) {}
  ~GdiObject() {
    if (handle_) DeleteObject(handle_);
  }
  GdiObject(GdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  Handle handle_;
};

class DcHandle {
 public:
  explicit DcHandle(HDC dc = nullptr) : dc_(dc) {}
  ~DcHandle() {
    if (dc_) DeleteDC(dc_);
  }
  DcHandle(const DcHandle&) = delete;
  DcHandle& operator=(const DcHandle&) = delete;

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HDC dc_;
};

// Selects the object into the DC until the scope ends.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~Selection() {
    if (old_) SelectObject(dc_, old_);
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The DC's state (objects, clip, mapping, colours) as it was, once the scope ends.
class SavedDc {
 public:
  explicit SavedDc(HDC dc) : dc_(dc), level_(SaveDC(dc)) {}
  ~SavedDc() {
    if (level_ > 0) RestoreDC(dc_, level_);
  }
  SavedDc(const SavedDc&) = delete;
  SavedDc& operator=(const SavedDc&) = delete;

 private:
  HDC dc_;
  int level_;
};

}  // namespace qvhost
