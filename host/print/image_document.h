// A picture printed on one page, as large as the printable area allows with
// its proportions kept, centred.
#pragma once

#include <string>

#include "host/print/dib_image.h"
#include "host/print/print_document.h"

namespace qvhost {

class ImageDocument : public PrintDocument {
 public:
  ImageDocument(std::u16string name, DibImage image) : name_(std::move(name)), image_(std::move(image)) {}

  std::u16string Name() const override { return name_; }
  int Paginate(HDC) override { return 1; }
  bool DrawPage(HDC dc, int page) const override;

  // Where the picture goes on a printable area of the size: the largest
  // rectangle of its proportions, centred.
  static RECT FitInto(SIZE area, LONG width, LONG height);

 private:
  std::u16string name_;
  DibImage image_;
};

}  // namespace qvhost
