// The settings block and the margins commands of the private data escape.
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "framework/base/unaligned.h"
#include "framework/devmode/items/ddm_adapter.h"
#include "framework/devmode/items/device_model_mgr_ddm.h"
#include "framework/jobcontrol/data_escape.h"
#include "framework/jobcontrol/data_escape_numbers.h"

namespace Qvpf {

namespace {

// Value types of the settings block's entries.
constexpr WORD kEntryInteger = 1;
constexpr WORD kEntryText = 2;
constexpr WORD kEntryFont = 3;

constexpr DWORD kIntegerBytes = sizeof(LONG);
constexpr DWORD kFontBytes = sizeof(LOGFONTA);
constexpr DWORD kMarginsBytes = sizeof(MarginsValue);

// Unidrv rewrites these when they are set, so an unchanged value is not set
// again.
constexpr DdmItemId kUnchangedSkippedIds[] = {0x1103, 0x2012};
// Set first, it is overwritten by items that follow it; set again last.
constexpr DdmItemId kSetLastId = 8;

struct SettingsItem {
  DdmItemId id;
  DWORD typeCode;
  DWORD size;
};

// The order and sizes found here fix the layout of the block. SizeOfSettingsBlock and
// GetSettingsBlock both list anew, so a size answered earlier fits a later get only while the
// manager reports the same items and sizes.
std::vector<SettingsItem> ListSettings(CDeviceModelMgrDdm& manager) {
  std::list<DdmItemId> ids;
  manager.GetAllItemIds(ids);
  std::vector<SettingsItem> items;
  for (const DdmItemId id : ids) {
    DWORD type = 0;
    const DWORD size = manager.GetItemValueType(id, &type);
    items.push_back({id, type, size});
  }
  return items;
}

// Header, one 12-byte entry per item, then the values without padding. Two integers of 4 bytes and
// a text of 32 give 8 + 36 + 40 = 84.
size_t SettingsBlockSize(const std::vector<SettingsItem>& items) {
  size_t size = kSettingsBlockHeaderSize + sizeof(DataEscapeSettingEntry) * items.size();
  for (const SettingsItem& item : items) size += item.size;
  return size;
}

// The item's entry type, and its value into its zeroed slot of the value
// area when it can be read (a setting the printer's model lacks keeps
// zeros); false for a type the block cannot carry.
bool ReadSettingValue(CDeviceModelMgrDdm& manager, const SettingsItem& item, BYTE* slot, WORD& type) {
  switch (item.typeCode) {
    case kDdmTypeInteger: {
      type = kEntryInteger;
      LONG value = 0;
      if (item.size >= kIntegerBytes && SUCCEEDED(manager.GetItemInt(nullptr, 0, item.id, &value)))
        std::memcpy(slot, &value, sizeof value);
      return true;
    }
    case kDdmTypeText: {
      type = kEntryText;
      DWORD length = item.size;
      // The call writes straight into the slot, so a failure may leave part of a text there; the
      // slot is zeroed again. An item of size 0 has no slot and is not read.
      if (item.size > 0 && FAILED(manager.GetItemText(nullptr, 0, item.id, reinterpret_cast<LPSTR>(slot), &length)))
        std::memset(slot, 0, item.size);
      return true;
    }
    case kDdmTypeFont: {
      type = kEntryFont;
      LOGFONTA font{};
      if (item.size >= kFontBytes && SUCCEEDED(manager.GetItemLogFontA(item.id, &font)))
        std::memcpy(slot, &font, sizeof font);
      return true;
    }
    default: return false;
  }
}

// Copies the entry out because the client's data area may start at any address. The caller must
// know that the index lies below a count that fits the block; nothing is checked here.
DataEscapeSettingEntry ReadEntry(const BYTE* block, size_t index) {
  return LoadUnaligned<DataEscapeSettingEntry>(block + kSettingsBlockHeaderSize +
                                               index * sizeof(DataEscapeSettingEntry));
}

// Every entry of a known type lies inside the value area and is as large as
// its type needs.
bool EntriesFit(const BYTE* block, WORD count, DWORD total) {
  for (size_t i = 0; i < count; ++i) {
    const DataEscapeSettingEntry entry = ReadEntry(block, i);
    const bool known = entry.wType == kEntryInteger || entry.wType == kEntryText || entry.wType == kEntryFont;
    if (!known) continue;
    // Added in 64 bits: an offset of 0xFFFFFFFC with a size of 8 would wrap to 4 in 32 bits and
    // pass.
    if (ULONGLONG{entry.dwOffset} + entry.dwSize > total) return false;
    if (entry.wType == kEntryInteger && entry.dwSize < kIntegerBytes) return false;
    if (entry.wType == kEntryFont && entry.dwSize < kFontBytes) return false;
  }
  return true;
}

}  // namespace

LONG CDataEscapeContext::SizeOfSettingsBlock(Request& request) {
  if (!Ready()) return kDataEscapeFailure;
  return request.AnswerSize(SettingsBlockSize(ListSettings(*m_pManager)));
}

LONG CDataEscapeContext::GetSettingsBlock(Request& request) {
  if (!Ready()) return kDataEscapeFailure;
  const std::vector<SettingsItem> items = ListSettings(*m_pManager);
  const size_t size = SettingsBlockSize(items);
  if (request.size != size || items.size() > 0xFFFF) return kDataEscapeFailure;
  // Built aside, so a failure on a later item leaves the client's data area as it was. The zero
  // fill also serves the unused WORD of the header and the slots of settings that cannot be read.
  std::vector<BYTE> block(size, 0);
  const auto count = static_cast<WORD>(items.size());
  const auto total = static_cast<DWORD>(size - kSettingsBlockHeaderSize - sizeof(DataEscapeSettingEntry) * count);
  std::memcpy(block.data(), &count, sizeof count);
  std::memcpy(block.data() + 4, &total, sizeof total);
  BYTE* values = block.data() + kSettingsBlockHeaderSize + sizeof(DataEscapeSettingEntry) * count;
  DWORD offset = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    DataEscapeSettingEntry entry{TranslateItemId(items[i].id), 0, items[i].size, offset};
    if (!ReadSettingValue(*m_pManager, items[i], values + offset, entry.wType)) return kDataEscapeFailure;
    std::memcpy(block.data() + kSettingsBlockHeaderSize + i * sizeof entry, &entry, sizeof entry);
    offset += items[i].size;
  }
  return request.Put(block.data(), block.size());
}

LONG CDataEscapeContext::SetSettingsBlock(Request& request) {
  if (!Ready() || request.size < kSettingsBlockHeaderSize) return kDataEscapeFailure;
  WORD count = 0;
  DWORD total = 0;
  std::memcpy(&count, request.data, sizeof count);
  std::memcpy(&total, request.data + 4, sizeof total);
  const BYTE* values = request.data + kSettingsBlockHeaderSize + sizeof(DataEscapeSettingEntry) * count;
  // The three parts must add up to the data area exactly, in 64 bits so that a huge total cannot
  // wrap: one integer entry needs 8 + 12 + 4 = 24. This test stands before EntriesFit, which reads
  // count entries from the block.
  if (ULONGLONG{kSettingsBlockHeaderSize} + ULONGLONG{sizeof(DataEscapeSettingEntry)} * count + total != request.size ||
      !EntriesFit(request.data, count, total))
    return kDataEscapeFailure;

  // Taken before the first set, so the entries are compared with what the settings held when the
  // block arrived, not with what an earlier entry changed.
  LONG unchanged[std::size(kUnchangedSkippedIds)] = {};
  if (!m_bPostScript)
    for (size_t i = 0; i < std::size(kUnchangedSkippedIds); ++i)
      m_pManager->GetItemInt(nullptr, 0, kUnchangedSkippedIds[i], &unchanged[i]);
  auto skipped = [&](DdmItemId id, LONG value) {
    for (size_t i = 0; i < std::size(kUnchangedSkippedIds); ++i)
      if (!m_bPostScript && id == kUnchangedSkippedIds[i] && value == unchanged[i]) return true;
    return false;
  };

  bool setLast = false;
  LONG lastValue = 0;
  for (size_t i = 0; i < count; ++i) {
    const DataEscapeSettingEntry entry = ReadEntry(request.data, i);
    const DdmItemId id = TranslateEscapeNumber(entry.wNumber);
    const BYTE* value = values + entry.dwOffset;
    if (entry.wType == kEntryInteger) {
      LONG number = 0;
      std::memcpy(&number, value, sizeof number);
      // Set in its place as well and repeated after the loop; when the block holds the item twice,
      // the last value is the one repeated.
      if (id == kSetLastId) {
        setLast = true;
        lastValue = number;
      }
      // Results of the setters are not looked at: the answer 1 means the block was well formed,
      // not that each value was taken. A number unknown to the table arrives here as id 0, which
      // no adapter serves.
      if (!skipped(id, number)) m_pManager->SetItemInt(nullptr, 0, id, number);
    } else if (entry.wType == kEntryText) {
      // Terminated here, so no read passes the entry's slot.
      const std::string text(reinterpret_cast<const char*>(value), entry.dwSize);
      m_pManager->SetItemText(nullptr, 0, id, text.c_str(), entry.dwSize);
    } else if (entry.wType == kEntryFont) {
      LOGFONTA font;
      std::memcpy(&font, value, sizeof font);
      m_pManager->SetItemLogFontA(id, font);
    }
  }
  if (setLast) m_pManager->SetItemInt(nullptr, 0, kSetLastId, lastValue);
  return kDataEscapeDone;
}

LONG CDataEscapeContext::SizeOfMarginsPaperList(Request& request) {
  return request.AnswerSize(m_pManager ? m_MarginsEntries.PaperList(*m_pManager).size() : 3);
}

LONG CDataEscapeContext::GetMarginsPaperList(Request& request) {
  // The length is given because a std::string made from the bare literal would stop at its first
  // NUL and hold one byte.
  const std::string list = m_pManager ? m_MarginsEntries.PaperList(*m_pManager) : std::string("0\0\0", 3);
  return request.Put(list.data(), list.size());
}

LONG CDataEscapeContext::GetMarginsValue(Request& request) { return request.Put(m_Margins.data(), kMarginsBytes); }

LONG CDataEscapeContext::SetMarginsValue(Request& request) {
  // A longer data area is accepted and its surplus ignored. Only the context's own margins change
  // here; ChangeMarginsEntry with flag 0x2 hands them on to a paper's entry.
  if (request.size < kMarginsBytes) return kDataEscapeTooSmall;
  std::memcpy(m_Margins.data(), request.data, kMarginsBytes);
  return kDataEscapeDone;
}

LONG CDataEscapeContext::ChangeMarginsEntry(Request& request) {
  if (!Ready()) return kDataEscapeFailure;
  const std::string paper = request.Text();
  // Of these three bits the lowest one set decides: flags 0x6 store and do not free. Store is
  // given m_Margins, so a client puts its value there with SetMarginsValue first.
  if (request.flags & 0x1) return m_MarginsEntries.Load(*m_pManager, paper, m_Margins);
  if (request.flags & 0x2) return m_MarginsEntries.Store(*m_pManager, paper, m_Margins);
  if (request.flags & 0x4) return m_MarginsEntries.Free(*m_pManager, paper);
  return kDataEscapeFailure;
}

}  // namespace Qvpf
