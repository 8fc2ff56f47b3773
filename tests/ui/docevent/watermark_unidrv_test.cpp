// The watermark drawn with GDI on a Unidrv page: the copies of a tiled mark,
// each announced by escape 0x5004 with its offset from the first and drawn
// at the first copy's place; and the marks that draw nothing (no text, a
// font of no size, settings no watermark has) without dividing by zero.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "recording_printer_dc.h"
#include "support/bmp_files.h"
#include "support/machine_root.h"
#include "support/mock_device_model_mgr.h"
#include "ui/docevent/watermark_info.h"
#include "ui/docevent/watermark_unidrv.h"

namespace {

// Draws watermarks with GDI into a device context whose printer link only records, then checks
// what arrived there and in which order. DrawingDispatcher opens a DrawingLink for this one device
// name, and the link adds text and pictures to the list that also receives the escapes. Some tests
// call the text and bitmap drawing functions with hand-made areas. Others go through EmitWatermark
// or CWatermarkInfo with CraftedSettings, a mock manager that answers from a map of strings. The
// fixture clears the records once the page is open.
constexpr char16_t kPrinter[] = u"Mark Printer";

// Records the text and pictures drawn besides the escapes, in one order.
class DrawingLink : public qvtest::RecordingPrinterLink {
 public:
  explicit DrawingLink(qvtest::PrinterDcRecord& record) : RecordingPrinterLink(record), record_(record) {}
  // Notes the escapement in the call's name, in tenths of a degree, and keeps the first position
  // apart; a text without positions counts as drawn at 0, 0. Returning true lets the drawing go
  // on.
  bool TextOut(const qvplat::gdi::DeviceText& text, const qvplat::gdi::DeviceClip&,
               const qvplat::gdi::DeviceState&) override {
    const POINTL at = text.positions.empty() ? POINTL{} : text.positions.front();
    record_.calls.push_back("TextOut " + std::to_string(text.escapement));
    points.push_back(at);
    return true;
  }
  bool Blt(const qvplat::gdi::DeviceBlt&, const qvplat::gdi::DeviceClip&, const qvplat::gdi::DeviceState&) override {
    record_.calls.push_back("Blt");
    return true;
  }
  // Static because the link is created inside Open and handed over there, so a test has no object
  // to ask. It outlives a test and is cleared in SetUp.
  static inline std::vector<POINTL> points;

 private:
  qvtest::PrinterDcRecord& record_;
};

class DrawingDispatcher : public qvplat::gdi::DcDispatcher {
 public:
  explicit DrawingDispatcher(qvtest::PrinterDcRecord& record) : record_(record) {}
  std::unique_ptr<qvplat::gdi::DeviceLink> Open(const std::u16string&, const std::u16string& device, const DEVMODEW*,
                                                bool) override {
    // Other device names get no link, so nothing drawn elsewhere can enter the record.
    if (device != kPrinter) return nullptr;
    return std::make_unique<DrawingLink>(record_);
  }

 private:
  qvtest::PrinterDcRecord& record_;
};

class WatermarkUnidrv : public testing::Test {
 protected:
  void SetUp() override {
    DrawingLink::points.clear();
    page_ = std::make_unique<qvtest::OpenPageDc>(kPrinter, std::make_shared<DrawingDispatcher>(record_));
    dc_ = page_->get();
    ASSERT_NE(dc_, nullptr);
    // Opening the page may leave entries of its own, so the record is emptied only now and the
    // tests count from zero.
    record_.calls.clear();
    record_.escapes.clear();
  }
  void TearDown() override { page_.reset(); }

  // Reply rectangles: the first for direct marks, the second for tiles.
  static Qvpf::PageMarkReply Reply(float width, float height) {
    Qvpf::PageMarkReply reply{};
    // Two rectangles of left, top, right and bottom, equal here, so the same size applies whether
    // a mark is direct or tiled.
    const float areas[8] = {0, 0, width, height, 0, 0, width, height};
    std::memcpy(reply.watermarkAreas, areas, sizeof areas);
    return reply;
  }
  std::vector<std::pair<LONG, LONG>> Offsets() const {
    std::vector<std::pair<LONG, LONG>> offsets;
    for (const auto& escape : record_.escapes) {
      // Other escapes, and inputs that are not two 32-bit values long, are passed over.
      if (escape.code != static_cast<int>(Qvpf::kEscapePlaceMarkCopy) || escape.input.size() != 8) continue;
      LONG dx = 0, dy = 0;
      std::memcpy(&dx, escape.input.data(), 4);
      std::memcpy(&dy, escape.input.data() + 4, 4);
      offsets.emplace_back(dx, dy);
    }
    return offsets;
  }
  // Matches the start of a call, so "TextOut" counts texts at any angle while "TextOut 450" asks
  // for one.
  size_t Count(const std::string& call) const {
    return static_cast<size_t>(std::count_if(record_.calls.begin(), record_.calls.end(),
                                             [&](const std::string& c) { return c.starts_with(call); }));
  }

  // Declared before page_, so it is destroyed after it: the dispatcher and its links hold
  // references to this record.
  qvtest::PrinterDcRecord record_;
  std::unique_ptr<qvtest::OpenPageDc> page_;
  HDC dc_ = nullptr;
  qvtest::TempMachineRoot root_;
};

// A 300 x 400 picture at 5000 pixels a metre is 300 x 400 device pixels at
// 127 dots per inch: four columns and three rows fill 1000 x 1000.
TEST_F(WatermarkUnidrv, ATiledMarkOf300By400On1000By1000Gives12Copies) {
  const std::u16string path = qvtest::WriteBmp(root_.path() + "/tile.bmp", qvtest::SolidBmp24(300, 400, 0, 0, 0, 5000));
  const Qvpf::MarkDrawingContext context{nullptr, nullptr, true};
  EXPECT_TRUE(Qvpf::GdiDrawBitmapWatermark(context, dc_, Reply(1000, 1000), 127, Qvpf::kPositionTiled, path, false, 100,
                                           false, false, 100));
  std::vector<std::pair<LONG, LONG>> expected;
  // Bitmap copies run down a column before the next one starts: 0,0 then 0,400 then 0,800 then
  // 300,0.
  for (LONG column = 0; column < 4; ++column)
    for (LONG row = 0; row < 3; ++row) expected.emplace_back(column * 300, row * 400);
  EXPECT_EQ(Offsets(), expected);
  std::vector<std::string> order;
  for (const std::string& call : record_.calls) order.push_back(call);
  std::vector<std::string> pairs;
  // Escapes and pictures must alternate strictly; twelve escapes followed by twelve pictures would
  // have the right counts but fail here.
  for (int i = 0; i < 12; ++i) pairs.insert(pairs.end(), {"Escape", "Blt"});
  EXPECT_EQ(order, pairs) << "each copy after its escape";
}

TEST_F(WatermarkUnidrv, ATiledTextDrawsEveryCopyAtTheFirstCopysPlace) {
  LOGFONTW font{};
  // A negative height asks GDI for the character height, without the internal leading.
  font.lfHeight = -200;
  font.lfWeight = 400;
  const Qvpf::MarkDrawingContext context{nullptr, nullptr, true};
  EXPECT_TRUE(Qvpf::GdiDrawTextWatermark(context, dc_, Reply(3000, 3000), Qvpf::kPositionTiled, font, u"DRAFT",
                                         RGB(255, 0, 0), Qvpf::kMarkBorderNone, false));
  // The copies' grid from the text's own measure.
  const HFONT measuring = CreateFontIndirectW(&font);
  const HDC screen = CreateCompatibleDC(nullptr);
  SelectObject(screen, measuring);
  RECT box{};
  DrawTextW(screen, u"DRAFT", 5, &box, DT_CALCRECT | DT_NOCLIP);
  // The device context goes first because a font must not be deleted while it is selected into
  // one.
  DeleteDC(screen);
  DeleteObject(measuring);
  const LONG w = box.right, h = box.bottom;
  ASSERT_GT(w, 0);
  // Rounded up, so a copy that is cut off at the edge still counts: a width of 700 would give
  // (3000 + 699) / 700 = 5 columns.
  const size_t columns = static_cast<size_t>((3000 + w - 1) / w), rows = static_cast<size_t>((3000 + h - 1) / h);
  const auto offsets = Offsets();
  ASSERT_EQ(offsets.size(), columns * rows);
  EXPECT_EQ(offsets[0], std::make_pair(LONG{0}, LONG{0}));
  // Text copies run across a row first, unlike the bitmap's, so the second offset is one width to
  // the right and the second row starts at index columns.
  EXPECT_EQ(offsets[1], std::make_pair(w, LONG{0}));
  EXPECT_EQ(offsets[columns], std::make_pair(LONG{0}, h));
  ASSERT_EQ(DrawingLink::points.size(), columns * rows);
  // The copies differ only in the offset sent by the escape; moving the drawing point as well
  // would shift them twice.
  for (const POINTL& at : DrawingLink::points) {
    EXPECT_EQ(at.x, DrawingLink::points[0].x);
    EXPECT_EQ(at.y, DrawingLink::points[0].y);
  }
}

TEST_F(WatermarkUnidrv, TextTurnsWithTheAngleAndFramesItsBox) {
  LOGFONTW font{};
  font.lfHeight = -100;
  // Tenths of a degree, so 45 degrees, which the link notes as "TextOut 450".
  font.lfEscapement = font.lfOrientation = 450;
  const Qvpf::MarkDrawingContext context{nullptr, nullptr, true};
  EXPECT_TRUE(Qvpf::GdiDrawTextWatermark(context, dc_, Reply(2000, 2000), 0x0202, font, u"SECRET", 0,
                                         Qvpf::kMarkBorderRectangle, true));
  EXPECT_EQ(Count("TextOut 450"), 1u);
  EXPECT_TRUE(Offsets().empty()) << "a direct mark sends no copy offsets";
  EXPECT_EQ(Count("Escape"), 0u);
}

TEST_F(WatermarkUnidrv, MarksOfNothingDrawNothing) {
  const Qvpf::MarkDrawingContext context{nullptr, nullptr, true};
  LOGFONTW font{};
  font.lfHeight = -100;
  LOGFONTW none{};
  // A mark with nothing to draw counts as success, so these calls return true. The record is not
  // cleared between them, and the counts at the end cover the whole group.
  EXPECT_TRUE(Qvpf::GdiDrawTextWatermark(context, dc_, Reply(1000, 1000), Qvpf::kPositionTiled, font, u"", 0,
                                         Qvpf::kMarkBorderCircle, false));
  // GDI would choose a default size for height 0, but the mark is expected to draw nothing.
  EXPECT_TRUE(Qvpf::GdiDrawTextWatermark(context, dc_, Reply(1000, 1000), Qvpf::kPositionTiled, none, u"X", 0,
                                         Qvpf::kMarkBorderNone, false));
  // An area without width or height has room for no copy, though the text itself has a size.
  EXPECT_TRUE(Qvpf::GdiDrawTextWatermark(context, dc_, Reply(0, 0), Qvpf::kPositionTiled, font, u"X", 0,
                                         Qvpf::kMarkBorderNone, false));
  const std::u16string path = qvtest::WriteBmp(root_.path() + "/one.bmp", qvtest::SolidBmp24(1, 1, 0, 0, 0));
  // Scale 0 shrinks the tile to nothing, and the number of columns and rows cannot be had by
  // dividing by that size.
  EXPECT_TRUE(Qvpf::GdiDrawBitmapWatermark(context, dc_, Reply(1000, 1000), 600, Qvpf::kPositionTiled, path, false, 0,
                                           false, false, 100))
      << "scale 0";
  // A picture that cannot be opened is treated like an empty one and does not fail the page.
  EXPECT_TRUE(Qvpf::GdiDrawBitmapWatermark(context, dc_, Reply(1000, 1000), 600, 0x0202, u"Z:\\missing.bmp", false, 100,
                                           true, false, 100));
  EXPECT_EQ(Count("TextOut"), 0u);
  EXPECT_EQ(Count("Blt"), 0u);
  EXPECT_TRUE(Offsets().empty());
}

TEST_F(WatermarkUnidrv, ARefusedTileEscapeStopsTheBitmapTiling) {
  // Zero is the printer's answer to the escape that announces a copy, meaning it was not carried
  // out.
  record_.answers[static_cast<int>(Qvpf::kEscapePlaceMarkCopy)] = 0;
  const std::u16string path = qvtest::WriteBmp(root_.path() + "/tile.bmp", qvtest::SolidBmp24(10, 10, 0, 0, 0));
  const Qvpf::MarkDrawingContext context{nullptr, nullptr, true};
  EXPECT_FALSE(Qvpf::GdiDrawBitmapWatermark(context, dc_, Reply(1000, 1000), 600, Qvpf::kPositionTiled, path, false,
                                            100, false, false, 100));
  // The first refusal ends the loop: one offset was sent, and its picture is not drawn because it
  // would land in the wrong place.
  EXPECT_EQ(Offsets().size(), 1u);
  EXPECT_EQ(Count("Blt"), 0u);
}

// Settings as a crafted DEVMODE may hold them, answered by a manager.
class CraftedSettings {
 public:
  // Routes the three option getters through Answer, so one map of strings serves narrow, wide and
  // integer reads. The lambdas keep a pointer to this object, so it must stay where it was built.
  CraftedSettings() {
    using ::testing::_;
    using ::testing::Invoke;
    ON_CALL(manager_, GetCurrentOptionA(_, _)).WillByDefault(Invoke([this](const std::string& f, std::string& v) {
      return Answer(f, v);
    }));
    ON_CALL(manager_, GetCurrentOptionW(_, _)).WillByDefault(Invoke([this](const std::string& f, std::u16string& v) {
      std::string text;
      const HRESULT result = Answer(f, text);
      // Widened character by character, which is right for ASCII values such as those used here.
      v.assign(text.begin(), text.end());
      return result;
    }));
    ON_CALL(manager_, GetCurrentOptionInt(_, _)).WillByDefault(Invoke([this](const std::string& f, int& v) {
      std::string text;
      const HRESULT result = Answer(f, text);
      // Text that is no number reads as 0 while the result still reports success; a missing
      // feature gives 0 together with E_FAIL.
      v = std::atoi(text.c_str());
      return result;
    }));
    // Answers for wmLogfont alone, with a fixed font. The size passed in is not checked, so the
    // caller's buffer must hold a LOGFONTW.
    ON_CALL(manager_, GetFeatureProperty("wmLogfont", _, _))
        .WillByDefault(Invoke([](const std::string&, BYTE* b, DWORD* size) {
          LOGFONTW font{};
          font.lfHeight = 36;
          font.lfWeight = 400;
          std::memcpy(b, &font, sizeof font);
          *size = sizeof font;
          return S_OK;
        }));
  }
  // A complete mark that can be drawn, so a test that changes one entry knows what caused the
  // result.
  std::map<std::string, std::string> values = {{"wmType", "Text"},
                                               {"wmText", "CONFIDENTIAL"},
                                               {"wmBitmap", ""},
                                               {"wmColor", "0"},
                                               {"wmAngle", "45"},
                                               {"wmScale", "100"},
                                               {"wmDensity", "100"},
                                               {"wmPosition", "Center"},
                                               {"wmHorizontal", "0"},
                                               {"wmVertical", "0"},
                                               {"wmBorder", "Off"},
                                               {"wmRepeatOnWholePage", "Off"},
                                               {"WatermarkOptions", "Foreground"}};
  Qvpf::IDeviceModelMgr* manager() { return &manager_; }

 private:
  HRESULT Answer(const std::string& feature, std::string& value) {
    const auto found = values.find(feature);
    // Erasing an entry thus makes its setting unreadable, and the caller's value stays as it was.
    if (found == values.end()) return E_FAIL;
    value = found->second;
    return S_OK;
  }
  ::testing::NiceMock<qvtest::MockDeviceModelMgr> manager_;
};

TEST_F(WatermarkUnidrv, SettingsNoWatermarkHasDrawNothing) {
  CraftedSettings settings;
  const Qvpf::PageMarkContext context{settings.manager(), &page_->devmode(), dc_};
  EXPECT_TRUE(Qvpf::EmitWatermark(context, Reply(4000, 6000)));
  // The unchanged settings do draw, which gives the zero counts below their meaning. The 45
  // degrees of wmAngle arrive as 450 tenths.
  EXPECT_EQ(Count("TextOut 450"), 1u) << "the angle turns the font";
  // One setting is changed in each case, and a null value removes it. An empty text is a valid
  // mark of nothing and succeeds; the other cases are refused, such as densities of 150 and -5.
  const struct {
    const char* feature;
    const char* value;
    bool result;
  } cases[] = {{"wmAngle", "720", false},
               {"wmDensity", "150", false},
               {"wmDensity", "-5", false},
               {"wmText", "", true},
               {"wmPosition", "Centre", false},
               {"WatermarkOptions", nullptr, false},
               {"wmRepeatOnWholePage", "Maybe", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + "=" + (c.value ? c.value : "(unreadable)"));
    CraftedSettings crafted;
    if (c.value)
      crafted.values[c.feature] = c.value;
    else
      crafted.values.erase(c.feature);
    // The record is shared by the cases, so it is emptied to count this one alone.
    record_.calls.clear();
    EXPECT_EQ(Qvpf::EmitWatermark({crafted.manager(), &page_->devmode(), dc_}, Reply(4000, 6000)), c.result);
    EXPECT_EQ(Count("TextOut"), 0u);
  }
}

TEST_F(WatermarkUnidrv, AFailedReadLeavesTheCallersRecordAlone) {
  CraftedSettings crafted;
  crafted.values["wmPosition"] = "Centre";
  Qvpf::WatermarkLayout layout{};
  // 123 differs from the 45 in the settings, so a record filled halfway before the failure on
  // wmPosition would be noticed.
  layout.angle = 123;
  EXPECT_FALSE(Qvpf::CWatermarkInfo(*crafted.manager()).GetWatermarkLayout(layout));
  EXPECT_EQ(layout.angle, 123);
  // The text was readable too, yet it must not reach the caller when the read fails as a whole.
  EXPECT_EQ(layout.text[0], 0);
}

}  // namespace
