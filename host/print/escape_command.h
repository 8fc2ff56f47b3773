// `qvhost escape`: the escapes an application sends to the printer driver
// through ExtEscape on its printer DC, then the pages of a document, in one
// job.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qvhost {

// The arguments after the command: [--printer NAME] [--document FILE]
// [--output JOB] [-o FEATURE=OPTION ...] STEP ... [--each-page STEP ...] (-o as
// `qvhost print` takes it). Each escape's code is decimal or
// 0x-hexadecimal, its input the hexadecimal bytes after the colon, its
// output buffer OUTSIZE bytes (by default the size the escape answers in).
// A step fill:LEFT,TOP,RIGHT,BOTTOM draws a black rectangle there instead.
// The steps after --each-page run on every page of the document once its
// drawing is done, before the page ends, as a document event's marks do.
// Once the document has started, the escapes are sent in order, each
// printed with its answer and its output in hexadecimal (and as text when
// the output holds a terminated text); then the document's pages (none
// without a document) are printed and the job's bytes written to JOB.
// The answer is the exit code, 0 on success.
int Escape(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qvhost
