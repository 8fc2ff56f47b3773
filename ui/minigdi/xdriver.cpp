// The Mini-GDI back ends: GDI on the screen, PostScript text and PCL XL
// operators for print.
#include "ui/minigdi/xdriver.h"

#include <cstring>

namespace Qvpf {

// Collects what a print back end writes: text and raw bytes both pass through WriteData into the
// attached sink's buffer, which is emptied on attaching and kept zero-terminated.
void OutputBuffer::Append(const void* bytes, size_t length) {
  if (length == 0) return;
  // An exact fit grows the buffer too: 1000 bytes used plus 24 more takes the capacity from 1024
  // to 2048.
  if (m_capacity - m_used <= length) {
    m_capacity += static_cast<uint32_t>(((length >> 10) + 1) << 10);
    m_data.resize(size_t(m_capacity) + 4);
  }
  std::memcpy(m_data.data() + m_used, bytes, length);
  m_used += static_cast<uint32_t>(length);
  m_data[m_used] = 0;
}

void CXDriver::AttachOutput(CXSpooler* output) {
  m_output = output;
  if (m_output) m_output->buffer.Clear();
}

bool CXDriver::WriteData(const void* bytes, size_t length) {
  if (bytes && length != 0 && m_output) m_output->buffer.Append(bytes, length);
  return true;
}

bool CXDriver::WriteText(std::string_view text) { return WriteData(text.data(), text.size()); }

bool CXDriverPrint::GetResolution(const XDriverContext& context, int32_t& x, int32_t& y) {
  if (!context.devmode) return false;
  x = y = context.devmode->dmPrintQuality;
  return true;
}

}  // namespace Qvpf
