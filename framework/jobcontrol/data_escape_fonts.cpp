// The data escape's font substitution table: read from the printer when the
// settings are opened, listed and merged as pairs of NUL-terminated narrow
// texts, and written back to the printer at commit.
#include <atomic>
#include <cstring>

#include "framework/devmode/items/device_model_mgr_ddm.h"
#include "framework/jobcontrol/data_escape.h"

namespace Qvpf {

namespace {

std::atomic<IDataEscapeFontTable*> g_escapeFontTable{nullptr};

// Each face name and its device font name, each with its NUL, then one more
// NUL.
std::string FontPairList(const EscapeFontTable& table) {
  std::string list;
  for (const auto& [face, device] : table) list.append(face).append(1, '\0').append(device).append(1, '\0');
  list.push_back('\0');
  return list;
}

// The NUL-terminated text at `at`, advancing past its NUL; false when it
// does not end inside the data.
bool NextText(const BYTE* data, size_t size, size_t& at, std::string& text) {
  const auto* start = reinterpret_cast<const char*>(data) + at;
  const size_t length = strnlen(start, size - at);
  if (length == size - at) return false;
  text.assign(start, length);
  at += length + 1;
  return true;
}

// The pairs up to the empty face name (or the end of the data); false when a
// pair runs past the data.
bool ParseFontPairs(const BYTE* data, size_t size, EscapeFontTable& pairs) {
  size_t at = 0;
  std::string face;
  std::string device;
  while (at < size) {
    if (!NextText(data, size, at, face)) return false;
    if (face.empty()) return true;
    if (!NextText(data, size, at, device)) return false;
    pairs[face] = device;
  }
  return true;
}

}  // namespace

void SetDataEscapeFontTable(IDataEscapeFontTable* fonts) { g_escapeFontTable = fonts; }

void CDataEscapeContext::ReadFontTable() {
  if (IDataEscapeFontTable* fonts = g_escapeFontTable.load()) fonts->Read(*m_pManager, m_hPrinter, m_FontTable);
}

void CDataEscapeContext::WriteFontTable(HANDLE printer) {
  if (IDataEscapeFontTable* fonts = g_escapeFontTable.load()) fonts->Write(*m_pManager, printer, m_FontTable);
}

LONG CDataEscapeContext::SizeOfFontTable(Request& request) {
  return request.AnswerSize(FontPairList(m_FontTable).size());
}

LONG CDataEscapeContext::GetFontTable(Request& request) {
  const std::string list = FontPairList(m_FontTable);
  return request.Put(list.data(), list.size());
}

LONG CDataEscapeContext::MergeFontPairs(Request& request) {
  // Nothing of a block whose pairs run past its size is taken.
  EscapeFontTable pairs;
  if (!ParseFontPairs(request.data, request.size, pairs)) return kDataEscapeFailure;
  for (auto& [face, device] : pairs) m_FontTable[face] = std::move(device);
  return kDataEscapeDone;
}

}  // namespace Qvpf
