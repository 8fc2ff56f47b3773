// Output made on worker threads while the job goes on: each piece reaches
// the job in the order it was queued, before any byte written after it. The
// output state writes the queued pieces before anything else it is given,
// so the bytes are those the job would hold had each piece been made at
// once.
//
// Errors: bool; Capture answers the render core's 0, or -1 when memory
// runs out.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class DeferredPiece {
 public:
  virtual ~DeferredPiece() = default;  // waits for the piece's worker
  // The worker is done: writing the piece does not wait.
  virtual bool Done() const = 0;
  // Waits for the worker and writes the piece: false when the output fails.
  virtual bool Write() = 0;
};

class DeferredOutput {
 public:
  bool Empty() const { return pieces_.empty(); }
  size_t Count() const { return pieces_.size(); }
  void Queue(std::unique_ptr<DeferredPiece> piece) { pieces_.push_back(std::move(piece)); }
  // Writes the queued pieces from the front: every piece whose worker is
  // done, and then, waiting for them, as many more as leave at most `keep`
  // queued. A write made by a piece itself goes straight through. False
  // when a piece's write fails: the pieces after it are dropped, as a job
  // whose output failed draws nothing more.
  bool Write(size_t keep = 0);
  // Drops every piece unwritten (each after its worker is done).
  void Discard() { pieces_.clear(); }

  // While a capture is open the output's bytes go into it, not to the job:
  // a piece takes the operators it is written after that way, in the
  // graphics state of the moment it was queued.
  bool Capturing() const { return capture_ != nullptr; }
  int Capture(const void* data, DWORD count);
  void OpenCapture(std::vector<BYTE>* capture) { capture_ = capture; }
  void CloseCapture() { capture_ = nullptr; }

 private:
  bool WriteFront();

  std::deque<std::unique_ptr<DeferredPiece>> pieces_;
  std::vector<BYTE>* capture_ = nullptr;
  bool writing_ = false;
};

}  // namespace Qvpf
