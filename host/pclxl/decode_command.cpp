// `qvhost decode [--fonts DIR | --ticket FILE] FILE`.
#include "host/pclxl/decode_command.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/pclxl/downloaded_fonts.h"
#include "host/pclxl/pclxl_reader.h"
#include "host/pclxl/pclxl_text.h"

namespace qvhost {

namespace {

// A file name of the font's own characters; the n-th download of a name
// gets "-n" after the first.
std::string FontFileName(const std::string& name, int download) {
  std::string file;
  // The cast matters, as isalnum is undefined for a negative char. The second download of "Arial
  // Bold" becomes "Arial_Bold-2.ttf".
  for (char c : name) file += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  if (download > 1) file += "-" + std::to_string(download);
  return file + ".ttf";
}

// Every TrueType font the job downloads as a .ttf in `folder`.
int WriteFonts(const std::vector<pclxl::Record>& records, const std::filesystem::path& folder, std::ostream& err) {
  pclxl::JobFonts fonts;
  // All records go in, in job order, and Finish follows before the history is read.
  for (const pclxl::Record& record : records) fonts.Apply(record);
  fonts.Finish();
  std::error_code made;
  // The error code is not looked at here: a folder that could not be made shows up below, when a
  // font's file cannot be written.
  std::filesystem::create_directories(folder, made);
  std::map<std::string, int> downloads;
  int status = 0;
  for (const pclxl::JobFont& font : fonts.History()) {
    // PageCanvas::Text tells TrueType fonts from bitmap ones by the same value.
    if (font.Technology() != 1) continue;
    std::string error;
    const std::vector<uint8_t> file = font.TrueTypeFile(error);
    if (file.empty()) {
      err << "qvhost decode: font \"" << font.name << "\": " << error << "\n";
      // One font that fails does not stop the others; the status remembers it for the exit code.
      status = 1;
      continue;
    }
    // The count goes up only here, so a download that gave no file takes no number.
    std::ofstream out(folder / FontFileName(font.name, ++downloads[font.name]), std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // A stream that never opened fails this test too, so opening needs no check of its own.
    if (!out) {
      err << "qvhost decode: cannot write the font \"" << font.name << "\" into " << folder.string() << "\n";
      status = 1;
    }
  }
  return status;
}

// The job's ticket into the file; 1 when the job has none.
int WriteTicket(const std::vector<pclxl::Record>& records, const std::string& path, std::ostream& err) {
  // Only the first ticket record is written, even if the job holds several.
  const auto ticket = std::find_if(records.begin(), records.end(),
                                   [](const pclxl::Record& r) { return r.kind == pclxl::RecordKind::kTicket; });
  if (ticket == records.end()) {
    err << "qvhost decode: the job carries no job ticket\n";
    return 1;
  }
  // Binary mode keeps the ticket's line ends as they are in the record.
  std::ofstream out(path, std::ios::binary);
  out << ticket->text;
  if (out) return 0;
  err << "qvhost decode: cannot write the ticket into " << path << "\n";
  return 1;
}

}  // namespace

int Decode(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // The option counts only as the first of exactly three arguments; a lone argument is always
  // taken as the file, even "--fonts".
  const bool withFonts = arguments.size() == 3 && arguments[0] == "--fonts";
  const bool withTicket = arguments.size() == 3 && arguments[0] == "--ticket";
  if (arguments.size() != 1 && !withFonts && !withTicket) {
    err << "usage: qvhost decode [--fonts DIR | --ticket FILE] FILE\n";
    return 2;
  }
  const std::string& path = arguments.back();
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    err << "qvhost decode: cannot read " << path << "\n";
    return 1;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const pclxl::ReadResult result = pclxl::ReadJob(bytes);
  // The records are written before the result is checked, so a job the reader refuses still shows
  // those it handed back.
  for (const pclxl::Record& record : result.records) out << pclxl::FormatRecord(record) << "\n";
  const int fonts = withFonts    ? WriteFonts(result.records, arguments[1], err)
                    : withTicket ? WriteTicket(result.records, arguments[1], err)
                                 : 0;
  // Tested last, so the fonts or the ticket are still extracted from the records of a refused job,
  // which then ends with 1 either way.
  if (!result.ok) {
    err << "qvhost decode: " << path << ": " << result.error << "\n";
    return 1;
  }
  return fonts;
}

}  // namespace qvhost
