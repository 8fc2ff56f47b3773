// `qvhost describe`: the device description a printer's plug-ins work
// with, loaded the way they load it (the description cache included), or
// the description that given files make, shown as its compiled tree.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Qvpf {
class CompiledImage;
}

namespace qvhost {

// One statement a line, "<keyword> <value>" (the keyword alone when the
// value is empty), the statements of its block on the lines below it,
// indented by two more spaces. Control characters of a value are written
// as escapes (\n, \r, \t, \xHH), so a statement never spans lines.
void WriteCompiledTree(const Qvpf::CompiledImage& image, std::ostream& out);

// The arguments after the command: [--printer NAME] [FILE...]. Without
// files, the description of the named printer (the sample printer by
// default) as the process's description holder loads it; with files, the
// files (POSIX paths, text or compiled) merged in the order given and
// compiled. Writes the tree and then "source: parsed" or
// "source: cache <Windows path of the cache file>". A description error,
// an unknown printer or bad arguments are reported on `err`; the answer is
// the exit code, 0 on success.
int Describe(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qvhost
