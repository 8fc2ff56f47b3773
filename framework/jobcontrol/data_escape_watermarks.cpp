// The data escape's watermark lists: the names of the predefined and the
// user's definitions, and select, save and delete by name. Saved and deleted
// user definitions reach the user's store at commit.
#include <atomic>

#include "framework/devmode/items/device_model_mgr_ddm.h"
#include "framework/jobcontrol/data_escape.h"

namespace Qvpf {

namespace {

std::atomic<IDataEscapeWatermarks*> g_escapeWatermarks{nullptr};

constexpr DWORD kSelectBit = 0x1;
constexpr DWORD kSaveBit = 0x2;
constexpr DWORD kDeleteBit = 0x4;

// Each name and its NUL, then one more NUL.
std::string NameList(const EscapeWatermarks& predefined, const EscapeWatermarks& user) {
  std::string list;
  for (const EscapeWatermarks* names : {&predefined, &user})
    for (const auto& entry : *names) list.append(entry.first).push_back('\0');
  list.push_back('\0');
  return list;
}

}  // namespace

void SetDataEscapeWatermarks(IDataEscapeWatermarks* watermarks) { g_escapeWatermarks = watermarks; }

void CDataEscapeContext::ReadWatermarks() {
  if (IDataEscapeWatermarks* watermarks = g_escapeWatermarks.load())
    watermarks->Read(*m_pManager, m_PredefinedWatermarks, m_UserWatermarks);
}

void CDataEscapeContext::WriteWatermarks() {
  if (IDataEscapeWatermarks* watermarks = g_escapeWatermarks.load())
    watermarks->WriteUser(*m_pManager, m_UserWatermarks);
}

LONG CDataEscapeContext::SizeOfWatermarkNames(Request& request) {
  return request.AnswerSize(NameList(m_PredefinedWatermarks, m_UserWatermarks).size());
}

LONG CDataEscapeContext::GetWatermarkNames(Request& request) {
  const std::string list = NameList(m_PredefinedWatermarks, m_UserWatermarks);
  return request.Put(list.data(), list.size());
}

LONG CDataEscapeContext::ChangeWatermark(Request& request) {
  const std::optional<std::string> name = request.TerminatedText();
  if (!name) return kDataEscapeFailure;
  // Only the first bit set counts.
  if (request.flags & kSelectBit) return SelectWatermark(*name);
  if (request.flags & kSaveBit) return SaveWatermark(*name);
  if (request.flags & kDeleteBit) return DeleteWatermark(*name);
  return kDataEscapeFailure;
}

LONG CDataEscapeContext::SelectWatermark(const std::string& name) {
  auto found = m_PredefinedWatermarks.find(name);
  if (found == m_PredefinedWatermarks.end()) found = m_UserWatermarks.find(name);
  if (found == m_UserWatermarks.end()) return kDataEscapeNoWatermark;
  IDataEscapeWatermarks* watermarks = g_escapeWatermarks.load();
  if (!watermarks || !Ready() || !watermarks->Select(*m_pManager, name, found->second)) return kDataEscapeFailure;
  return kDataEscapeDone;
}

LONG CDataEscapeContext::SaveWatermark(const std::string& name) {
  IDataEscapeWatermarks* watermarks = g_escapeWatermarks.load();
  if (name.empty() || m_PredefinedWatermarks.count(name) || !watermarks || !Ready()) return kDataEscapeFailure;
  // A new name beyond what the description allows would be refused at
  // commit; it is refused here, with nothing kept.
  if (!m_UserWatermarks.count(name) && m_UserWatermarks.size() >= watermarks->MaxUserCount(*m_pManager))
    return kDataEscapeFailure;
  EscapeWatermark record{};
  if (!watermarks->Current(*m_pManager, record)) return kDataEscapeFailure;
  m_UserWatermarks[name] = record;
  return kDataEscapeDone;
}

LONG CDataEscapeContext::DeleteWatermark(const std::string& name) {
  return m_UserWatermarks.erase(name) ? kDataEscapeDone : kDataEscapeNoWatermark;
}

}  // namespace Qvpf
