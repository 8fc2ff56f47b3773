// The makers of the job-control texts that open and close a print job, and
// the PJL one: its header runs a fixed sequence of items, each reading the
// settings through the device model manager and the facts of the job from
// its job-information block, and ends with the switch to the page
// description language; its trailer ends the job.
#pragma once

#include <string>

#include "framework/jobcontrol/pjl_item.h"

namespace Qvpf {

class CDeviceModelMgr;
class CJobInfoBlock;

class CJclMakerBase {
 public:
  // Both are borrowed; the caller keeps them alive while the maker lives.
  CJclMakerBase(CDeviceModelMgr& manager, CJobInfoBlock& block) : m_manager(manager), m_block(block) {}
  virtual ~CJclMakerBase() = default;
  CJclMakerBase(const CJclMakerBase&) = delete;
  CJclMakerBase& operator=(const CJclMakerBase&) = delete;

  // Append the text that opens, respectively closes, the job to the
  // caller's text; the base writes nothing. True.
  virtual bool WriteHeader(std::string& text);
  virtual bool WriteTrailer(std::string& text);

 protected:
  CDeviceModelMgr& m_manager;
  CJobInfoBlock& m_block;
};

class CPjlMaker : public CJclMakerBase {
 public:
  // bookletSheets: the caller's count of booklet sheets, read by the
  // booklet-type item when the header is written; nullptr for none.
  CPjlMaker(CDeviceModelMgr& manager, CJobInfoBlock& block, const int* bookletSheets);

  // Refreshes the constrained options, then appends the header: the
  // universal exit, the job mode, the items of the PDL kind and the
  // language switch. Each call reads the settings again. True.
  bool WriteHeader(std::string& text) override;
  // Appends the universal exit and the end of the job. True.
  bool WriteTrailer(std::string& text) override;

  // From "PDLKind"; PCL when the setting cannot be read or names no kind.
  void DetectPdlKind();
  int GetPdlKind() const { return m_pdlKind; }

 private:
  int m_pdlKind = kPdlPcl;
  const int* m_pBookletSheets;
};

// The frame of the job: the universal exit (no terminator), the job mode,
// the switch to the page description language and the end of the job.
QV_PJL_ITEM(CPjlUniversalExit);
QV_PJL_ITEM(CPjlJobMode);
QV_PJL_ITEM(CPjlEnterLanguage);
QV_PJL_ITEM(CPjlEndOfJob);

}  // namespace Qvpf
