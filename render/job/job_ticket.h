// The XML job ticket ahead of the PJL job header of a job with special
// pages (covers, inserted sheets, page ranges on other paper): a "jota"
// document whose job-template attributes describe each special page with
// its media, the stored numeric codes turned into the texts the device
// description gives their options ("*JOTASyntax:", "*JOTAValue:").
//
// The ticket is written as text, each container on a line of its own after
// CR LF and one tab a level. A cover the description gives no cover-type
// value for is left out and the user told so in a message; any other
// failure writes no ticket at all. The job header is written all the same.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class IDeviceModelMgr;

class CJOTAMaker {
 public:
  // The manager is borrowed for the maker's life.
  explicit CJOTAMaker(IDeviceModelMgr& manager) : m_manager(manager) {}
  virtual ~CJOTAMaker() = default;
  CJOTAMaker(const CJOTAMaker&) = delete;
  CJOTAMaker& operator=(const CJOTAMaker&) = delete;

  // Whether "pfsst_JOTA_SpecialPages" reads exactly "ON".
  bool IsSpecialPagesTicketOn();
  // Appends the ticket of the stored special pages to the text (nothing
  // when there are none or any step fails); a message box tells of covers
  // left out. True.
  virtual bool Make(std::string& text);

 private:
  IDeviceModelMgr& m_manager;
};

// The ticket of the summary's bytes into `text` (replacing it); false, with
// `text` empty, when no ticket results. A cover whose printing choice has
// no ticket value is left out alone; `leftOutCovers`, when given, counts
// them.
bool BuildSpecialPagesTicket(IDeviceModelMgr& manager, std::string& text, DWORD length, const BYTE* summary,
                             size_t* leftOutCovers = nullptr);

}  // namespace Qvpf
