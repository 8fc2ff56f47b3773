// A Windows path split into drive, folder, name and extension.
#include <win/wsplitpath.h>

#include <string_view>

namespace {

// Splits a path into four views and copies each into its buffer. The views are all measured before
// copying starts, so one short buffer leaves every given output empty, not half filled.
struct Part {
  std::u16string_view text;
  WCHAR* out;
  size_t size;
};

}  // namespace

int _wsplitpath_s(const WCHAR* path, WCHAR* drive, size_t drive_size, WCHAR* dir, size_t dir_size, WCHAR* fname,
                  size_t fname_size, WCHAR* ext, size_t ext_size) {
  Part parts[] = {{{}, drive, drive_size}, {{}, dir, dir_size}, {{}, fname, fname_size}, {{}, ext, ext_size}};
  // A buffer and its size must be given together, and a null buffer with size 0 skips that part.
  for (const Part& part : parts)
    if (!part.out != !part.size) return 22;
  for (const Part& part : parts)
    if (part.out) part.out[0] = u'\0';
  if (!path) return 22;
  std::u16string_view rest(path);
  if (rest.size() >= 2 && rest[1] == u':') {
    parts[0].text = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  const size_t slash = rest.find_last_of(u"\\/");
  // The last slash stays with the folder: C:\a\b.txt gives C:, \a\, b and .txt.
  const size_t name = slash == std::u16string_view::npos ? 0 : slash + 1;
  parts[1].text = rest.substr(0, name);
  rest.remove_prefix(name);
  // The folder is already removed, so a dot inside it does not start an extension.
  const size_t dot = rest.rfind(u'.');
  parts[2].text = rest.substr(0, dot);
  parts[3].text = dot == std::u16string_view::npos ? std::u16string_view() : rest.substr(dot);
  for (const Part& part : parts)
    if (part.out && part.text.size() + 1 > part.size) {
      for (const Part& cleared : parts)
        if (cleared.out) cleared.out[0] = u'\0';
      return 34;
    }
  for (const Part& part : parts) {
    if (!part.out) continue;
    part.text.copy(part.out, part.text.size());
    part.out[part.text.size()] = u'\0';
  }
  return 0;
}
