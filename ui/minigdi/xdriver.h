// The back ends of the Mini-GDI: the screen draws with GDI on the context's
// HDC; the print back ends draw nothing and append PostScript text or PCL XL
// operators to the output sink's buffer, from which the owner of the pass
// takes them. Numbers in that output never follow the process locale.
#pragma once

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ui/minigdi/mini_gdi.h"

namespace Qvpf {

// The growable output of a print pass: capacity starts at 1024 and grows in
// whole kilobytes, at least by the appended length; a 0 byte always
// follows the used bytes.
class OutputBuffer {
 public:
  static constexpr uint32_t kInitialCapacity = 1024;

  void Clear() {
    m_used = 0;
    m_data[0] = 0;
  }
  void Append(const void* bytes, size_t length);
  uint32_t Used() const { return m_used; }
  uint32_t Capacity() const { return m_capacity; }
  std::string_view View() const { return {reinterpret_cast<const char*>(m_data.data()), m_used}; }

 private:
  uint32_t m_used = 0;
  uint32_t m_capacity = kInitialCapacity;
  std::vector<BYTE> m_data = std::vector<BYTE>(kInitialCapacity + 4, 0);
};

// PostScript text with its numbers written the same in every locale.
class PsText {
 public:
  PsText& operator<<(std::string_view text) {
    m_text += text;
    return *this;
  }
  PsText& operator<<(long long number) {
    char digits[24];
    m_text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    return *this;
  }
  // Numbers each followed by a blank.
  PsText& Numbers(std::initializer_list<long long> numbers) {
    for (long long number : numbers) *this << number << " ";
    return *this;
  }
  // A number with `decimals` places after the point.
  PsText& Fixed(double number, int decimals) {
    char digits[64];
    m_text.append(digits,
                  std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed, decimals).ptr);
    return *this;
  }
  // The end of a line, CR LF.
  PsText& End() { return *this << "\r\n"; }
  PsText& Line(std::string_view text) { return (*this << text).End(); }
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
};

// The output sink of a print device context; it owns the buffer.
class CXSpooler {
 public:
  virtual ~CXSpooler() = default;
  OutputBuffer buffer;
};

class IXDriver {
 public:
  virtual ~IXDriver() = default;
  virtual bool GetResolution(const XDriverContext& context, int32_t& x, int32_t& y) = 0;
  virtual bool Flush() = 0;
  virtual bool StrokePath(const XDriverContext& context, const PointList& points, const BrushInfo* stroke,
                          const PenInfo* pen) = 0;
  virtual bool StrokeAndFillPath(const XDriverContext& context, const PointList& points, const BrushInfo* stroke,
                                 const PenInfo* pen, const BrushInfo* fill) = 0;
  virtual bool FillPath(const XDriverContext& context, const PointList& points, const BrushInfo* fill) = 0;
  virtual bool DrawBitmap(const XDriverContext& context, const RECT& rect, const BITMAPINFO* header, const BYTE* bits,
                          DWORD rop) = 0;
  virtual void AttachOutput(CXSpooler* output) = 0;
  virtual bool WriteData(const void* bytes, size_t length) = 0;
  virtual bool WriteText(std::string_view text) = 0;
};

class CXDriver : public IXDriver {
 public:
  bool Flush() override { return true; }
  void AttachOutput(CXSpooler* output) override;
  bool WriteData(const void* bytes, size_t length) override;
  bool WriteText(std::string_view text) override;

 private:
  CXSpooler* m_output = nullptr;
};

class CXDriverDisp : public CXDriver {
 public:
  bool GetResolution(const XDriverContext& context, int32_t& x, int32_t& y) override;
  bool StrokePath(const XDriverContext& context, const PointList& points, const BrushInfo* stroke,
                  const PenInfo* pen) override;
  bool StrokeAndFillPath(const XDriverContext& context, const PointList& points, const BrushInfo* stroke,
                         const PenInfo* pen, const BrushInfo* fill) override;
  bool FillPath(const XDriverContext& context, const PointList& points, const BrushInfo* fill) override;
  bool DrawBitmap(const XDriverContext& context, const RECT& rect, const BITMAPINFO* header, const BYTE* bits,
                  DWORD rop) override;
};

// The print back ends take their resolution from the DEVMODE's print quality.
class CXDriverPrint : public CXDriver {
 public:
  bool GetResolution(const XDriverContext& context, int32_t& x, int32_t& y) override;
};

class CXDriverPCL : public CXDriverPrint {
 public:
  bool StrokePath(const XDriverContext& context, const PointList& points, const BrushInfo* stroke,
                  const PenInfo* pen) override;
  bool StrokeAndFillPath(const XDriverContext& context, const PointList& points, const BrushInfo* stroke,
                         const PenInfo* pen, const BrushInfo* fill) override;
  bool FillPath(const XDriverContext& context, const PointList& points, const BrushInfo* fill) override;
  bool DrawBitmap(const XDriverContext&, const RECT&, const BITMAPINFO*, const BYTE*, DWORD) override { return false; }
};

class CXDriverPS : public CXDriverPrint {
 public:
  bool StrokePath(const XDriverContext& context, const PointList& points, const BrushInfo* stroke,
                  const PenInfo* pen) override;
  bool StrokeAndFillPath(const XDriverContext& context, const PointList& points, const BrushInfo* stroke,
                         const PenInfo* pen, const BrushInfo* fill) override;
  bool FillPath(const XDriverContext& context, const PointList& points, const BrushInfo* fill) override;
  bool DrawBitmap(const XDriverContext& context, const RECT& rect, const BITMAPINFO* header, const BYTE* bits,
                  DWORD rop) override;
};

// The ASCII85 text of the 24-bit DIB's rows, top row first, each row's
// bytes reversed and ended by the end-of-data marker.
std::string EmitAscii85Rows(const BITMAPINFOHEADER& header, const BYTE* bits);

}  // namespace Qvpf
