// The words of the errors a user can act on: a full or read-only disk, a
// damaged or locked file, a missing printer.
#include "host/coredriver/error_words.h"

namespace qvhost {

namespace {

struct ErrorWord {
  DWORD error;
  const char* words;
};
constexpr ErrorWord kErrorWords[] = {
    {ERROR_DISK_FULL, "the disk is full"},
    {ERROR_ACCESS_DENIED, "access is denied (a read-only file or folder?)"},
    {ERROR_SHARING_VIOLATION, "the file is in use by another program"},
    {ERROR_FILE_CORRUPT, "the file is damaged"},
    {ERROR_BADDB, "the registry is damaged"},
    {ERROR_CANTWRITE, "the registry cannot be written"},
    {ERROR_CANTREAD, "the registry cannot be read"},
    {ERROR_FILE_NOT_FOUND, "the file is not there"},
    {ERROR_PATH_NOT_FOUND, "the folder is not there"},
    {ERROR_INVALID_PRINTER_NAME, "no printer has that name"},
    {ERROR_NOT_ENOUGH_MEMORY, "out of memory"},
    {ERROR_OUTOFMEMORY, "out of memory"},
};

}  // namespace

std::string ErrorWords(DWORD error) {
  const std::string number = "error " + std::to_string(error);
  for (const ErrorWord& word : kErrorWords)
    if (word.error == error) return std::string(word.words) + " (" + number + ")";
  return number;
}

}  // namespace qvhost
