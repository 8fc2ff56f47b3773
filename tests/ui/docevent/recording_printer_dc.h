// Printer DCs whose driver end records what the document events send: the
// documents, pages, escapes (each escape's input bytes kept) and texts; a
// scripted one also answers the escapes as a renderer would. A DC opens
// for the one printer name the recorder is made for.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "gdi/dc_dispatch.h"

namespace qvtest {

struct PrinterDcRecord {
  struct Escape {
    int code;
    std::vector<BYTE> input;
  };
  struct Opened {
    std::u16string driver;
    std::vector<BYTE> devmode;  // public part and driver extra
  };
  std::vector<Opened> opened;
  std::vector<std::string> calls;  // "StartDoc", "StartPage", "Escape", ...
  std::vector<Escape> escapes;
  std::vector<std::u16string> documentNames, datatypes;
  std::vector<std::u16string> texts;  // of each TextOut, in order
  std::map<int, int> answers;         // an escape's answer; 1 when not listed
  int jobId = 77;                     // the job StartDoc answers
};

class RecordingPrinterLink : public qvplat::gdi::DeviceLink {
 public:
  explicit RecordingPrinterLink(PrinterDcRecord& record) : record_(record) {}
  int DeviceCaps(int) override { return 0; }
  int Escape(int code, int inSize, const void* in, int, void*) override {
    const auto* bytes = static_cast<const BYTE*>(in);
    record_.calls.push_back("Escape");
    record_.escapes.push_back({code, bytes ? std::vector<BYTE>(bytes, bytes + inSize) : std::vector<BYTE>()});
    const auto answer = record_.answers.find(code);
    return answer == record_.answers.end() ? 1 : answer->second;
  }
  int StartDoc(const DOCINFOW& doc) override {
    record_.calls.push_back("StartDoc");
    record_.documentNames.push_back(doc.lpszDocName ? doc.lpszDocName : u"");
    record_.datatypes.push_back(doc.lpszDatatype ? doc.lpszDatatype : u"");
    return record_.jobId;
  }
  int EndDoc() override { return Call("EndDoc"); }
  int AbortDoc() override { return Call("AbortDoc"); }
  int StartPage() override { return Call("StartPage"); }
  int EndPage() override { return Call("EndPage"); }
  bool FillPath(const qvplat::gdi::DevicePath&, const qvplat::gdi::DeviceBrush&, const qvplat::gdi::DeviceClip&,
                const qvplat::gdi::DeviceState&) override {
    return false;
  }
  bool StrokePath(const qvplat::gdi::DevicePath&, const qvplat::gdi::DevicePen&, const qvplat::gdi::DeviceClip&,
                  const qvplat::gdi::DeviceState&) override {
    return false;
  }
  bool StrokeAndFillPath(const qvplat::gdi::DevicePath&, const qvplat::gdi::DevicePen&, const qvplat::gdi::DeviceBrush&,
                         const qvplat::gdi::DeviceClip&, const qvplat::gdi::DeviceState&) override {
    return false;
  }
  bool Blt(const qvplat::gdi::DeviceBlt&, const qvplat::gdi::DeviceClip&, const qvplat::gdi::DeviceState&) override {
    return false;
  }
  bool TextOut(const qvplat::gdi::DeviceText& text, const qvplat::gdi::DeviceClip&,
               const qvplat::gdi::DeviceState&) override {
    record_.texts.push_back(text.text);
    return false;
  }
  bool GradientFill(const std::vector<TRIVERTEX>&, const std::vector<ULONG>&, ULONG,
                    const qvplat::gdi::DeviceClip&) override {
    return false;
  }
  bool AlphaBlend(const RECTL&, const qvplat::gdi::Surface&, const RECTL&, BLENDFUNCTION,
                  const qvplat::gdi::DeviceClip&) override {
    return false;
  }
  bool TransparentBlt(const RECTL&, const qvplat::gdi::Surface&, const RECTL&, COLORREF,
                      const qvplat::gdi::DeviceClip&) override {
    return false;
  }

 private:
  int Call(const char* name) {
    record_.calls.push_back(name);
    return 1;
  }
  PrinterDcRecord& record_;
};

class RecordingPrinterDispatcher : public qvplat::gdi::DcDispatcher {
 public:
  RecordingPrinterDispatcher(std::u16string printer, PrinterDcRecord& record)
      : printer_(std::move(printer)), record_(record) {}
  std::unique_ptr<qvplat::gdi::DeviceLink> Open(const std::u16string& driver, const std::u16string& device,
                                                const DEVMODEW* devmode, bool) override {
    if (device != printer_) return nullptr;
    const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
    record_.opened.push_back({driver, devmode
                                          ? std::vector<BYTE>(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra)
                                          : std::vector<BYTE>()});
    return std::make_unique<RecordingPrinterLink>(record_);
  }

 private:
  std::u16string printer_;
  PrinterDcRecord& record_;
};

struct ScriptedReply {
  int answer;
  std::vector<BYTE> output;
};
using EscapeScript = std::map<ULONG, std::deque<ScriptedReply>>;

template <typename T>
std::vector<BYTE> BytesOf(const T& value) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&value);
  return std::vector<BYTE>(bytes, bytes + sizeof value);
}

// Answers each escape with the next reply scripted for its code, writing the
// reply's output as far as the caller's buffer holds it; an escape with no
// reply left is unanswered (0).
class ScriptedRendererLink : public RecordingPrinterLink {
 public:
  ScriptedRendererLink(PrinterDcRecord& record, EscapeScript& script) : RecordingPrinterLink(record), script_(script) {}
  int Escape(int code, int inSize, const void* in, int outSize, void* out) override {
    RecordingPrinterLink::Escape(code, inSize, in, outSize, out);
    std::deque<ScriptedReply>& replies = script_[static_cast<ULONG>(code)];
    if (replies.empty()) return 0;
    const ScriptedReply reply = replies.front();
    replies.pop_front();
    if (out && !reply.output.empty())
      std::memcpy(out, reply.output.data(), std::min<size_t>(reply.output.size(), outSize));
    return reply.answer;
  }

 private:
  EscapeScript& script_;
};

class ScriptedRendererDispatcher : public qvplat::gdi::DcDispatcher {
 public:
  ScriptedRendererDispatcher(std::u16string printer, PrinterDcRecord& record, EscapeScript& script)
      : printer_(std::move(printer)), record_(record), script_(script) {}
  std::unique_ptr<qvplat::gdi::DeviceLink> Open(const std::u16string&, const std::u16string& device, const DEVMODEW*,
                                                bool) override {
    if (device != printer_) return nullptr;
    return std::make_unique<ScriptedRendererLink>(record_, script_);
  }

 private:
  std::u16string printer_;
  PrinterDcRecord& record_;
  EscapeScript& script_;
};

// A DC of the printer at 600 dpi through the dispatcher, installed while it
// lives, with a document started and a page open; the page and document end
// and the dispatcher that was installed comes back when it goes.
class OpenPageDc {
 public:
  OpenPageDc(const std::u16string& printer, std::shared_ptr<qvplat::gdi::DcDispatcher> dispatcher)
      : previous_(qvplat::gdi::InstalledDcDispatcher()) {
    qvplat::gdi::InstallDcDispatcher(std::move(dispatcher));
    devmode_.dmSize = sizeof devmode_;
    devmode_.dmPrintQuality = 600;
    dc_ = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, &devmode_);
    if (!dc_) return;
    DOCINFOW doc{sizeof doc, u"marks", nullptr, nullptr, 0};
    StartDocW(dc_, &doc);
    StartPage(dc_);
  }
  ~OpenPageDc() {
    if (dc_) {
      EndPage(dc_);
      EndDoc(dc_);
      DeleteDC(dc_);
    }
    qvplat::gdi::InstallDcDispatcher(previous_);
  }
  OpenPageDc(const OpenPageDc&) = delete;
  OpenPageDc& operator=(const OpenPageDc&) = delete;

  HDC get() const { return dc_; }
  DEVMODEW& devmode() { return devmode_; }

 private:
  std::shared_ptr<qvplat::gdi::DcDispatcher> previous_;
  DEVMODEW devmode_{};
  HDC dc_ = nullptr;
};

// Installs a recorder for the printer while it lives, and puts the
// dispatcher that was installed back afterwards.
class RecordedPrinterDcs {
 public:
  explicit RecordedPrinterDcs(const std::u16string& printer) : previous_(qvplat::gdi::InstalledDcDispatcher()) {
    qvplat::gdi::InstallDcDispatcher(std::make_shared<RecordingPrinterDispatcher>(printer, record_));
  }
  ~RecordedPrinterDcs() { qvplat::gdi::InstallDcDispatcher(previous_); }
  RecordedPrinterDcs(const RecordedPrinterDcs&) = delete;
  RecordedPrinterDcs& operator=(const RecordedPrinterDcs&) = delete;

  PrinterDcRecord& record() { return record_; }
  // The input of every escape with that code, in order.
  std::vector<std::vector<BYTE>> Inputs(ULONG code) const {
    std::vector<std::vector<BYTE>> inputs;
    for (const auto& escape : record_.escapes)
      if (static_cast<ULONG>(escape.code) == code) inputs.push_back(escape.input);
    return inputs;
  }

 private:
  PrinterDcRecord record_;
  std::shared_ptr<qvplat::gdi::DcDispatcher> previous_;
};

}  // namespace qvtest
