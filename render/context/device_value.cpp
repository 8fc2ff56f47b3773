// The render core's everyday reader of a device setting by id.
#include "render/context/device_value.h"

#include <algorithm>
#include <array>
#include <optional>

#include "render/context/render_context.h"

namespace Qvpf {
namespace {

constexpr DeviceSettingId kFineModeSetting = 346;
constexpr DeviceSettingId kProtocolSetting = 8205;
constexpr ULONGLONG kProtocolWithoutPjl = 0x01010802;

// A setting applies when its controlling setting holds one of the values
// (when `among`) or none of them (otherwise).
struct Applicability {
  DeviceSettingId first, last, control;
  std::array<WORD, 2> values;
  bool among;
};
constexpr Applicability kApplicability[] = {
    {278, 281, kModeSetting, {1, 1}, false},        {291, 291, kModeSetting, {1, 1}, false},
    {392, 400, kModeSetting, {1, 1}, false},        {1317, 1317, kModeSetting, {1, 1}, false},
    {454, 454, kModeSetting, {1, 1}, true},         {1308, 1308, kModeSetting, {1, 1}, true},
    {1311, 1311, kModeSetting, {1, 1}, true},       {1318, 1318, kModeSetting, {1, 1}, true},
    {1307, 1307, kSelectorSetting, {8, 8}, true},   {273, 277, kLayoutModeSetting, {2, 4}, true},
    {282, 288, kLayoutModeSetting, {2, 4}, true},   {1303, 1304, kLayoutModeSetting, {2, 4}, true},
    {1832, 1833, kLayoutModeSetting, {2, 4}, true},
};

std::optional<WORD> ReadWord(const DeviceSettingScope& scope, DeviceSettingId id) {
  WORD type = kTypeWord;
  DWORD size = sizeof(WORD);
  WORD value = 0;
  if (GetDeviceSetting(id, scope, &type, &size, &value) != kSettingDelivered) return std::nullopt;
  return value;
}

enum class Applies { Yes, No, Unknown };

Applies Check(const DeviceSettingScope& scope, DeviceSettingId id) {
  const auto rule = std::find_if(std::begin(kApplicability), std::end(kApplicability),
                                 [id](const Applicability& r) { return id >= r.first && id <= r.last; });
  if (rule == std::end(kApplicability)) return Applies::Yes;
  const std::optional<WORD> control = ReadWord(scope, rule->control);
  if (!control) return Applies::Unknown;
  const bool among = std::find(rule->values.begin(), rule->values.end(), *control) != rule->values.end();
  return among == rule->among ? Applies::Yes : Applies::No;
}

ULONGLONG Masked(ULONGLONG value, DWORD size) {
  return size >= sizeof value ? value : value & ((1ull << (8 * size)) - 1);
}

}  // namespace

ULONGLONG QueryDeviceValue(const DeviceSettingScope& scope, DeviceSettingId id, WORD type, DWORD size) {
  PropertyDescriptor descriptor;
  if (!FindPropertyDescriptor(scope, id, &descriptor)) return kDeviceValueUnknown;
  ULONGLONG value = 0;
  const bool read = GetDeviceSetting(id, scope, &type, &size, &value) == kSettingDelivered;
  if (read && id == kFineModeSetting) return ReadWord(scope, kResolutionSetting) == 600 ? Masked(value, size) : 0;
  if (read && id == kProtocolSetting)
    return ReadWord(scope, kPjlOffSetting) == 1 ? kProtocolWithoutPjl : Masked(value, size);
  // Every setting a rule covers falls back to zero (a null text for 1832
  // and 1833), also when the accessors refused the ruled-out text.
  switch (Check(scope, id)) {
    case Applies::Yes: return read ? Masked(value, size) : kDeviceValueUnknown;
    case Applies::No: return 0;
    case Applies::Unknown: break;
  }
  return kDeviceValueUnknown;
}

ULONGLONG QueryDeviceValue(RenderContext& context, DeviceSettingId id, WORD type, DWORD size) {
  return QueryDeviceValue(SettingScopeOf(context), id, type, size);
}

namespace {

constexpr WORD kMixedEdgeCode = 1542;
constexpr DWORD kNoKind = 0;

struct EdgeKind {
  WORD code;
  DWORD kind;
};
constexpr EdgeKind kEdgeKinds[] = {{257, 1}, {514, 1}, {771, 2}, {1028, 2}};
constexpr DWORD kShortEdgePapers[] = {8, 12, 257, 282, 3};
constexpr DWORD kLongEdgePapers[] = {9, 13, 258, 283, 1};

bool Lists(const DWORD (&papers)[5], DWORD paperId) {
  return std::find(std::begin(papers), std::end(papers), paperId) != std::end(papers);
}

DWORD KindOfCode(WORD code, DWORD paperId) {
  if (code == kMixedEdgeCode) {
    if (Lists(kShortEdgePapers, paperId)) return 1;
    return Lists(kLongEdgePapers, paperId) ? 2 : kNoKind;
  }
  for (const EdgeKind& row : kEdgeKinds)
    if (row.code == code) return row.kind;
  return kNoKind;
}

}  // namespace

bool IsMediaForTray(const MediaTrayRequest& request) {
  DWORD kind = KindOfCode(request.edgeCodes[0], request.paperId);
  if (kind == kNoKind) kind = KindOfCode(request.edgeCodes[1], request.paperId);
  // Without an edge the tray alone would decide, but the paper-source
  // records of the device data carry no field that classes a tray: such a
  // page keeps its pictures upright rather than turning them on a guess.
  if (kind == kNoKind) return false;
  DWORD expected = request.flag == 1 ? 2 : 1;
  if (request.mode == 0 && (request.type == 2 || request.type == 8)) expected = 3 - expected;
  if (request.mode == 1) expected = request.type;
  return kind != expected;
}

}  // namespace Qvpf
