// The job-information file: the render data of a job despooled as EMF,
// which the user-interface side leaves for the rendering side under the
// job's CJobInfoFileName in the user's private temporary folder. The file is
// made for the user alone and read only when it still is the user's own, so
// no other user can plant, swap or read it.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/qv_file.h"

namespace Qvpf {

class CJobInfoFileName;

class CJobInfoFile : public CQvFile {
 public:
  // The file's path in the private temporary folder; false without that
  // folder or before the name was set.
  static bool GetPath(const CJobInfoFileName& name, std::u16string& path);

  // Writes the data as the job's file, whole or not at all: it is written
  // under a second name and then put in place of any file of that name.
  static bool Save(const CJobInfoFileName& name, const BYTE* data, DWORD size);
  // Reads the job's file whole and deletes it. A file that is a link, no
  // regular file, not owned by the user or open to anyone else is neither
  // read nor deleted.
  static bool ReadAndDelete(const CJobInfoFileName& name, std::vector<BYTE>& data);

  // Opens a new file at the path for writing, granting the user alone;
  // false when a file of that name is there already.
  bool CreatePrivate(const std::u16string& path);

 private:
  bool OpenOwn(const std::u16string& path);
};

}  // namespace Qvpf
