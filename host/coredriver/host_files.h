// Where the host finds the files of this system that it installs and loads:
// in the build it was built in or, once installed, in the installation it is
// part of, found from the program's own folder, so that an installed host
// needs neither the sources nor the build.
#pragma once

#include <string>

namespace qvhost {

enum class HostFile {
  kSampleModel,       // the sample model's folder: its description, install data and core table
  kSampleModelBuilt,  // the folder of the device data the build compiles from the sample model
  kResourceModules,   // the folder of the resource modules, under their installed names
  kRenderPlugin,
  kUiPlugin,
  kDeviceConfigModule,  // the stand-ins for the outside modules the sample printer names
  kStatusTool,
  kFaxModule,
};

// The POSIX path of the file or folder; empty for a plug-in or stand-in the
// build does not make.
std::string HostFilePath(HostFile file);

}  // namespace qvhost
