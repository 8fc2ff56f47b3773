// NullLogSession.
#include "devlink/snmp/log/null_log_session.h"

namespace devlink {

// Answers interface queries for the null session with three views of one object: base, session and
// hub, but not session control.
int NullLogSession::query_interface(const char* iid, void** view) {
  return answer_log_query(iid, view,
                          {{kIidLogBase, static_cast<ILogBase*>(this)},
                           {kIidLogSession, static_cast<ILogSession*>(this)},
                           {kIidLogSessionHub, static_cast<ILogSessionHub*>(this)}});
}

}  // namespace devlink
