// The private escape's read and write of the watermark definitions, named in
// the ANSI code page its callers use.
#include "ui/docevent/watermark_escape.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "framework/base/text_convert.h"
#include "framework/model/device_model_mgr.h"
#include "ui/docevent/watermark_info.h"
#include "ui/docevent/watermark_list.h"

namespace Qvpf {

namespace {

// Moves watermark definitions between the settings and the private escape's records, each a byte
// image of a WatermarkLayout, which is why the two sizes must agree. A definition is read by
// selecting it, which overwrites the current settings, and taking the record from them; it is
// written by composing the record into the settings and saving from there. Read and WriteUser
// therefore hold a CurrentWatermark while they run, which puts the earlier watermark back at the
// end. Select is meant to change the current watermark and holds none.
static_assert(sizeof(EscapeWatermark) == sizeof(WatermarkLayout));

std::optional<EscapeWatermark> RecordOf(IDeviceModelMgr& manager) {
  CWatermarkInfo info(manager);
  if (!info.GetWatermarkLayout(info.layout)) return std::nullopt;
  EscapeWatermark record{};
  std::memcpy(record.data(), &info.layout, record.size());
  return record;
}

void Compose(IDeviceModelMgr& manager, const std::u16string& name, const EscapeWatermark& record) {
  CWatermarkInfo info(manager);
  std::memcpy(&info.layout, record.data(), record.size());
  info.ComposeWatermarkText();
  // The layout has no field for the name, so the name goes to its own setting.
  manager.SetCurrentOptionW("wmName", name);
}

// The current watermark, put back when the object ends.
class CurrentWatermark {
 public:
  // Must be created before the first Select or Compose, since it keeps what the settings hold at
  // that moment.
  explicit CurrentWatermark(IDeviceModelMgr& manager) : m_manager(manager), m_record(RecordOf(manager)) {
    manager.GetCurrentOptionW("wmName", m_name);
  }
  ~CurrentWatermark() {
    // When the record could not be read at the start, nothing is put back, the name included.
    if (m_record) Compose(m_manager, m_name, *m_record);
  }
  CurrentWatermark(const CurrentWatermark&) = delete;
  CurrentWatermark& operator=(const CurrentWatermark&) = delete;

 private:
  IDeviceModelMgr& m_manager;
  std::optional<EscapeWatermark> m_record;
  std::u16string m_name;
};

void ReadEach(IDeviceModelMgr& manager, CWaterMarkList& list, const WatermarkNames& names, EscapeWatermarks& out) {
  for (const std::u16string& name : names) {
    if (FAILED(list.Select(manager, name))) continue;
    // Names that turn into the same ANSI text share one entry, and the one read last stays.
    if (auto record = RecordOf(manager)) out[WideToAnsi(name)] = *record;
  }
}

}  // namespace

void CDataEscapeWatermarks::Read(CDeviceModelMgr& manager, EscapeWatermarks& predefined, EscapeWatermarks& user) {
  CWaterMarkList& list = CWaterMarkList::GetInstance(manager);
  const CurrentWatermark kept(manager);
  ReadEach(manager, list, list.Predefined().GetNames(), predefined);
  WatermarkNames names;
  list.User().EnumUserWatermarks(names);
  ReadEach(manager, list, names, user);
}

bool CDataEscapeWatermarks::Current(CDeviceModelMgr& manager, EscapeWatermark& record) {
  const auto current = RecordOf(manager);
  if (current) record = *current;
  return current.has_value();
}

bool CDataEscapeWatermarks::Select(CDeviceModelMgr& manager, const std::string& name, const EscapeWatermark& record) {
  Compose(manager, AnsiToWide(name), record);
  std::u16string selected;
  // Success is judged by reading the name back, not by the results of the single stores.
  return SUCCEEDED(manager.GetCurrentOptionW("wmName", selected)) && selected == AnsiToWide(name);
}

void CDataEscapeWatermarks::WriteUser(CDeviceModelMgr& manager, const EscapeWatermarks& user) {
  CWaterMarkUserDef& stored = CWaterMarkList::GetInstance(manager).User();
  const CurrentWatermark kept(manager);
  WatermarkNames names;
  stored.EnumUserWatermarks(names);
  // Definitions the caller dropped go first, so that their places are free when Save compares the
  // count with the maximum.
  for (const std::u16string& name : names)
    if (!user.count(WideToAnsi(name))) stored.RemoveDefinition(name);
  for (const auto& [name, record] : user) {
    // Save takes its values from the current settings, so the record has to be put there first.
    Compose(manager, AnsiToWide(name), record);
    stored.Save(manager, AnsiToWide(name));
  }
}

DWORD CDataEscapeWatermarks::MaxUserCount(CDeviceModelMgr& manager) { return CWaterMarkUserDef::MaxCount(manager); }

CDataEscapeWatermarks& EscapeWatermarkDefinitions() {
  static CDataEscapeWatermarks definitions;
  return definitions;
}

}  // namespace Qvpf
