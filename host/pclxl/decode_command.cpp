#include "host/pclxl/decode_command.h"

#include <fstream>
#include <iterator>

#include "host/pclxl/pclxl_reader.h"
#include "host/pclxl/pclxl_text.h"

namespace qvhost {

int Decode(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.size() != 1) {
    err << "usage: qvhost decode FILE\n";
    return 2;
  }
  std::ifstream file(arguments[0], std::ios::binary);
  if (!file.is_open()) {
    err << "qvhost decode: cannot read " << arguments[0] << "\n";
    return 1;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const pclxl::ReadResult result = pclxl::ReadJob(bytes);
  for (const pclxl::Record& record : result.records) out << pclxl::FormatRecord(record) << "\n";
  if (result.ok) return 0;
  err << "qvhost decode: " << arguments[0] << ": " << result.error << "\n";
  return 1;
}

}  // namespace qvhost
