// qvpictures <folder>: draws every picture of the picture module into the
// folder as p<id>.bmp and writes qvpict.rc, the resource script that names
// them, for the resource compiler.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "host/pictures/picture_table.h"

namespace {

// Walks the picture list once, painting each entry on a fresh canvas, turning it into bitmap bytes
// and collecting its script line in memory. The script goes to disk last, so a bitmap that cannot
// be written ends the run with code 1 before the script is touched. WriteBytes flushes before it
// reports, so a failed open and a failed write both come back as false.
bool WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: qvpictures <folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string script = "// The picture module's bitmaps, drawn by qvpictures.\n";
  for (const qvpictures::Picture& picture : qvpictures::Pictures()) {
    qvpictures::Canvas canvas(picture.width, picture.height);
    picture.draw(canvas);
    const std::string name = "p" + std::to_string(picture.id) + ".bmp";
    // An entry with its own encoder supplies the file's bytes; what draw painted on the canvas is
    // then unused.
    const std::vector<uint8_t> bmp = picture.encode ? picture.encode() : canvas.EncodeBmp();
    if (!WriteBytes(folder / name, std::string(bmp.begin(), bmp.end()))) {
      std::cerr << "qvpictures: " << (folder / name).string() << " cannot be written\n";
      return 1;
    }
    script += std::to_string(picture.id) + " BITMAP \"" + name + "\"  // " + picture.what + "\n";
  }
  if (!WriteBytes(folder / "qvpict.rc", script)) {
    std::cerr << "qvpictures: " << (folder / "qvpict.rc").string() << " cannot be written\n";
    return 1;
  }
  return 0;
}
