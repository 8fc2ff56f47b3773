// The texts that put a page's watermark into a PostScript job at the core's
// injection points.
#include "ui/docevent/watermark_ps.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <win/winspool.h>

#include "framework/base/printer_info_query.h"
#include "framework/constraints/option_rules.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/paper_info.h"
#include "ui/docevent/watermark_info.h"
#include "ui/minigdi/watermark_painter.h"
#include "ui/minigdi/xdriver.h"

namespace Qvpf {

namespace {

// What every text of a page asks of the settings.
struct PageFlags {
  std::string mu;
  WORD n = 1;
  bool bg = false;
  bool rp = false;
  bool ro = false;
  bool mix = false;
  bool landscape = false;
  bool twoSix = false;
  bool fourNineSixteen = false;
  // Points per device pixel, 72 / resolution: 0.12 at 600 dpi.
  double s = 0;
};

// rp and ro are read separately, so both are false when wmRepeatOnWholePage is absent or holds
// another text. Code below must not take one as the opposite of the other.
PageFlags FlagsOf(const WatermarkPageContext& c) {
  PageFlags f;
  std::string mu;
  if (SUCCEEDED(c.manager->GetCurrentOptionA("MultipleUp", mu))) f.mu = mu;
  f.n = c.nup;
  f.bg = IsSettingValue(c, "WatermarkOptions", "Background");
  f.rp = IsSettingValue(c, "wmRepeatOnWholePage", "On");
  f.ro = IsSettingValue(c, "wmRepeatOnWholePage", "Off");
  f.mix = IsSettingValue(c, "EnableMixSizePrint", "True");
  f.landscape = c.landscape;
  f.twoSix = f.mu == "2Up" || f.mu == "6Up";
  f.fourNineSixteen = f.mu == "4Up" || f.mu == "9Up" || f.mu == "16Up";
  // A resolution of 0 would divide by zero, so it gives a scale of 0 instead.
  f.s = c.resolution > 0 ? 72.0 / c.resolution : 0;
  return f;
}

// With 2Up or 6Up and the mark repeated on the whole page, the sheet lies the other way round from
// the pages on it, so the page's own orientation is inverted.
bool Swapped(const PageFlags& f) { return (f.rp && f.twoSix) ? !f.landscape : f.landscape; }

// The page as printed and its imageable rectangle, in micrometres.
struct PageArea {
  LONG width;
  LONG height;
  RECT area;
};

PageArea LogicalPage(const WatermarkPageContext& c, const PageFlags& f) {
  // Paper sizes arrive in tenths of a millimetre: 2100 becomes 210000 micrometres.
  PageArea page{LONG{c.paperWidth} * 100, LONG{c.paperLength} * 100, c.imageable};
  if (!Swapped(f)) return page;
  std::swap(page.width, page.height);
  // Exchanging the axes turns left into top and right into bottom, in step with the swap of width
  // and height.
  page.area = {c.imageable.top, c.imageable.left, c.imageable.bottom, c.imageable.right};
  return page;
}

// Micrometres to device pixels, rounded to nearest: 210000 at 600 dpi is 126000000, then 4960.6,
// then 4961. The input has to be zero or more because the product is taken as unsigned.
LONG Device(const WatermarkPageContext& c, LONG micrometres) {
  const auto product = static_cast<uint32_t>(micrometres * c.resolution);
  return static_cast<LONG>(static_cast<float>(product) / 1000.0f / 25.4f + 0.5f);
}

RECT DeviceRect(const WatermarkPageContext& c, const RECT& r) {
  return {Device(c, r.left), Device(c, r.top), Device(c, r.right), Device(c, r.bottom)};
}

// The manager's current setting wins and the job's DEVMODE is asked only when that read fails. An
// empty result means neither source had the option.
std::string JobOption(const WatermarkPageContext& c, const char* keyword) {
  std::string value;
  if (SUCCEEDED(c.manager->GetCurrentOptionA(keyword, value))) return value;
  LPCSTR option = nullptr;
  if (c.devmode &&
      SUCCEEDED(
          c.manager->GetCurrentOptionEx(c.devmode, c.devmode->dmSize + c.devmode->dmDriverExtra, keyword, &option)) &&
      option)
    return option;
  return {};
}

// A switch the description may leave out: set only when it reads and is
// none of the texts that mean off.
bool IsSwitchOn(const WatermarkPageContext& c, const char* keyword) {
  const std::string value = JobOption(c, keyword);
  return !value.empty() && value != "Off" && value != "None" && value != "False";
}

// The paper the sheets are printed on.
std::string SheetPaper(const WatermarkPageContext& c) {
  const std::string paper = JobOption(c, "PaperSize");
  // Booklet is tested first, so it takes precedence over FitToNewPage when both are on. The size
  // stays empty if the lookup fills in nothing.
  if (IsSettingValue(c, "BookletLayout", "On")) {
    std::string size;
    GetSignatureSizeSupport(*c.manager, paper, JobOption(c, "BookletOutputPaperSize"), size);
    return size;
  }
  if (IsSettingValue(c, "FitToNewPage", "On")) return JobOption(c, "OutputPaperSize");
  return paper;
}

bool IsOutputPaperDifferent(const WatermarkPageContext& c, const PageFlags& f) {
  // Several pages on a sheet do not take the output paper route, whatever the paper; CellText
  // places their mark.
  return f.n == 1 && SheetPaper(c) != JobOption(c, "PaperSize");
}

// A failed read gives an empty list, so callers check the size before indexing. Text that does not
// start with a number counts as 0.
std::vector<LONG> Numbers(IDeviceModelMgr& manager, const char* feature, const std::string& option,
                          const char* attribute) {
  std::vector<std::string> values;
  std::vector<LONG> numbers;
  if (FAILED(manager.GetOptionAttributeList(feature, option, attribute, values))) return numbers;
  for (const std::string& value : values) numbers.push_back(std::atol(value.c_str()));
  return numbers;
}

// The output paper's page and imageable rectangle, in micrometres.
PageArea OutputPage(const WatermarkPageContext& c, const PageFlags& f) {
  const std::string output = IsSettingValue(c, "BookletLayout", "On") ? SheetPaper(c) : JobOption(c, "OutputPaperSize");
  PageArea page{};
  const std::vector<LONG> a = Numbers(*c.manager, "PaperSize", output, "ImageableArea");
  // The four values are used as bottom, top, right, left. Landscape exchanges the axes the same
  // way as LogicalPage does; a list of another length leaves the rectangle zero.
  if (a.size() == 4) page.area = f.landscape ? RECT{a[1], a[3], a[0], a[2]} : RECT{a[3], a[1], a[2], a[0]};
  const std::vector<LONG> d = Numbers(*c.manager, "OutputPaperSize", output, "PaperDimension");
  if (d.size() >= 2) page = {f.landscape ? d[1] : d[0], f.landscape ? d[0] : d[1], page.area};
  return page;
}

bool ReadLayout(const WatermarkPageContext& c, WatermarkLayout& layout) {
  return CWatermarkInfo(*c.manager).GetWatermarkLayout(layout);
}

std::string RenderPage(const WatermarkPageContext& c, const PageArea& page) {
  return c.generator ? c.generator->Render(c.manager, page.width, page.height, page.area, c.printer, c.devmode)
                     : std::string();
}

// The short call needs the procedure from DefinePostScriptWatermarkProc, which is written under
// the same three conditions: no bitmap, no mixed sizes, repeat off. Change both together, or a
// page calls a name that was not defined. Other cases carry the whole drawing inline.
void DrawingCall(const WatermarkPageContext& c, const PageFlags& f, const WatermarkLayout& layout, PsText& out) {
  if (layout.type != kWatermarkBitmap && !f.mix && f.ro) {
    out.Line("DrawWatermark");
    return;
  }
  // PostScript reads this line as a comment, so it marks the place and draws nothing.
  if (layout.type != kWatermarkBitmap) out.Line("%%DrawWatermark");
  (out << RenderPage(c, LogicalPage(c, f))).End();
}

void RectClip(const WatermarkPageContext& c, const PageFlags& f, PsText& out) {
  const RECT r = DeviceRect(c, LogicalPage(c, f).area);
  // rectclip takes x, y, width and height, hence the differences rather than the right and bottom
  // edges.
  out << r.left << " " << r.top << " " << (r.right - r.left) << " " << (r.bottom - r.top) << " rectclip";
  out.End();
}

// Makes one unit a device pixel and turns y downwards, as in the RECTs. Pixel coordinates such as
// those of RectClip are right only after it, unless the surrounding matrix already works in
// pixels.
void Scale(const PageFlags& f, PsText& out) {
  out.Fixed(f.s, 2) << " -";
  out.Fixed(f.s, 2) << " scale";
  out.End();
}

// The half turn moves the origin to the opposite corner first, so a point x, y lands on w - x, h -
// y and stays on the page. An ImageRotation of "Landscape" or "Portrait" turns only pages of that
// orientation; other switched-on values turn both.
void ImageTransforms(const WatermarkPageContext& c, const PageFlags& f, PsText& out) {
  const PageArea page = LogicalPage(c, f);
  const LONG w = Device(c, page.width), h = Device(c, page.height);
  const bool rotation = IsSwitchOn(c, "ImageRotation");
  if (!f.mix && rotation && (!f.bg || (f.rp && f.n != 1)) &&
      !(!f.landscape && IsSettingValue(c, "ImageRotation", "Landscape")) &&
      !(f.landscape && IsSettingValue(c, "ImageRotation", "Portrait"))) {
    (out << w << " " << h << " translate").End();
    out.Line("180 rotate");
  }
  // Mirroring flips y on a landscape page and x on a portrait one, with a translate that brings
  // the result back onto the page. Background marks and mixed sizes are left unmirrored.
  if (f.mix || f.bg || !IsSwitchOn(c, "MirroringImage")) return;
  if (f.landscape) {
    (out << "0 " << h << " translate").End();
    out.Line("1 -1 scale");
  } else {
    (out << w << " 0 translate").End();
    out.Line("-1 1 scale");
  }
}

// Micrometres to points, rounded: 297000 gives 841.9, so 842.
LONG Points(double micrometres) { return static_cast<LONG>(micrometres * 72 / 25.4 / 1000 + 0.5); }

std::string SinglePageText(const WatermarkPageContext& c, const PageFlags& f) {
  WatermarkLayout layout{};
  if (!ReadLayout(c, layout) || f.mu != "None" || f.bg) return {};
  PsText out;
  // Drops the clip and matrix in force, so the mark is placed from the sheet's default origin at
  // the lower left; the closing grestore brings them back.
  out.Line("gsave").Line("initclip").Line("initmatrix");
  // Scale flips y, so the origin must be at the page's top left. Portrait gets there by moving up
  // the page height. In landscape the quarter turn makes the sheet's lower left corner that top
  // left, so no move is needed.
  if (f.landscape)
    out.Line("90 rotate");
  else
    (out << "0 " << Points(LogicalPage(c, f).height) << " translate").End();
  Scale(f, out);
  RectClip(c, f, out);
  ImageTransforms(c, f, out);
  DrawingCall(c, f, layout, out);
  out.Line("grestore");
  return out.Text();
}

// Builds the mark for a cell, a whole sheet of cells, or a page whose size may vary. "framed"
// means the text sets up its own origin and scale; otherwise it relies on the matrix it is
// inserted under.
std::string CellText(const WatermarkPageContext& c, const PageFlags& f) {
  WatermarkLayout layout{};
  if (!ReadLayout(c, layout)) return {};
  const bool none = f.mu == "None";
  // Whether the frame needs a quarter turn: 4, 9 and 16 up follow the page's orientation, while 2
  // and 6 up turn for landscape in a cell but for portrait on the whole sheet.
  const bool turned =
      (f.fourNineSixteen && f.landscape) || (f.twoSix && !f.landscape && f.rp) || (f.twoSix && f.landscape && !f.rp);
  const bool framed = !none && (f.rp || !f.bg);
  PsText out;
  out.Line("gsave");
  if (none || (f.ro && f.bg) || (!f.ro && f.mix)) {
    const RECT r = DeviceRect(c, LogicalPage(c, f).area);
    (out << "-" << r.left << " -" << r.top << " translate").End();
  }
  // Repeating on the whole page means leaving the cell's clip and matrix for those of the sheet.
  if (!none && f.rp) out.Line("initclip").Line("initmatrix");
  if (framed && !turned && !(f.mix && f.landscape)) {
    const bool lengthFirst = f.rp && f.twoSix ? f.landscape : !f.landscape;
    const double tenths = lengthFirst ? c.paperLength : c.paperWidth;
    // Height of the frame in points from tenths of a millimetre: 2970 gives 841.9, so 842. It puts
    // the origin at the top before Scale flips y.
    const auto h = static_cast<LONG>(tenths / 10 / 25.4f * 72 + 0.5);
    (out << "0 " << h << " translate ").End();
  }
  if (framed && turned) out.Line("90 rotate ");
  if (framed) Scale(f, out);
  if (f.rp || none) RectClip(c, f, out);
  ImageTransforms(c, f, out);
  DrawingCall(c, f, layout, out);
  out.Line("grestore");
  return out.Text();
}

// A booklet or a page fitted onto another paper: the mark is placed on the
// output sheet. A fit scale of 0 or less fits nothing, and nothing is drawn.
std::string OutputPaperText(const WatermarkPageContext& c, const PageFlags& f) {
  WatermarkLayout layout{};
  // The scale comes as a percentage, so 50 gives k = 0.5. The negated test below also turns away a
  // NaN.
  const double k = ComputeFitToPaperScale(c.manager, JobOption(c, "PaperSize"), SheetPaper(c)) / 100.0;
  if (!(k > 0) || !ReadLayout(c, layout)) return {};
  const PageArea output = OutputPage(c, f);
  const RECT o = DeviceRect(c, output.area);
  const RECT r = DeviceRect(c, LogicalPage(c, f).area);
  const auto offset = [k](LONG outer0, LONG outer1, LONG inner0, LONG inner1) {
    // Centres the output area, enlarged by 1 / k, over the page's area. With k = 0.5, an output
    // 2000 wide and a page 3000 wide, it is 2000 - 1500, so -500, and the 4000 wide clip runs from
    // -500 to 3500.
    return -std::abs(static_cast<LONG>((outer1 - outer0) / 2 / k - (inner1 - inner0) / 2 + 0.5));
  };
  const LONG dx = offset(o.left, o.right, r.left, r.right), dy = offset(o.top, o.bottom, r.top, r.bottom);
  PsText out;
  out.Line("gsave");
  (out << dx << " " << dy << " " << static_cast<LONG>((o.right - o.left) / k + 0.5) << " "
       << static_cast<LONG>((o.bottom - o.top) / k + 0.5) << " rectclip")
      .End();
  if (!f.rp) {
    (out << -o.left << " " << -o.top << " translate").End();
    if (layout.type != kWatermarkBitmap)
      out.Line("DrawWatermark");
    else
      out << RenderPage(c, LogicalPage(c, f));
  } else {
    // The move is in page pixels, so it has to come before the scale. The 1 / k factor then undoes
    // the fit, doubling at k = 0.5, so that the mark can be rendered for the output page itself.
    out.Fixed(dx - o.left / k, 0) << " ";
    out.Fixed(dy - o.top / k, 0) << " translate";
    out.End();
    out.Fixed(1 / k, 2) << " ";
    out.Fixed(1 / k, 2) << " scale";
    out.End();
    out << RenderPage(c, output);
  }
  out.End().Line("grestore");
  return out.Text();
}

// The null test comes first because the manager is dereferenced right after it.
bool Selected(const WatermarkPageContext& c) { return c.manager && HasWatermarkName(*c.manager); }

// True for a page to be left out: the option is on and this is not page 0.
bool FirstPageOnly(const WatermarkPageContext& c) {
  return IsSettingValue(c, "WatermarkFirstPageOnly", "On") && c.pageIndex != 0;
}

}  // namespace

WORD NupCount(const std::string& multipleUp) {
  for (const auto& [name, count] : {std::pair{"2Up", 2}, {"4Up", 4}, {"6Up", 6}, {"9Up", 9}, {"16Up", 16}})
    if (multipleUp == name) return static_cast<WORD>(count);
  // "None", an empty text and unknown values count as one page, so the result is at least 1 and
  // can serve as a divisor.
  return 1;
}

// An absent setting matches no value, not even "Off".
bool IsSettingValue(const WatermarkPageContext& context, const char* keyword, const char* value) {
  if (!context.manager) return false;
  const std::string current = JobOption(context, keyword);
  return !current.empty() && current == value;
}

void EmitBackgroundWatermark(const WatermarkPageContext& context, std::string& text) {
  if (!Selected(context)) return;
  const PageFlags f = FlagsOf(context);
  // A whole-sheet mark is written once per sheet, at its first page: with 4 up, pages 0, 4 and 8.
  // The nup value must not be 0 here.
  if (!f.bg || FirstPageOnly(context) || (f.rp && context.pageIndex % f.n != 0)) return;
  text += IsOutputPaperDifferent(context, f) ? OutputPaperText(context, f) : CellText(context, f);
}

void EmitForegroundWatermark(const WatermarkPageContext& context, std::string& text) {
  if (!Selected(context)) return;
  const PageFlags f = FlagsOf(context);
  // Background marks belong to EmitBackgroundWatermark; returning here keeps them from being drawn
  // twice.
  if (f.bg) return;
  if (FirstPageOnly(context)) {
    // "First page" means the first sheet when the mark spans it: with 4 up, pages 1 to 3 still
    // pass and page 4 is the first one dropped.
    if (f.rp && f.n != 1 && context.pageIndex >= f.n) return;
    if (f.n == 1 || (f.ro && f.n != 1)) return;
  }
  if (IsOutputPaperDifferent(context, f))
    text += OutputPaperText(context, f);
  else if (f.n != 1 || f.mix)
    text += CellText(context, f);
  else
    text += SinglePageText(context, f);
}

// Writes the drawing once, at page 0, for later pages to replay by name. The text has to stand in
// the job before the first DrawWatermark call.
void DefinePostScriptWatermarkProc(const WatermarkPageContext& context, std::string& text) {
  WatermarkLayout layout{};
  if (!Selected(context) || context.pageIndex != 0 || !ReadLayout(context, layout)) return;
  const PageFlags f = FlagsOf(context);
  if (f.mix || layout.type == kWatermarkBitmap || !f.ro) return;
  PsText out;
  out.End();
  // Global memory keeps the procedure alive across the restore that may end a page, and globaldict
  // accepts only global objects. The old allocation mode stays on the stack until the final
  // setglobal takes it back.
  out.Line("currentglobal true setglobal globaldict /DrawWatermark {");
  out.Line("gsave");
  out << RenderPage(context, LogicalPage(context, f));
  out.Line("grestore} put setglobal");
  text += out.Text();
}

// Draws the watermark through a memory DC and returns the text the spooler collected. Any missing
// precondition gives an empty string, so the caller writes no drawing.
std::string CWMJobGenerator::Render(IDeviceModelMgr* manager, LONG width, LONG height, const RECT& area, HANDLE printer,
                                    const DEVMODEW* devmode) const {
  if (!dynamic_cast<CDeviceModelMgr*>(manager) || !printer) return {};
  // Micrometres to pixels at the screen's resolution, not the printer's: 210000 at 96 dpi gives
  // 793.7, so 794.
  const auto pixels = [](LONG micrometres, int32_t dpi) {
    return static_cast<LONG>(micrometres * static_cast<double>(dpi) / 1000 / 25.4 + 0.5);
  };
  const int32_t dx = m_screen.logPixelsX, dy = m_screen.logPixelsY;
  const RECT areaPixels{pixels(area.left, dx), pixels(area.top, dy), pixels(area.right, dx), pixels(area.bottom, dy)};
  PrinterInfoQuery query(printer);
  // Level 2 has to match the PRINTER_INFO_2W cast below. The strings and DEVMODE it points to live
  // in the query's buffer, so query must outlast their use.
  query.level = 2;
  if (!QueryPrinterInfo(query)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(query.buffer.get());
  struct DcDeleter {
    // DeleteDC is the right release for both CreateDCW and CreateCompatibleDC, and the owners run
    // it on the early returns too.
    void operator()(HDC dc) const { DeleteDC(dc); }
  };
  const std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter> printerDc(
      CreateDCW(u"WINSPOOL", info->pPrinterName, nullptr, info->pDevMode));
  if (!printerDc) return {};
  const std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter> memoryDc(CreateCompatibleDC(printerDc.get()));
  if (!memoryDc) return {};
  // Declared ahead of the CPrintDC, which is given its address, so that it is destroyed after it.
  CXSpooler output;
  std::string text;
  {
    CPrintDC dc(memoryDc.get(), manager, devmode);
    dc.SetOutput(&output);
    CGraphics graphics(dc);
    CWatermarkPainter painter(graphics, memoryDc.get(), pixels(width, dx), pixels(height, dy), areaPixels, RECT{});
    std::string layer;
    painter.transparent = SUCCEEDED(manager->GetCurrentOptionA("WatermarkOptions", layer)) && layer == "Transparency";
    // If the layout cannot be read, neither draw call runs.
    if (CWatermarkInfo(*manager).GetWatermarkLayout(painter.watermark)) {
      if (painter.watermark.type == kWatermarkBitmap)
        painter.DrawBitmap();
      else
        painter.DrawText();
    }
    text = output.buffer.View();
  }
  return text;
}

}  // namespace Qvpf
