// The window layer: creating, showing and destroying a dialog of 50
// controls from its template, per dialog; and taking its picture.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <win/testing.h>
#include <win/wingdiapi.h>
#include <win/winuser.h>

namespace {

// A DLGTEMPLATEEX as a resource compiler writes it: 50 controls of the
// standard classes in rows of five.
class TemplateWriter {
 public:
  void Word(WORD w) { bytes_.push_back(w); }
  // Low word first, the order a DWORD has in little-endian memory: 0x00010002 goes out as 0x0002,
  // then 0x0001.
  void Dword(DWORD d) {
    Word(static_cast<WORD>(d));
    Word(static_cast<WORD>(d >> 16));
  }
  // An empty string still writes its terminating zero, which the template needs as an empty title.
  void Text(const std::u16string& text) {
    for (char16_t c : text) Word(c);
    Word(0);
  }
  // Pads to a four-byte boundary counted from the template's start: after 33 words one zero is
  // added, after 34 none.
  void Align() {
    if (bytes_.size() % 2) Word(0);
  }
  // Points into the vector, so it holds only until the next write or the writer's end.
  const DLGTEMPLATE* data() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

 private:
  std::vector<WORD> bytes_;
};

TemplateWriter FiftyControls() {
  TemplateWriter t;
  // Version 1 and then 0xFFFF tell an extended template from a plain DLGTEMPLATE.
  t.Word(1);
  t.Word(0xFFFF);
  t.Dword(0);
  t.Dword(0);
  // DS_SETFONT promises the size, weight, italic, charset and face fields written after the title.
  t.Dword(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  // Must equal the number of items the loop below writes.
  t.Word(50);
  for (short v : {short{0}, short{0}, short{330}, short{220}}) t.Word(static_cast<WORD>(v));
  t.Word(0);  // no menu
  t.Word(0);  // the dialog class
  t.Text(u"Fifty Controls");
  t.Word(8);
  t.Word(FW_NORMAL);
  t.Word(0x0100);  // not italic, charset 1
  t.Text(u"MS Shell Dlg");
  struct Kind {
    WORD ordinal;
    DWORD style;
    const char16_t* text;
  };
  const Kind kinds[] = {{0x0082, SS_LEFT, u"Label"},
                        {0x0081, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, u"Text"},
                        {0x0080, BS_AUTOCHECKBOX | WS_TABSTOP, u"Check"},
                        {0x0083, LBS_NOTIFY | WS_VSCROLL | WS_BORDER, u""},
                        {0x0085, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, u""}};
  for (int i = 0; i < 50; ++i) {
    const Kind& k = kinds[i % 5];
    // Each item must start on a four-byte boundary, and the texts before it vary in length.
    t.Align();
    t.Dword(0);
    t.Dword(0);
    t.Dword(WS_CHILD | WS_VISIBLE | k.style);
    // Item 7 is in column 2, row 1: x = 4 + 2 * 65 = 134, y = 4 + 21 = 25.
    t.Word(static_cast<WORD>(4 + (i % 5) * 65));
    t.Word(static_cast<WORD>(4 + (i / 5) * 21));
    t.Word(60);
    // A combo box's height includes its dropped list.
    t.Word(k.ordinal == 0x0085 ? 60 : 18);
    t.Dword(static_cast<DWORD>(1000 + i));
    // 0xFFFF announces a class ordinal instead of a class name.
    t.Word(0xFFFF);
    t.Word(k.ordinal);
    t.Text(k.text);
    t.Word(0);  // no creation data
  }
  return t;
}

void BM_DialogOfFiftyControls(benchmark::State& state) {
  const TemplateWriter t = FiftyControls();
  for (auto _ : state) {
    HWND dialog = CreateDialogIndirectParamW(nullptr, t.data(), nullptr, nullptr, 0);
    if (!dialog) {
      state.SkipWithError("the dialog was not created");
      break;
    }
    // The template lacks WS_VISIBLE, so the dialog stays hidden until this call.
    ShowWindow(dialog, SW_SHOW);
    DestroyWindow(dialog);
  }
  // An item is a whole dialog, not a control.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DialogOfFiftyControls)->Unit(benchmark::kMicrosecond);

void BM_PictureOfFiftyControls(benchmark::State& state) {
  const TemplateWriter t = FiftyControls();
  // Created outside the loop, so that only the capture and the bitmap's release are timed.
  HWND dialog = CreateDialogIndirectParamW(nullptr, t.data(), nullptr, nullptr, 0);
  ShowWindow(dialog, SW_SHOW);
  for (auto _ : state) {
    HBITMAP picture = qvtest::ui::CaptureWindow(dialog);
    benchmark::DoNotOptimize(picture);
    DeleteObject(picture);
  }
  DestroyWindow(dialog);
}
BENCHMARK(BM_PictureOfFiftyControls)->Unit(benchmark::kMillisecond);

}  // namespace
