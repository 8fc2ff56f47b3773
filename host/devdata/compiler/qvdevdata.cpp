// qvdevdata: compiles a model's device data source into its ".ddd"/".cdd"
// pair.
//
//   qvdevdata <source> <output base>    writes <output base>.ddd and .cdd
#include <cstdio>
#include <memory>
#include <string>

#include "host/devdata/device_data_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qvdevdata <source> <output base>\n");
    return 2;
  }
  std::unique_ptr<Qvhost::DeviceDataWriter> writer;
  std::string error;
  if (!Qvhost::CompileDeviceDataFile(argv[1], writer, error)) {
    std::fprintf(stderr, "qvdevdata: %s\n", error.c_str());
    return 1;
  }
  if (!writer->Write(argv[2])) {
    std::fprintf(stderr, "qvdevdata: %s.ddd or .cdd cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
