// The first group of the PJL header's job-attribute items: identification
// and accounting (date and document comments, JCID, CNAM, LUNA, ACID/ACEP,
// BANR, JCRQ), fax, layout and booklet (NLPP, BKLT, BKDN, BKSG, TABS, IEXT,
// MSDA), the paper path and finishing (output bin, copies, staple, punch,
// PNHN, FOLD, FACE, TRCH, TABD, MSIP) and image quality (raster mode,
// colour processing, GREN, EMOD).
#pragma once

#include <string>

#include "framework/jobcontrol/pjl_item.h"

namespace Qvpf {

QV_PJL_ITEM(CPjlDateTimeComment);
QV_PJL_ITEM(CPjlDocumentNameComment);
QV_PJL_ITEM(CPjlPreparedAttr);
QV_PJL_ITEM(CPjlCnam);
QV_PJL_ITEM(CPjlNlpp);
QV_PJL_ITEM(CPjlAcidAcep);
QV_PJL_ITEM(CPjlBanr);
QV_PJL_ITEM(CPjlJcrq);
QV_PJL_ITEM(CPjlTabs);
QV_PJL_ITEM(CPjlFax);
QV_PJL_ITEM(CPjlLuna);
QV_PJL_ITEM(CPjlMsda);
QV_PJL_ITEM(CPjlFace);
QV_PJL_ITEM(CPjlTrch);
QV_PJL_ITEM(CPjlMsip);
QV_PJL_ITEM(CPjlIext);
QV_PJL_ITEM(CPjlOutputBin);
QV_PJL_ITEM(CPjlPunch);
QV_PJL_ITEM(CPjlPnhn);
QV_PJL_ITEM(CPjlFold);
QV_PJL_ITEM(CPjlCopies);
QV_PJL_ITEM(CPjlBksg);
QV_PJL_ITEM(CPjlBklt);
QV_PJL_ITEM(CPjlBkdn);
QV_PJL_ITEM(CPjlRasterMode);
QV_PJL_ITEM(CPjlEmod);
QV_PJL_ITEM(CPjlColorProcessing);
QV_PJL_ITEM(CPjlGren);
QV_PJL_ITEM(CPjlTabd);

// The job's client id: the document monitor's job identifier when the
// monitor is in use, else the "JobID" setting.
class CPjlJcid : public CPjlItem {
 public:
  using CPjlItem::CPjlItem;
  void Write(std::string& text) override;
  virtual bool WriteFromMonitorJob(std::string& text);
  virtual bool WriteFromJobId(std::string& text);
  virtual bool WriteClientId(std::string& text, const std::string& id);
};

// The staple position, from the staple count, the corner settings, the
// orientation and the mixed-size pattern.
class CPjlStaple : public CPjlItem {
 public:
  using CPjlItem::CPjlItem;
  void Write(std::string& text) override;
  virtual bool IsEffectivePortrait();
  virtual bool IsLargeMixedSize();
  virtual void WriteMixedSingle(std::string& text);
  virtual void WriteMixedDual(std::string& text);
  virtual void WriteMixedQuad(std::string& text);
  virtual void WriteSingle(std::string& text);
  virtual void WriteDual(std::string& text);
  virtual void WriteQuad(std::string& text);
  virtual void WriteMixedSecondPattern(std::string& text, const std::string& stapleOption);

 private:
  void WriteStaple(std::string& text, const char* position) { FormatPjlSet(text, "STAPLE", position, false); }
  // The position of the mixed two- and four-staple patterns.
  void WriteMixedMulti(std::string& text, const char* large, const char* portrait, const char* other);
};

}  // namespace Qvpf
