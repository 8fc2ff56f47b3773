// The job-information file.
#include "framework/jobcontrol/job_info_file.h"

#include "framework/base/file_query.h"
#include "framework/description/private_temp_folder.h"
#include "framework/jobcontrol/job_info_file_name.h"

namespace Qvpf {

namespace {

// Removes the file at the name unless it was put in place.
class PendingFile {
 public:
  explicit PendingFile(std::u16string path) : m_path(std::move(path)) {}
  ~PendingFile() {
    if (!m_kept) DeleteFileW(m_path.c_str());
  }
  // A copy would delete the same name from its own destructor, even after the other object was
  // told to keep the file.
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::u16string& path() const { return m_path; }
  void keep() { m_kept = true; }

 private:
  std::u16string m_path;
  bool m_kept = false;
};

}  // namespace

bool CJobInfoFile::GetPath(const CJobInfoFileName& name, std::u16string& path) {
  std::u16string folder, file;
  if (!GetPrivateTempFolder(folder) || FAILED(name.Make(file))) return false;
  // No separator is added, so the folder has to end with one.
  path = folder + file;
  return true;
}

bool CJobInfoFile::CreatePrivate(const std::u16string& path) {
  // Lets go of a file this object already holds before m_hFile is overwritten.
  Close();
  const HANDLE file = CreatePrivateFile(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  m_hFile = file;
  return true;
}

bool CJobInfoFile::OpenOwn(const std::u16string& path) {
  Close();
  if (!IsRegularFile(path)) return false;
  // Write sharing is not granted, so the open fails while another handle has the file open for
  // writing.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  m_hFile = file;
  // Opened without following a link, so the name now is the file itself.
  if (IsPrivateToCurrentUser(path)) return true;
  Close();
  return false;
}

bool CJobInfoFile::Save(const CJobInfoFileName& name, const BYTE* data, DWORD size) {
  std::u16string path;
  if (!data || !GetPath(name, path)) return false;
  PendingFile pending(path + u".new");
  // CreatePrivate refuses an existing name, so a file left by an interrupted Save would block this
  // one.
  DeleteFileW(pending.path().c_str());
  CJobInfoFile file;
  if (!file.CreatePrivate(pending.path()) || file.Write(data, size) != size) return false;
  // The file is closed before the rename, so that this handle cannot stand in its way.
  file.Close();
  if (!MoveFileExW(pending.path().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
  pending.keep();
  return true;
}

bool CJobInfoFile::ReadAndDelete(const CJobInfoFileName& name, std::vector<BYTE>& data) {
  std::u16string path;
  CJobInfoFile file;
  if (!GetPath(name, path) || !file.OpenOwn(path)) return false;
  std::vector<BYTE> read(file.GetSize());
  // On a short read the file stays in place and the caller's data is untouched; data is replaced
  // only after a complete read.
  if (file.Read(read.data(), static_cast<DWORD>(read.size())) != read.size()) return false;
  file.Close();
  DeleteFileW(path.c_str());
  data = std::move(read);
  return true;
}

}  // namespace Qvpf
