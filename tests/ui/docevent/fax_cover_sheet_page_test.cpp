// A fax job's cover sheet made for the sample printer on Letter paper: the
// PCL XL frame's exact bytes around the drawing, and the page as the
// independent interpreter renders it, the sender, recipient and comment
// blocks filled outlines from 1.5 inches down.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "framework/jobcontrol/dfax_handler_proxy.h"
#include "support/machine_root.h"
#include "support/model_managers.h"
#include "support/pclxl_interpreter.h"
#include "ui/docevent/fax_cover_sheet_job.h"
#include "ui/docevent/print_time_data_mgr.h"

namespace Qvpf {
namespace {

// The fax module's block as the prompt keeps it: the pointers point into
// the block. Recipient kind 2 (one text), the sender block wanted.
std::vector<BYTE> SheetBlock(const std::u16string& sender, const std::u16string& recipient,
                             const std::u16string& comment) {
  std::vector<BYTE> block(sizeof(FaxInfoRecord), 0);
  const std::u16string* texts[] = {&recipient, &comment, &sender};
  const size_t slots[] = {1, 2, 3};
  std::vector<size_t> offsets;
  for (const std::u16string* text : texts) {
    offsets.push_back(block.size());
    block.resize(block.size() + (text->size() + 1) * sizeof(WCHAR), 0);
    std::memcpy(block.data() + offsets.back(), text->data(), text->size() * sizeof(WCHAR));
  }
  FaxInfoRecord record{};
  record.value = 1;
  record.flags[0] = 1;  // Letter
  record.flags[1] = 2;
  record.count = 1;  // its low byte asks for the sender block
  for (size_t i = 0; i < 3; ++i) record.texts[slots[i]] = reinterpret_cast<WCHAR*>(block.data() + offsets[i]);
  std::memcpy(block.data(), &record, sizeof record);
  return block;
}

class FaxCoverSheetPage : public testing::Test {
 protected:
  std::string Page() {
    CPrintTimeDataMgr dataMgr(model_.manager());
    DEVMODEW devmode{};
    devmode.dmSize = sizeof devmode;
    devmode.dmFields = DM_PRINTQUALITY | DM_YRESOLUTION;
    devmode.dmPrintQuality = 600;
    devmode.dmYResolution = 600;
    CFaxCoverSheetJobGenerator generator(std::make_unique<GDIInfo>());
    const std::unique_ptr<OutputBuffer> page = generator.Generate(
        dataMgr, model_.printer(), SheetBlock(u"Ann Sender", u"0355501234", u"Please call back"), &devmode);
    return std::string(page->View());
  }

  qvtest::SampleModelManager model_;
};

TEST_F(FaxCoverSheetPage, TheLetterPageIsFramedAndItsBlocksAreFilledOutlines) {
  ASSERT_EQ(model_.manager().SetCurrentOptionA("PDLKind", "PCL"), S_OK);
  const std::string page = Page();
  const std::string start("\xC0\x00\xF8\x28\xC0\x00\xF8\x25\xC0\x01\xF8\x26\x43\x61", 14);
  ASSERT_GT(page.size(), start.size() + 2);
  EXPECT_EQ(page.substr(0, 14), start);
  EXPECT_EQ(page.substr(page.size() - 2), "\x60\x44");
  EXPECT_NE(page.find('\x86'), std::string::npos) << "the texts' outlines are painted";

  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::TempMachineRoot folder;
  const std::string job = folder.path() + "/cover.pxl";
  // A session at 600 dots per inch around the page.
  const std::string session("\xD1\x58\x02\x58\x02\xF8\x89\xC0\x00\xF8\x86\xC0\x00\xF8\x8F\x41", 16);
  const std::string source("\xC0\x00\xF8\x88\xC0\x01\xF8\x82\x48", 9);
  std::ofstream(job, std::ios::binary) << ") HP-PCL XL;2;1\r\n" << session << source << page << "\x49\x42";
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, folder.path() + "/pages", 100);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_EQ(rendered.pages.size(), 1u);
  const qvtest::RgbPicture picture = qvtest::ReadPng(rendered.pages[0]);
  ASSERT_EQ(picture.width, 850u);  // 8.5 inches at 100 dpi
  EXPECT_FALSE(qvtest::HasInk(picture, 0, 0, picture.width, 140)) << "nothing above 1.4 inches";
  // Each block, its heading and its line, half a line apart, from 1.5 inches
  // down and half an inch in.
  const struct {
    const char* block;
    uint32_t top, bottom;
  } blocks[] = {{"sender", 150, 190}, {"recipient", 199, 238}, {"comment", 248, 290}};
  for (const auto& b : blocks) EXPECT_TRUE(qvtest::HasInk(picture, 45, b.top, 300, b.bottom)) << b.block;
  EXPECT_FALSE(qvtest::HasInk(picture, 0, 0, 45, picture.height)) << "the left half inch stays white";
  EXPECT_FALSE(qvtest::HasInk(picture, 0, 300, picture.width, picture.height)) << "a short sheet ends high";
}

}  // namespace
}  // namespace Qvpf
