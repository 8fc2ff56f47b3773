// The process-wide attribute cache: which keywords it keeps, that the first
// insertion wins, and that threads storing and looking up at once agree.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/devmode/stores/attribute_cache_singleton.h"

namespace {

using Qvpf::CAttributeCache_Singleton;

// The cache lives for the whole process, so each test takes node indexes of
// its own.
CAttributeCache_Singleton& Cache() { return CAttributeCache_Singleton::GetInstance(nullptr); }

// All seven texts go in under one node before the first is looked up, so two keywords sharing a
// slot would show up as a wrong or missing text.
TEST(AttributeCache, KeepsEachCachedKeywordApart) {
  constexpr DWORD kNode = 1000;
  const char* keywords[] = {"*OEMDataType:", "*Featuretype:", "*GPDKeywordMap:",  "*InputType:",
                            "*Security:",    "*DataType:",    "*FeatureProperty:"};
  // The vector is filled completely before a pointer is taken from it, because growing it could
  // move the strings. The lookups compare addresses, not characters, so the cache must hand back
  // the very pointer it was given.
  std::vector<std::string> texts;
  for (const char* keyword : keywords) texts.push_back(std::string("value of ") + keyword);
  for (size_t i = 0; i < texts.size(); ++i) Cache().Store(kNode, keywords[i], texts[i].c_str());
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(Cache().Lookup(kNode, keywords[i]), texts[i].c_str()) << keywords[i];
  EXPECT_EQ(Cache().Lookup(kNode + 1, "*Security:"), nullptr) << "another node";
}

TEST(AttributeCache, BothKeywordMapsShareOneMap) {
  constexpr DWORD kNode = 2000;
  static const char kMapped[] = "Duplex";
  Cache().Store(kNode, "*PPDKeywordMap:", kMapped);
  EXPECT_EQ(Cache().Lookup(kNode, "*GPDKeywordMap:"), kMapped);
}

TEST(AttributeCache, OtherKeywordsAndNullTextsAreNeverCached) {
  constexpr DWORD kNode = 3000;
  static const char kText[] = "x";
  // The near misses differ from a cached keyword by case or by the missing colon, so the match has
  // to be exact.
  for (const char* keyword : {"*DefaultOption:", "*security:", "*Security", ""}) {
    Cache().Store(kNode, keyword, kText);
    EXPECT_EQ(Cache().Lookup(kNode, keyword), nullptr) << keyword;
  }
  Cache().Store(kNode, nullptr, kText);
  EXPECT_EQ(Cache().Lookup(kNode, nullptr), nullptr);
  Cache().Store(kNode, "*Security:", nullptr);
  EXPECT_EQ(Cache().Lookup(kNode, "*Security:"), nullptr);
}

TEST(AttributeCache, FirstInsertionWins) {
  constexpr DWORD kNode = 4000;
  static const char kFirst[] = "Encrypt", kSecond[] = "None";
  Cache().Store(kNode, "*Security:", kFirst);
  Cache().Store(kNode, "*Security:", kSecond);
  EXPECT_EQ(Cache().Lookup(kNode, "*Security:"), kFirst);
}

TEST(AttributeCache, OneInstanceRecordsTheLastDescription) {
  // This made-up address is only recorded and compared, so nothing on this path may dereference
  // it.
  auto* description = reinterpret_cast<Qvpf::CDeviceDescription_PlugIn*>(0x1000);
  EXPECT_EQ(&CAttributeCache_Singleton::GetInstance(description), &Cache());
  EXPECT_EQ(Cache().GetDescription(), description) << "asking without a description keeps the record";
}

TEST(AttributeCache, ThreadsStoringTheSameEntriesKeepOneEach) {
  constexpr DWORD kFirstNode = 10000, kNodes = 500;
  static const char kTexts[4][8] = {"t0", "t1", "t2", "t3"};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (DWORD node = kFirstNode; node < kFirstNode + kNodes; ++node) {
        // Lookup and Store are separate calls, so several threads can find the node empty and all
        // store. The first insertion has to win inside Store itself.
        if (!Cache().Lookup(node, "*DataType:")) Cache().Store(node, "*DataType:", kTexts[t]);
        EXPECT_NE(Cache().Lookup(node, "*DataType:"), nullptr);
      }
    });
  for (auto& thread : threads) thread.join();
  for (DWORD node = kFirstNode; node < kFirstNode + kNodes; ++node) {
    const char* text = Cache().Lookup(node, "*DataType:");
    ASSERT_NE(text, nullptr);
    // Which thread wins a node is not fixed, so only the letter shared by all four texts is
    // checked.
    EXPECT_EQ(text[0], 't');
  }
}

}  // namespace
