// LogRootCategory.
#include "devlink/snmp/log/log_root_category.h"

#include <algorithm>
#include <mutex>

#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

// Acts as a session itself and passes its settings and outputs on to the sessions in attached_.
// Attaching copies the current state into a session, and each later setter changes the root first
// and then every attached session, all under lock(). The sessions are not owned here: whoever
// destroys one must detach it first or reset the root afterwards.
int LogRootCategory::query_interface(const char* iid, void** view) {
  return answer_log_query(iid, view,
                          {{kIidLogBase, static_cast<ILogBase*>(this)},
                           {kIidLogSession, static_cast<ILogSession*>(this)},
                           {kIidLogSessionControl, static_cast<ILogSessionControl*>(this)},
                           {kIidLogSessionHub, static_cast<ILogSessionHub*>(this)},
                           {kIidLogCategory, static_cast<ILogSessionHub*>(this)}});
}

void LogRootCategory::reset() {
  std::lock_guard guard(lock());
  // Only forgets the sessions without calling them, since the manager has already destroyed them
  // by the time it resets the root.
  attached_.clear();
  LogSession::reset();
}

// The caller holds lock(). Results of the single sessions are dropped, so the setters return kOk.
template <class F>
int LogRootCategory::propagate(F&& apply) {
  for (ILogSession* session : attached_) apply(*session);
  return kOk;
}

int LogRootCategory::add_output(ILogOutput* output) {
  if (!output) return kErrInvalidArg;
  std::lock_guard guard(lock());
  int result = LogSession::add_output(output);
  for (ILogSession* session : attached_) {
    // A failure does not stop the loop: the remaining sessions still get the output, and the last
    // failure is returned.
    if (int status = session->add_output(output)) result = status;
  }
  return result;
}

int LogRootCategory::set_level_mask(uint32_t mask) {
  std::lock_guard guard(lock());
  LogSession::set_level_mask(mask);
  return propagate([mask](ILogSession& session) { session.set_level_mask(mask); });
}

int LogRootCategory::set_indent(int depth) {
  std::lock_guard guard(lock());
  LogSession::set_indent(depth);
  return propagate([depth](ILogSession& session) { session.set_indent(depth); });
}

int LogRootCategory::set_prefix_flags(uint32_t flags) {
  std::lock_guard guard(lock());
  LogSession::set_prefix_flags(flags);
  return propagate([flags](ILogSession& session) { session.set_prefix_flags(flags); });
}

int LogRootCategory::set_radix(int radix) {
  std::lock_guard guard(lock());
  store_radix(radix);
  return propagate([radix](ILogSession& session) { session.set_radix(radix); });
}

int LogRootCategory::attach_session(ILogSession* session) {
  if (!session) return kErrInvalidArg;
  std::lock_guard guard(lock());
  // A second attachment changes nothing, so settings the session was given on its own since then
  // survive.
  if (std::find(attached_.begin(), attached_.end(), session) != attached_.end()) return kOk;
  session->set_level_mask(level_mask());
  session->set_prefix_flags(prefix_flags());
  session->set_radix(radix());
  session->set_indent(indent());
  for (ILogOutput* output : outputs()) {
    // On failure the session keeps what it has received but is not listed; get_session then
    // destroys it.
    if (int status = session->add_output(output)) return status;
  }
  return guard_alloc([&] {
    // Listed last, so that attached_ holds only sessions that took every output.
    attached_.push_back(session);
    return kOk;
  });
}

ILogSession* LogRootCategory::detach_session(ILogSession* session) {
  std::lock_guard guard(lock());
  auto found = std::find(attached_.begin(), attached_.end(), session);
  if (found == attached_.end()) return nullptr;
  attached_.erase(found);
  return session;
}

}  // namespace devlink
