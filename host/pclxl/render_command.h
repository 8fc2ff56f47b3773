// `qvhost render JOB --png DIR [--dpi N] [--pixel X,Y ...]`: a job's pages
// put back together by the page canvas, as PNG files.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qvhost {

// Writes DIR/pageN.png of each page at N dots an inch (the job's own
// resolution unless given) and the colour of each asked pixel of each
// page; the exit code: 0, 1 for a job the reader or the canvas cannot take
// whole, 2 for a bad request.
int Render(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qvhost
