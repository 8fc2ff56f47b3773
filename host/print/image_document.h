// A picture printed on one page, as large as the printable area allows with
// its proportions kept, centred.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/print/dib_image.h"
#include "host/print/png_reader.h"
#include "host/print/print_document.h"

namespace qvhost {

class ImageDocument : public PrintDocument {
 public:
  ImageDocument(std::u16string name, DibImage image) : name_(std::move(name)), image_(std::move(image)) {}
  // A PNG file decoded row by row from the file while it is drawn: only
  // its path is held. Null with the reason when its header cannot be read.
  static std::unique_ptr<ImageDocument> FromPngRows(std::u16string name, std::string path, std::string& error);

  std::u16string Name() const override { return name_; }
  int Paginate(HDC) override { return 1; }
  bool DrawPage(HDC dc, int page) const override;

  // Where the picture goes on a printable area of the size: the largest
  // rectangle of its proportions, centred.
  static RECT FitInto(SIZE area, LONG width, LONG height);

 private:
  ImageDocument(std::u16string name, std::string png, LONG width, LONG height);
  LONG Width() const;
  LONG Height() const;
  // Draws the rows [first, last) of the picture onto `to`; rows of a PNG
  // come from `png` in order, read into `band`.
  bool DrawRows(HDC dc, const RECT& to, LONG first, LONG last, PngRowReader* png, DibImage& band) const;

  std::u16string name_;
  DibImage image_;
  std::string png_;  // the PNG file's path, when read row by row
  LONG png_width_ = 0;
  LONG png_height_ = 0;
};

}  // namespace qvhost
