// A picture printed on one page, as large as the printable area allows with
// its proportions kept, centred.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/print/dib_image.h"
#include "host/print/print_document.h"

namespace qvhost {

class ImageDocument : public PrintDocument {
 public:
  ImageDocument(std::u16string name, DibImage image)
      : name_(std::move(name)), image_(std::move(image)), width_(image_.Width()), height_(image_.Height()) {}
  // A PNG or bitmap file read a band of rows at a time from the file while
  // it is drawn: only its path is held. Null with the reason when its
  // headers cannot be read, or when its rows cannot be read in bands (an
  // interlaced PNG).
  static std::unique_ptr<ImageDocument> FromFileRows(std::u16string name, std::string path, std::string& error);

  std::u16string Name() const override { return name_; }
  int Paginate(HDC) override { return 1; }
  bool DrawPage(HDC dc, int page) const override;
  std::string Failure() const override { return failure_; }

  // Where the picture goes on a printable area of the size: the largest
  // rectangle of its proportions, centred.
  static RECT FitInto(SIZE area, LONG width, LONG height);

  // Draws a band of the picture's rows; one for each way the rows come.
  class Bands;

 private:
  enum class RowFile { kNone, kPng, kBmp };
  ImageDocument(std::u16string name, std::string path, RowFile kind, LONG width, LONG height);
  std::unique_ptr<Bands> OpenBands() const;

  std::u16string name_;
  DibImage image_;
  std::string path_;  // the file's, when read in bands
  RowFile row_file_ = RowFile::kNone;
  LONG width_ = 0;
  LONG height_ = 0;
  mutable std::string failure_;
};

}  // namespace qvhost
