/*
 * Checks the builder that collects records and serializes them into one block, by comparing bytes
 * and sizes. Add copies a record in and answers its unpadded size; Serialize lays out what was
 * added and answers a pointer to memory the builder keeps. The sizes tested fit 20 bytes in front,
 * 8 bytes before each record's data, data padded to a multiple of 4, and 8 bytes at the end. An
 * unchanged builder answers the same block again, and a further Add makes the next Serialize build
 * a new one.
 */
#include "ui/docevent/render_send_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/jobcontrol/render_data_block.h"

namespace Qvpf {
namespace {

// The bytes of a fixture of hexadecimal byte pairs with "#" comments.
std::vector<BYTE> ReadHexFixture(const std::string& name) {
  std::ifstream in(std::string(QV_TEST_FIXTURES) + "/docevent/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<BYTE> bytes;
  std::string line;
  while (std::getline(in, line)) {
    // Without a '#', find answers npos and substr keeps the whole line.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    while (words >> word) bytes.push_back(static_cast<BYTE>(std::stoul(word, nullptr, 16)));
  }
  return bytes;
}

// Returns a copy, which stays usable after the builder rebuilds its block, and an empty vector
// when there is none.
std::vector<BYTE> Serialized(CRenderSendData& builder) {
  DWORD size = 0;
  BYTE* block = nullptr;
  const DWORD total = builder.Serialize(&size, &block);
  EXPECT_EQ(total, size);
  return block ? std::vector<BYTE>(block, block + size) : std::vector<BYTE>{};
}

TEST(RenderSendData, ThreeRecordsGiveTheHandWrittenBlock) {
  CRenderSendData builder;
  BYTE jobInfo[30];
  for (int i = 0; i < 30; ++i) jobInfo[i] = static_cast<BYTE>(i + 1);
  const char options[] = "Duplex\0On\0";  // with the array's NUL: 11 bytes
  const LONG count[] = {1, 2};
  EXPECT_EQ(builder.Add(kRecordJobInfo, sizeof jobInfo, jobInfo), 30u);
  EXPECT_EQ(builder.Add(kRecordDeviceOptions, sizeof options, options), 11u);
  EXPECT_EQ(builder.Add(kRecordSecureMarkCount, sizeof count, count), 8u);
  const std::vector<BYTE> golden = ReadHexFixture("render_data_block.hex");
  // The records take 8 + 32, 8 + 12 and 8 + 8 bytes, 76 together, and the fixed 28 bring the block
  // to 104.
  ASSERT_EQ(golden.size(), 104u);
  EXPECT_EQ(Serialized(builder), golden);
}

TEST(RenderSendData, OneRecordOfThirtyBytesIsPaddedByTwo) {
  CRenderSendData builder;
  const std::vector<BYTE> data(30, 0xAB);
  builder.Add(kRecordJobInfo, 30, data.data());
  const std::vector<BYTE> block = Serialized(builder);
  ASSERT_EQ(block.size(), 68u);
  DWORD body = 0;
  std::memcpy(&body, block.data() + 16, 4);
  // The body size counts the record's 8 bytes and the 32 of its padded data, but not the bytes
  // around the records.
  EXPECT_EQ(body, 40u);
  EXPECT_EQ(block[57], 0xAB);  // data from byte 28
  EXPECT_EQ(block[58], 0);
  EXPECT_EQ(block[59], 0);
}

TEST(RenderSendData, NothingToSerializeOrNowhereToPutItAnswersZero) {
  CRenderSendData builder;
  DWORD size = 7;
  BYTE* block = nullptr;
  EXPECT_EQ(builder.Serialize(&size, &block), 0u);
  const BYTE byte = 1;
  EXPECT_EQ(builder.Add(kRecordFaxCoverSheet, 0, &byte), 0u);
  EXPECT_EQ(builder.Add(kRecordFaxCoverSheet, 1, nullptr), 0u);
  // Still 0, because the two refused records were not kept.
  EXPECT_EQ(builder.Serialize(&size, &block), 0u);
  ASSERT_EQ(builder.Add(kRecordFaxCoverSheet, 1, &byte), 1u);
  EXPECT_EQ(builder.Serialize(nullptr, &block), 0u);
  EXPECT_EQ(builder.Serialize(&size, nullptr), 0u);
  // The failed calls did no harm: one byte padded to 4 gives 20 + 8 + 4 + 8 = 40.
  EXPECT_EQ(builder.Serialize(&size, &block), 40u);
}

TEST(RenderSendData, TheBlockIsRebuiltOnlyAfterARecordIsAdded) {
  CRenderSendData builder;
  const BYTE first[] = {1, 2, 3, 4};
  builder.Add(kRecordRendererState, sizeof first, first);
  DWORD size = 0;
  BYTE* block = nullptr;
  builder.Serialize(&size, &block);
  const std::vector<BYTE> before(block, block + size);
  block[20] = 0x55;  // a change to the answered block shows it is answered again
  BYTE* again = nullptr;
  builder.Serialize(&size, &again);
  EXPECT_EQ(again, block);
  EXPECT_EQ(again[20], 0x55);
  builder.Add(kRecordRendererState, sizeof first, first);
  const std::vector<BYTE> rebuilt = Serialized(builder);
  // The second record adds 8 bytes and its 4 of data, which need no padding.
  EXPECT_EQ(rebuilt.size(), before.size() + 12);
  // The record kind is back in place of the 0x55, so the block was written anew and not extended.
  EXPECT_EQ(rebuilt[20], kRecordRendererState & 0xFF);
  EXPECT_EQ(rebuilt[12], 2);  // the count
}

}  // namespace
}  // namespace Qvpf
