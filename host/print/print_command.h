// `qvhost print`: prints documents the way an application does, on a
// printer DC the core driver opens: StartDocW, each page between StartPage
// and EndPage, EndDoc; then writes the bytes of the spooler's job to a file.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <win/wingdiapi.h>

namespace qvhost {

// The arguments after the command: [--printer NAME] [--output FILE]
// [--answer ANSWER ...] [-o FEATURE=OPTION ...] [DOCUMENT...]. The job
// starts from the printer's stored settings (the user's, else the
// printer's default), handed to CreateDCW as an application hands its
// DEVMODE; each -o changes a setting for this job alone, checked as
// `qvhost options` checks it; the settings that hold for one job (a mailbox
// number, a print time, a job id) are given here alone. Without documents it
// prints the built-in test page; each document is a text file or a BMP or PNG picture
// (POSIX paths), all in one job. The printer's driver sees the job through
// its document events; the prompts they open take the answers
// ("passcode=CODE", "account=CODE" or "cancel", see PromptAnswers), and a
// prompt left without one is cancelled. A held job's user id and passcode
// are not asked at print time: they come with the job type from the
// printer's settings (`qvhost options`), as the printing preferences keep
// them, and the driver only checks them. A line on `out` for each page as it
// is printed, then one for the job: its id, pages, bytes and time. The
// job's bytes go to FILE when one is named; otherwise they stay with the
// spooler alone. A document that cannot be read, a printer or driver that
// cannot be opened, a refused document, page or drawing call, or a
// cancelled prompt is reported on `err` and cancels the job: no job is left
// finished and no output file is written; the message boxes the driver
// showed on the way (a refused job's reason) follow on `err`. The answer is
// the exit code, 0 on success.
int Print(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// What a program does on the printer DC besides printing its documents:
// `beforePages` runs once the document has started, before its first page
// (false cancels the job), `onEachPage` as each page's drawing ends; without documents a job of no pages is printed
// when `testPageWhenEmpty` is false.
struct PrintSteps {
  std::function<bool(HDC dc, std::ostream& out, std::ostream& err)> beforePages;
  // Runs on every page once the document drew it, before the page ends
  // (false cancels the job).
  std::function<bool(HDC dc, std::ostream& out, std::ostream& err)> onEachPage;
  bool testPageWhenEmpty = true;
};
// Print with the steps; `command` names the program in messages.
int PrintWithSteps(const std::vector<std::string>& arguments, const PrintSteps& steps, std::ostream& out,
                   std::ostream& err);

}  // namespace qvhost
