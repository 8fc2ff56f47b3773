// The readable source of a model's device data, compiled into a DeviceDataWriter.
//
// A source is a list of blocks. "[kind key]" opens a block (just "[header]"
// for the file header); each following "name = value" line sets one of its
// fields; "#" starts a comment outside quotes. Lengths are in 0.1 mm.
//
// Values:
//   text    "plain text" (ANSI), or @s:n, string n of the module named by
//           element s - 1 of header field 35
//   size    W x H
//   area    W x H at X Y          (a size and the offset of its top-left corner)
//   range   W x H .. W x H        (smallest and largest size)
//   value   type:number or text:"..." with the types flag, short, word, int,
//           dword, float (raw bits), byte, long
//   keys    numbers separated by blanks
//
// Blocks and their fields (all but "name" optional; numbers default to 0):
//   [header]       ident, version, level, product (plain texts and a number);
//                  "field N" = numbers, or texts, of header field N (1-41)
//   [paper key]    name, custom (0/1), sheet (size), range (custom papers),
//                  printable (area), back (area, the back of a duplex
//                  sheet), dmpaper, mediasize, duplex (0/1), feed (0 short
//                  edge first, 1 long edge first)
//   [source key]   name, largest, smallest (sizes), code (PCL XL
//   [media key]    MediaSource, or the media type), takes, refuses (paper
//                  keys), duplex (0/1), language (text)
//   [font key]     face, name, names, aliases (lists of texts), data
//                  (hexadecimal bytes), id, entry = id value (repeatable)
//   [setting key]  name, type, default, option = key value text
//                  (repeatable, in option order), label (text)
// Every block also takes file = ddd or cdd (default ddd): the file that
// holds its record. Fields the header's level leaves out of a record are
// accepted and not written: duplex and back up to level 511, feed up to
// 1279, language, label and the font entries up to 1023. The pair records that papers, sources and media name are
// made by the compiler, one per distinct pair, in the ".ddd" file.
#pragma once

#include <memory>
#include <string>

#include "host/devdata/device_data_writer.h"

namespace Qvhost {

// Compiles the source text into a new writer. False with "line N: ..." in
// error when a line does not parse or a block lacks what it needs.
bool CompileDeviceDataSource(const std::string& text, std::unique_ptr<DeviceDataWriter>& writer, std::string& error);
// The same for a source file.
bool CompileDeviceDataFile(const std::string& path, std::unique_ptr<DeviceDataWriter>& writer, std::string& error);

}  // namespace Qvhost
