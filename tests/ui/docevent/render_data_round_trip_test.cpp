// Every record kind the document events send, built by the user-interface
// side's builder and read by the rendering side's reader.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "framework/jobcontrol/job_info_block.h"
#include "framework/jobcontrol/render_data_block.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_data_parser.h"
#include "ui/docevent/render_send_data.h"

namespace Qvpf {
namespace {

// The bytes count up from first and wrap past 255, so Filled(7, 20) gives 20 to 26. Payloads with
// different starting values make swapped or shifted records show in the comparisons.
std::vector<BYTE> Filled(size_t size, BYTE first) {
  std::vector<BYTE> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(first + i);
  return bytes;
}

TEST(RenderDataRoundTrip, EveryRecordKindReachesTheDocument) {
  CJobInfoBlock jobInfo;
  ASSERT_TRUE(jobInfo.SetFieldText(kJobInfoJobType, "Secure"));
  std::vector<BYTE> blob(jobInfo.GetSerializedSize());
  ASSERT_EQ(jobInfo.Serialize(blob.data(), static_cast<DWORD>(blob.size())), blob.size());
  // The length is passed because the constructor would otherwise stop at the first zero: 6 + 1 + 2
  // + 1 bytes for the pair and one closing zero make 11.
  const std::string options("Duplex\0On\0\0", 11);
  const std::vector<BYTE> cover = Filled(13, 1), info = Filled(7, 20), extra = Filled(6, 40);
  const std::vector<BYTE> state = Filled(kRendererStateSize, 60), strings = Filled(kJobStringsSize, 3);
  HeaderFooterInfo headerFooter{};
  headerFooter.printed = 1;
  headerFooter.pageNumber = 4;
  const std::array<DWORD, 2> count{1, 3};

  // The builder keeps the serialized block and hands out a pointer into it, so it has to live
  // until the parser has finished.
  CRenderSendData builder;
  builder.Add(kRecordJobInfo, static_cast<DWORD>(blob.size()), blob.data());
  builder.Add(kRecordDeviceOptions, static_cast<DWORD>(options.size()), options.data());
  builder.Add(kRecordFaxCoverSheet, static_cast<DWORD>(cover.size()), cover.data());
  builder.Add(kRecordHeaderFooter, sizeof headerFooter, &headerFooter);
  builder.Add(kRecordSecureMarkInfo, static_cast<DWORD>(info.size()), info.data());
  builder.Add(kRecordSecureMarkExtra, static_cast<DWORD>(extra.size()), extra.data());
  builder.Add(kRecordSecureMarkCount, sizeof count, count.data());
  builder.Add(kRecordRendererState, static_cast<DWORD>(state.size()), state.data());
  builder.Add(kRecordRendererHeaderFooter, static_cast<DWORD>(strings.size()), strings.data());
  DWORD size = 0;
  BYTE* block = nullptr;
  ASSERT_NE(builder.Serialize(&size, &block), 0u);

  struct Sent {
    ULONG escape;
    std::vector<BYTE> data;
  };
  std::vector<Sent> sent;
  // Copies the bytes during the call, so the later checks need nothing from the parser's buffers.
  // The answer 1 tells the parser the escape was taken.
  const RecordEscape escape = [&](ULONG code, ULONG length, const void* data) {
    const auto* bytes = static_cast<const BYTE*>(data);
    sent.push_back({code, std::vector<BYTE>(bytes, bytes + length)});
    return LONG{1};
  };
  DocumentInfoBase document;
  // The answer is the number of bytes read; equality with the block's size shows that the parser
  // went through to the end.
  ASSERT_EQ(ParseRenderData(document, nullptr, size, block, escape), static_cast<LONG>(size));

  EXPECT_TRUE(document.JobInfoReceived);
  EXPECT_EQ(document.JobInfo.GetFieldText(kJobInfoJobType), "Secure");
  EXPECT_EQ(std::string(document.deviceOptions.begin(), document.deviceOptions.end()), options);
  EXPECT_EQ(document.FaxCover, cover);
  EXPECT_EQ(document.SecureMarkInfo, info);
  EXPECT_EQ(document.SecureMarkExtra, extra);
  EXPECT_EQ(document.SecureMarkParams, count);
  // The renderer state is not sent while parsing. It stays in the document as a pending escape,
  // which is why it is missing from sent.
  EXPECT_TRUE(document.PendingEscape);
  EXPECT_EQ(document.PendingEscapeCode, kRendererStateEscape);
  EXPECT_EQ(document.PendingEscapeData, state);
  // Just the header/footer and job-strings records go straight to the callback, in the order they
  // were added.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].escape, kHeaderFooterEscape);
  // The size is asserted first so that memcmp cannot read past a shorter payload.
  ASSERT_EQ(sent[0].data.size(), sizeof headerFooter);
  EXPECT_EQ(std::memcmp(sent[0].data.data(), &headerFooter, sizeof headerFooter), 0);
  EXPECT_EQ(sent[1].escape, kJobStringsEscape);
  EXPECT_EQ(sent[1].data, strings);
}

}  // namespace
}  // namespace Qvpf
