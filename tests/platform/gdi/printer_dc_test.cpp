// A printer DC hands its document calls, escapes and drawing, in device
// space, to the link the installed dispatcher opened for it.
#include <gtest/gtest.h>

#include <string>

#include "gdi/dc_dispatch.h"

namespace {

using qvplat::gdi::DeviceBlt;
using qvplat::gdi::DeviceBrush;
using qvplat::gdi::DeviceClip;
using qvplat::gdi::DevicePath;
using qvplat::gdi::DevicePen;
using qvplat::gdi::DeviceState;
using qvplat::gdi::DeviceText;

// What the link saw, kept outside the link because Open gives the link away as a unique_ptr and
// the test could no longer reach it. Only `calls` grows; a later drawing call overwrites the path,
// pen, brush, clip, blit or text it carries, so a test has to read those fields before it draws
// again.
struct LinkRecord {
  std::vector<std::string> calls;
  DevicePath path;
  DevicePen pen;
  DeviceBrush brush;
  DeviceClip clip;
  DeviceBlt blt;
  DeviceText text;
  // The two escape pointers are kept for comparing addresses and are not dereferenced here.
  const void* escape_in = nullptr;
  void* escape_out = nullptr;
  std::u16string document;
};

class RecordingLink : public qvplat::gdi::DeviceLink {
 public:
  explicit RecordingLink(LinkRecord& record) : r_(record) {}
  int DeviceCaps(int index) override {
    // At 300 dots per inch, 2400 by 3300 pixels is a printable area of 8 by 11 inches. Any other
    // index answers 0, and the query leaves no entry in `calls`.
    return index == HORZRES ? 2400 : index == VERTRES ? 3300 : index == LOGPIXELSX || index == LOGPIXELSY ? 300 : 0;
  }
  int Escape(int code, int, const void* in, int, void* out) override {
    r_.calls.push_back("Escape " + std::to_string(code));
    r_.escape_in = in;
    r_.escape_out = out;
    // 7 here and 42 in StartDoc differ from the plain 1 of Call, so a test can tell the link's own
    // answer coming back from a generic success value.
    return 7;
  }
  int StartDoc(const DOCINFOW& doc) override {
    r_.calls.push_back("StartDoc");
    // Copies the name, so it can be compared after the caller's DOCINFOW is gone. lpszDocName must
    // not be null, since a string cannot be built from a null pointer.
    r_.document = doc.lpszDocName;
    return 42;
  }
  int EndDoc() override { return Call("EndDoc"); }
  int AbortDoc() override { return Call("AbortDoc"); }
  int StartPage() override { return Call("StartPage"); }
  int EndPage() override { return Call("EndPage"); }
  bool FillPath(const DevicePath& path, const DeviceBrush& brush, const DeviceClip& clip, const DeviceState&) override {
    r_.path = path;
    r_.brush = brush;
    r_.clip = clip;
    return Call("FillPath");
  }
  bool StrokePath(const DevicePath& path, const DevicePen& pen, const DeviceClip& clip, const DeviceState&) override {
    r_.path = path;
    r_.pen = pen;
    r_.clip = clip;
    return Call("StrokePath");
  }
  bool StrokeAndFillPath(const DevicePath& path, const DevicePen& pen, const DeviceBrush& brush, const DeviceClip& clip,
                         const DeviceState&) override {
    r_.path = path;
    r_.pen = pen;
    r_.brush = brush;
    r_.clip = clip;
    return Call("StrokeAndFillPath");
  }
  bool Blt(const DeviceBlt& blt, const DeviceClip& clip, const DeviceState&) override {
    r_.blt = blt;
    r_.clip = clip;
    return Call("Blt");
  }
  bool TextOut(const DeviceText& text, const DeviceClip& clip, const DeviceState&) override {
    r_.text = text;
    r_.clip = clip;
    return Call("TextOut");
  }
  // The three calls from here on log their name alone; their arguments are dropped.
  bool GradientFill(const std::vector<TRIVERTEX>&, const std::vector<ULONG>&, ULONG, const DeviceClip&) override {
    return Call("GradientFill");
  }
  bool AlphaBlend(const RECTL&, const qvplat::gdi::Surface&, const RECTL&, BLENDFUNCTION, const DeviceClip&) override {
    return Call("AlphaBlend");
  }
  bool TransparentBlt(const RECTL&, const qvplat::gdi::Surface&, const RECTL&, COLORREF, const DeviceClip&) override {
    return Call("TransparentBlt");
  }

 private:
  // The 1 serves both kinds of caller: a positive result for the document calls, and `true` once
  // converted for the drawing calls.
  int Call(const char* name) {
    r_.calls.push_back(name);
    return 1;
  }
  LinkRecord& r_;
};

class RecordingDispatcher : public qvplat::gdi::DcDispatcher {
 public:
  // Holds a reference and passes it on to each link, so the record must outlive the dispatcher and
  // the links it opened.
  explicit RecordingDispatcher(LinkRecord& record) : r_(record) {}
  std::unique_ptr<qvplat::gdi::DeviceLink> Open(const std::u16string&, const std::u16string& device, const DEVMODEW*,
                                                bool) override {
    // A null link is how a dispatcher refuses a device; CreateDCW then returns null, as
    // PrinterDcOpenTest checks with "Elsewhere".
    if (device != u"Office Printer") return nullptr;
    return std::make_unique<RecordingLink>(r_);
  }

 private:
  LinkRecord& r_;
};

class PrinterDcTest : public testing::Test {
 protected:
  void SetUp() override {
    // The dispatcher has to be in place before CreateDCW, which finds no printer without one.
    qvplat::gdi::InstallDcDispatcher(std::make_shared<RecordingDispatcher>(record_));
    dc_ = CreateDCW(u"WINSPOOL", u"Office Printer", nullptr, nullptr);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use dc_ without
    // checking it again.
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override {
    // The DC goes first, then the dispatcher. record_ is a fixture member and so outlives both;
    // clearing the dispatcher keeps it from leaking into later tests with a dangling reference.
    DeleteDC(dc_);
    qvplat::gdi::InstallDcDispatcher(nullptr);
  }
  LinkRecord record_;
  HDC dc_ = nullptr;
};

TEST_F(PrinterDcTest, DocumentCallsAndEscapesReachTheDriverUnchanged) {
  EXPECT_EQ(GetDeviceCaps(dc_, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc_, HORZRES), 2400);
  DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  EXPECT_EQ(StartDocW(dc_, &doc), 42);
  EXPECT_EQ(StartPage(dc_), 1);
  char in[4] = {1, 2, 3, 4}, out[8] = {};
  // 0x5003 is 20483 in decimal, the form that shows up in `calls`. The buffer addresses are
  // compared below, which proves that the link got the caller's own buffers and not copies.
  EXPECT_EQ(ExtEscape(dc_, 0x5003, sizeof(in), in, sizeof(out), out), 7);
  EXPECT_EQ(EndPage(dc_), 1);
  EXPECT_EQ(EndDoc(dc_), 1);
  EXPECT_EQ(record_.calls, (std::vector<std::string>{"StartDoc", "StartPage", "Escape 20483", "EndPage", "EndDoc"}));
  EXPECT_EQ(record_.document, u"Report");
  EXPECT_EQ(record_.escape_in, in);
  EXPECT_EQ(record_.escape_out, out);
  // A size without its buffer never reaches the driver.
  EXPECT_EQ(ExtEscape(dc_, 0x5003, 4, nullptr, 0, nullptr), -1);
  // Still the five entries from before, so the refused escape was stopped ahead of the link.
  EXPECT_EQ(record_.calls.size(), 5u);
}

TEST_F(PrinterDcTest, ShapesArriveAsDevicePathsInFixedPoint) {
  // Shifts logical (10, 20) to device (110, 70), so the expected points also show that the mapping
  // was applied before the link was called.
  SetViewportOrgEx(dc_, 100, 50, nullptr);
  const HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(1, 2, 3));
  SelectObject(dc_, brush);
  ASSERT_TRUE(Rectangle(dc_, 10, 20, 30, 40));
  ASSERT_EQ(record_.calls.back(), "StrokeAndFillPath");
  const std::vector<BYTE> types = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
  EXPECT_EQ(record_.path.types, types);
  ASSERT_EQ(record_.path.points.size(), 4u);
  // Device coordinates count sixteenths of a pixel: 110 becomes 1760.
  EXPECT_EQ(record_.path.points[0].x, 110 * 16);
  EXPECT_EQ(record_.path.points[0].y, 70 * 16);
  // The right edge 30 is exclusive, so the outline runs through column 29, and 29 + 100 = 129.
  // Likewise the bottom gives 39 + 50 = 89.
  EXPECT_EQ(record_.path.points[2].x, 129 * 16);  // the right and bottom edges lie outside
  EXPECT_EQ(record_.path.points[2].y, 89 * 16);
  EXPECT_EQ(record_.brush.kind, qvplat::gdi::BrushKind::kHatch);
  EXPECT_EQ(record_.brush.hatch, HS_CROSS);
  EXPECT_EQ(record_.brush.color, RGB(1, 2, 3));
  EXPECT_TRUE(record_.clip.trivial);

  const POINT curve[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // Another brush is selected first because a GDI object should not be deleted while a DC still
  // has it selected.
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  ASSERT_TRUE(PolyBezier(dc_, curve, 4));
  EXPECT_EQ(record_.calls.back(), "StrokePath");
  // Four points make one curve: the start, two control points and the end. PolyBezier only
  // strokes, hence no fill in the recorded call.
  EXPECT_EQ(record_.path.types, (std::vector<BYTE>{PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO}));
  // The last point has y = 10, plus the viewport offset of 50.
  EXPECT_EQ(record_.path.points[3].y, 60 * 16);
  EXPECT_FALSE(record_.pen.geometric);
}

TEST_F(PrinterDcTest, ClipBlitsAndTextAreHandedOver) {
  const HRGN left = CreateRectRgn(0, 0, 100, 100), right = CreateRectRgn(200, 50, 300, 150);
  // The destination may be one of the sources. The two squares do not touch, so the union cannot
  // be a single rectangle.
  CombineRgn(left, left, right, RGN_OR);
  ASSERT_EQ(SelectClipRgn(dc_, left), COMPLEXREGION);
  ASSERT_TRUE(PatBlt(dc_, 0, 0, 400, 400, PATCOPY));
  EXPECT_EQ(record_.calls.back(), "Blt");
  // PATCOPY has the ternary index 0xF0. Without a mask the foreground and background bytes are the
  // same, which gives 0xF0F0.
  EXPECT_EQ(record_.blt.rop4, 0xF0F0u);
  EXPECT_EQ(record_.blt.source, nullptr);
  EXPECT_FALSE(record_.clip.trivial);
  LONG area = 0;
  // Sums the area instead of comparing rectangles, so the test does not depend on how the region
  // is cut up. Both squares have 10000 pixels.
  for (const RECTL& r : record_.clip.rects) area += (r.right - r.left) * (r.bottom - r.top);
  EXPECT_EQ(area, 2 * 100 * 100);
  EXPECT_EQ(record_.clip.bounds.right, 300);

  ASSERT_TRUE(TextOutW(dc_, 10, 10, u"Ab", 2));
  EXPECT_EQ(record_.calls.back(), "TextOut");
  ASSERT_EQ(record_.text.glyphs.size(), 2u);
  // Glyph 0 is the font's missing-glyph shape, so a nonzero index means that the letter was found.
  EXPECT_NE(record_.text.glyphs[0], 0u);
  ASSERT_NE(record_.text.face, nullptr);
  EXPECT_GT(record_.text.positions[1].x, record_.text.positions[0].x);
  // SelectClipRgn works on a copy of the region, so the caller still owns `left` and has to delete
  // it.
  DeleteObject(left);
  DeleteObject(right);
}

TEST(PrinterDcOpenTest, UnknownPrinterOrNoDispatcherFails) {
  // Clears the dispatcher explicitly, so the result does not depend on which tests ran before.
  qvplat::gdi::InstallDcDispatcher(nullptr);
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"Office Printer", nullptr, nullptr), nullptr);
  LinkRecord record;
  qvplat::gdi::InstallDcDispatcher(std::make_shared<RecordingDispatcher>(record));
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"Elsewhere", nullptr, nullptr), nullptr);
  qvplat::gdi::InstallDcDispatcher(nullptr);
  // Memory DCs know no escapes and no documents.
  const HDC memory = CreateCompatibleDC(nullptr);
  // 0 means that the escape is not supported, unlike the -1 that the printer DC gave for bad
  // arguments.
  EXPECT_EQ(ExtEscape(memory, 1, 0, nullptr, 0, nullptr), 0);
  DOCINFOW doc{sizeof(DOCINFOW), u"x", nullptr, nullptr, 0};
  EXPECT_EQ(StartDocW(memory, &doc), SP_ERROR);
  DeleteDC(memory);
}

}  // namespace
