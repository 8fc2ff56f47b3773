// Output made on worker threads while the job goes on.
#include "render/pclxl/deferred_output.h"

#include <new>

namespace Qvpf {

// Writes queued pieces strictly from the front: WriteFront unqueues a piece and raises writing_
// before the piece's own Write runs, so a nested call to Write returns at once instead of starting
// the next piece.
bool DeferredOutput::WriteFront() {
  const std::unique_ptr<DeferredPiece> piece = std::move(pieces_.front());
  pieces_.pop_front();
  writing_ = true;
  const bool written = piece->Write();
  writing_ = false;
  if (!written) pieces_.clear();
  return written;
}

bool DeferredOutput::Write(size_t keep) {
  if (writing_) return true;
  while (!pieces_.empty() && pieces_.front()->Done())
    if (!WriteFront()) return false;
  // With keep 2 and five pieces still queued, three are waited for.
  while (pieces_.size() > keep)
    if (!WriteFront()) return false;
  return true;
}

int DeferredOutput::Capture(const void* data, DWORD count) {
  const auto* bytes = static_cast<const BYTE*>(data);
  try {
    capture_->insert(capture_->end(), bytes, bytes + count);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return int(count);
}

}  // namespace Qvpf
