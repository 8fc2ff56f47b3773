// Queries answered from the compiled image: searches by keyword and name,
// the memoised value arrays, node walking, result codes and the lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "description_test_support.h"
#include "framework/description/compile_description.h"
#include "framework/description/description_cache_file.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/description/dxd_tree.h"

namespace {

using Qvpf::CDeviceDescription_PlugIn_bin;
using Qvpf::DDNodeRef;

// The tree is destroyed on return, so everything the description answers has to come from the
// compiled image.
std::unique_ptr<CDeviceDescription_PlugIn_bin> QueryDescription() {
  const Qvpf::CDxdTree tree(qvtest::DescriptionFixture("query.dxd"));
  return std::make_unique<CDeviceDescription_PlugIn_bin>(Qvpf::CompileDescription(tree));
}

// The framework builds a new fixture object for each test, so the memoised arrays start out empty
// every time.
class DescriptionQuery : public testing::Test {
 protected:
  std::string ValueOf(const DDNodeRef& node) {
    // A std::string must not be built from a null pointer, so a node without text is turned into a
    // visible word that fails the comparison.
    const LPCSTR text = description->GetNodeText(&node);
    return text ? text : "(null)";
  }
  DDNodeRef Feature(const char* name) {
    DDNodeRef node;
    // An ASSERT cannot be used in a function that returns a value. When the search fails the test
    // is marked as failed and goes on with whatever node holds, so look at this message first.
    EXPECT_EQ(description->FindConstruct(nullptr, &node, "*Feature:", name), S_OK) << name;
    return node;
  }

  std::unique_ptr<CDeviceDescription_PlugIn_bin> description = QueryDescription();
};

TEST_F(DescriptionQuery, FindNodeCountsMatchesInListOrder) {
  DDNodeRef node;
  const char* expected[] = {"A", "B", "C"};
  // The last argument counts matches from 0, not list positions: n = 2 is the third *Constraint:
  // statement wherever it stands in the list.
  for (DWORD n = 0; n < 3; ++n) {
    ASSERT_EQ(description->FindNode(nullptr, &node, "*Constraint:", n), S_OK);
    EXPECT_EQ(ValueOf(node), expected[n]);
  }
  // An index no search here would return, so that a failed search which still writes its output is
  // noticed.
  node.index = 99;
  EXPECT_EQ(description->FindNode(nullptr, &node, "*Constraint:", 3), E_INVALIDARG);
  EXPECT_EQ(node.index, 99u);  // untouched when missing
  // Two kinds of failure are kept apart: a keyword that is not there, or is empty, gives
  // E_INVALIDARG, while a null keyword or a null output gives E_FAIL.
  EXPECT_EQ(description->FindNode(nullptr, &node, "*Missing:", 0), E_INVALIDARG);
  EXPECT_EQ(description->FindNode(nullptr, &node, "", 0), E_INVALIDARG);
  EXPECT_EQ(description->FindNode(nullptr, &node, nullptr, 0), E_FAIL);
  EXPECT_EQ(description->FindNode(nullptr, nullptr, "*Constraint:", 0), E_FAIL);
  // Searches stay in one list: the option keyword lives in Duplex's block only.
  EXPECT_EQ(description->FindNode(nullptr, &node, "*Option:", 0), E_INVALIDARG);
  const DDNodeRef duplex = Feature("Duplex");
  // The count starts anew in each list: Duplex holds None, Long and Short, so number 2 is Short.
  ASSERT_EQ(description->FindNode(&duplex, &node, "*Option:", 2), S_OK);
  EXPECT_EQ(ValueOf(node), "Short");
}

TEST_F(DescriptionQuery, HashCollisionStillComparesText) {
  // With h = h * 137 + byte, the letters differ by 7 * 137 * 137 - 2 * 137 - 37 = 131072, which is
  // twice 65536, so the 16-bit hashes are equal. The check guards the test's premise: if the hash
  // function changes, a new pair of texts is needed.
  ASSERT_EQ(Qvpf::DescriptionHash16("*acf:"), Qvpf::DescriptionHash16("*haA:"));
  DDNodeRef node;
  ASSERT_EQ(description->FindNode(nullptr, &node, "*haA:", 0), S_OK);
  EXPECT_EQ(ValueOf(node), "second");
  // If equal hashes were enough, the *haA: statement would count as the second match of *acf: and
  // this search would succeed. The next line tries the same mix-up through the name.
  EXPECT_EQ(description->FindNode(nullptr, &node, "*acf:", 1), E_INVALIDARG);
  EXPECT_EQ(description->FindConstruct(nullptr, &node, "*acf:", "second"), E_INVALIDARG);
}

// A cache file may hold one text under two string indexes; statements of
// either index match the text, in list order, as a comparison of texts does.
TEST(DescriptionQueryOverRepeatedText, MatchesEveryIndexOfTheText) {
  const Qvpf::CDxdTree tree(qvtest::DescriptionFixture("query.dxd"));
  std::vector<BYTE> bytes = Qvpf::CompileDescription(tree)->GetBytes();
  // The length 6 takes in the terminating zero, so the search finds a whole text's end in the pool
  // and not the start of a longer one.
  const std::string_view from("*acf:", 6), to("*haA:", 6);
  const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  ASSERT_NE(at, bytes.end());
  // Both texts have the same length, so no offset or size changes. They also share a hash, so the
  // keyword hashes stored in the entries still fit and the image stays valid, now with one text
  // under two indexes.
  std::copy(to.begin(), to.end(), at);
  CDeviceDescription_PlugIn_bin description(std::make_unique<Qvpf::CompiledImage>(bytes));
  ASSERT_TRUE(description.GetImage().IsValid());
  DDNodeRef node;
  const char* expected[] = {"first", "second"};
  for (DWORD n = 0; n < 2; ++n) {
    ASSERT_EQ(description.FindNode(nullptr, &node, "*haA:", n), S_OK);
    EXPECT_STREQ(description.GetNodeText(&node), expected[n]);
  }
  ASSERT_EQ(description.FindConstruct(nullptr, &node, "*haA:", "first"), S_OK);
  EXPECT_STREQ(description.GetNodeText(&node), "first");
  std::vector<DDNodeRef> children;
  ASSERT_EQ(description.FindChildren(nullptr, "*haA:", children), S_OK);
  EXPECT_EQ(children.size(), 2u);
  // The old text is gone from the pool, although its hash is still found in the entries.
  EXPECT_EQ(description.FindNode(nullptr, &node, "*acf:", 0), E_INVALIDARG);
}

TEST_F(DescriptionQuery, FindConstructMatchesKeywordAndName) {
  const DDNodeRef duplex = Feature("Duplex");
  DDNodeRef node;
  ASSERT_EQ(description->FindConstruct(&duplex, &node, "*Option:", "Long"), S_OK);
  EXPECT_EQ(ValueOf(node), "Long");
  EXPECT_EQ(description->FindConstruct(nullptr, &node, "*Option:", "Long"), E_INVALIDARG);
  // The name has to match as a whole; the beginning of a name is not enough.
  EXPECT_EQ(description->FindConstruct(&duplex, &node, "*Option:", "Lon"), E_INVALIDARG);
  EXPECT_EQ(description->FindConstruct(&duplex, &node, "", "Long"), E_INVALIDARG);
  EXPECT_EQ(description->FindConstruct(&duplex, &node, "*Option:", nullptr), E_FAIL);
  EXPECT_EQ(description->FindConstruct(&duplex, nullptr, "*Option:", "Long"), E_FAIL);
  // Features are found among the outermost statements whatever the parent;
  // a missing one is E_FAIL.
  DDNodeRef feature;
  ASSERT_EQ(description->FindConstruct(&node, &feature, "*Feature:", "Empty"), S_OK);
  EXPECT_EQ(ValueOf(feature), "Empty");
  // An absent feature gives E_FAIL, whereas an absent option above gives E_INVALIDARG. Callers
  // that test for one particular code depend on the difference.
  EXPECT_EQ(description->FindConstruct(nullptr, &feature, "*Feature:", "Staple"), E_FAIL);
}

TEST_F(DescriptionQuery, GetValuesIsMemoisedPerListKeywordAndFlag) {
  LPCSTR* first = nullptr;
  LPCSTR* second = nullptr;
  DWORD count = 0;
  ASSERT_EQ(description->GetValues(nullptr, &first, &count, "*Constraint:", false), S_OK);
  ASSERT_EQ(count, 3u);
  EXPECT_STREQ(first[0], "A");
  EXPECT_STREQ(first[2], "C");
  // The array ends with a null pointer that the count leaves out: 3 values take 4 slots.
  EXPECT_EQ(first[3], nullptr);
  ASSERT_EQ(description->GetValues(nullptr, &second, &count, "*Constraint:", false), S_OK);
  // Compares the addresses, not the texts: the second call must hand out the very array built by
  // the first.
  EXPECT_EQ(second, first);

  // With the flag a keyword matches every keyword it begins.
  ASSERT_EQ(description->GetValues(nullptr, &second, &count, "*Constraint", true), S_OK);
  EXPECT_EQ(count, 3u);
  // Both arrays hold the same three values, but they were asked for with another keyword and flag,
  // so they are separate entries.
  EXPECT_NE(second, first);
  ASSERT_EQ(description->GetValues(nullptr, &second, &count, "*CapSupport_", true), S_OK);
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(second[0], "TRUE");
  EXPECT_STREQ(second[1], "FALSE");
  // The same keyword as just before, now without the flag. No statement has exactly this keyword,
  // so an answer of 2 would mean that the flag was left out of the memo's key.
  EXPECT_EQ(description->GetValues(nullptr, &second, &count, "*CapSupport_", false), S_OK);
  EXPECT_EQ(count, 0u);

  // The same keyword in another list is another entry.
  const DDNodeRef duplex = Feature("Duplex");
  ASSERT_EQ(description->GetValues(&duplex, &second, &count, "*Option:", false), S_OK);
  EXPECT_EQ(count, 3u);
  EXPECT_STREQ(second[1], "Long");
}

TEST_F(DescriptionQuery, GetValuesWithoutMatchesGivesSharedEmptyArray) {
  LPCSTR* first = nullptr;
  LPCSTR* second = nullptr;
  // Starts at a value that is not the answer, so the check shows that the count is written even
  // when nothing matches.
  DWORD count = 7;
  ASSERT_EQ(description->GetValues(nullptr, &first, &count, "*Missing:", false), S_OK);
  EXPECT_EQ(count, 0u);
  // Finding nothing is a success with a real array whose first slot is null, so a caller can walk
  // it without testing the pointer.
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first[0], nullptr);
  // An empty text begins every keyword, yet even with the flag set it must match nothing. The
  // result is the same shared array as for an absent keyword.
  ASSERT_EQ(description->GetValues(nullptr, &second, &count, "", true), S_OK);
  EXPECT_EQ(second, first);
  const DDNodeRef nothing;  // index 0 names nothing
  ASSERT_EQ(description->GetValues(&nothing, &second, &count, "*Constraint:", false), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(description->GetValues(nullptr, &second, &count, nullptr, false), E_FAIL);
}

TEST_F(DescriptionQuery, GetChildValuesAllocatesANullTerminatedArray) {
  std::unique_ptr<LPCSTR[]> values;
  // Without an output the call only counts, so a caller can ask for the number without an
  // allocation.
  EXPECT_EQ(description->GetChildValues(nullptr, nullptr, "*Constraint:", false), 3u);
  ASSERT_EQ(description->GetChildValues(nullptr, &values, "*Constraint:", false), 3u);
  EXPECT_STREQ(values[1], "B");
  // Three values are followed by the null slot, as in the memoised arrays, but this array belongs
  // to the caller.
  EXPECT_EQ(values[3], nullptr);
  EXPECT_EQ(description->GetChildValues(nullptr, &values, "", true), 0u);
}

TEST_F(DescriptionQuery, FindChildrenAndCollectValuesAppend) {
  const DDNodeRef duplex = Feature("Duplex");
  // One element is already there, so the three options must land at positions 1 to 3. A search
  // that cleared the vector would leave 3 elements instead of 4.
  std::vector<DDNodeRef> children(1);
  ASSERT_EQ(description->FindChildren(&duplex, "*Option:", children), S_OK);
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(ValueOf(children[1]), "None");
  EXPECT_EQ(ValueOf(children[3]), "Short");
  EXPECT_EQ(description->FindChildren(&duplex, "*Missing:", children), S_OK);
  EXPECT_EQ(children.size(), 4u);

  std::list<std::string> values{"kept"};
  // Every keyword in this list begins with "*", so the flag makes this one collect the whole list:
  // the name, the three options and one more statement, five values behind the one kept. A block
  // nested below one of these statements is not entered.
  ASSERT_EQ(description->CollectValues(&duplex, values, "*", true), S_OK);
  EXPECT_EQ(values, (std::list<std::string>{"kept", "Two-sided", "None", "Long", "Short", "None"}));
}

TEST_F(DescriptionQuery, WalksNodesAndBlocks) {
  DDNodeRef node;
  ASSERT_TRUE(description->GetFirstNode(&node));
  EXPECT_EQ(node.index, 1u);
  EXPECT_EQ(ValueOf(node), "QV\\Driver");
  // A null node stands for the description itself, whose outermost list starts at entry 1. For a
  // statement, 0 means that it has no block, which is unambiguous because entry 0 never begins a
  // list.
  EXPECT_EQ(description->GetChildIndex(nullptr), 1u);
  EXPECT_EQ(description->GetChildIndex(&node), 0u);

  const DDNodeRef duplex = Feature("Duplex");
  DDNodeRef child;
  ASSERT_TRUE(description->GetFirstChild(&duplex, &child));
  EXPECT_EQ(ValueOf(child), "Two-sided");
  EXPECT_EQ(child.index, description->GetChildIndex(&duplex));
  ASSERT_TRUE(description->GetFirstChild(nullptr, &child));
  EXPECT_EQ(child.index, 1u);

  // An empty block has a list of its own that holds nothing.
  const DDNodeRef empty = Feature("Empty");
  // An empty block still owns one entry, the end of its list, so its child index is not 0. Only
  // GetFirstChild tells that there is nothing in it.
  EXPECT_NE(description->GetChildIndex(&empty), 0u);
  EXPECT_FALSE(description->GetFirstChild(&empty, &child));
  EXPECT_EQ(description->FindNode(&empty, &child, "*Name:", 0), E_INVALIDARG);
  EXPECT_FALSE(description->GetFirstChild(&node, &child));  // no block
  const DDNodeRef nothing;
  EXPECT_FALSE(description->GetFirstChild(&nothing, &child));
  EXPECT_EQ(description->GetChildIndex(&nothing), 0u);
  // An index past the table must be caught by a range check: no block, no text and no read beyond
  // the entries.
  const DDNodeRef beyond{nullptr, 100000};
  EXPECT_EQ(description->GetChildIndex(&beyond), 0u);
  EXPECT_EQ(description->GetNodeText(&beyond), nullptr);
}

TEST_F(DescriptionQuery, NodeValuesCountTheTerminator) {
  LPCSTR text = nullptr;
  DWORD length = 0;
  ASSERT_EQ(description->GetKeywordValue(nullptr, &text, &length, "*RegSubKey:", 0), S_OK);
  EXPECT_STREQ(text, "QV\\Driver");
  // QV\Driver has 9 characters, and the terminating zero makes 10. A caller that copies length
  // bytes gets a complete string.
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(description->GetKeywordValue(nullptr, &text, &length, "*Missing:", 0), E_INVALIDARG);
  // Here null arguments give E_INVALIDARG, unlike FindNode, which answers E_FAIL for them.
  EXPECT_EQ(description->GetKeywordValue(nullptr, nullptr, &length, "*RegSubKey:", 0), E_INVALIDARG);
  EXPECT_EQ(description->GetKeywordValue(nullptr, &text, &length, "", 0), E_INVALIDARG);
  EXPECT_EQ(description->GetKeywordValue(nullptr, &text, &length, nullptr, 0), E_INVALIDARG);

  // A null node counts as success and leaves the text alone, so a caller cannot tell from the
  // result code that something was stored.
  text = "unchanged";
  EXPECT_EQ(description->GetNodeValue(nullptr, &text, &length), S_OK);
  EXPECT_STREQ(text, "unchanged");
  const DDNodeRef first{nullptr, 1};
  // Both sides are plain pointers, so this compares addresses: the two ways of asking must lead to
  // the same stored text.
  EXPECT_EQ(description->GetValueAt(1), description->GetNodeText(&first));
  EXPECT_EQ(description->GetValueAt(0), nullptr);
}

TEST(DescriptionFeatureStatements, OnlyOutermostFeatureStatementsAreFeatures) {
  const qvtest::DescriptionFiles files;
  // Laid out breadth first, the outermost list is entries 1 to 5: *RegSubKey:, Duplex, *Dialog:,
  // Staple and the end. Duplex's option follows at 6, and the *Feature: inside the dialog at 8.
  // That nested one has the same keyword and value as entry 2, so only its place in the image
  // tells them apart.
  const Qvpf::CDxdTree tree(files.Write("nested.dxd",
                                        "*RegSubKey: \"QV\"\n*Feature: Duplex\n{\n    *Option: None\n}\n"
                                        "*Dialog: Main\n{\n    *Feature: Duplex\n}\n*Feature: Staple\n{\n}\n"));
  CDeviceDescription_PlugIn_bin description(Qvpf::CompileDescription(tree));
  std::vector<DDNodeRef> outermost;
  ASSERT_EQ(description.FindChildren(nullptr, "*Feature:", outermost), S_OK);
  ASSERT_EQ(outermost.size(), 2u);
  DDNodeRef dialog, nested, option;
  ASSERT_EQ(description.FindNode(nullptr, &dialog, "*Dialog:", 0), S_OK);
  ASSERT_EQ(description.FindNode(&dialog, &nested, "*Feature:", 0), S_OK);
  ASSERT_EQ(description.FindNode(&outermost[0], &option, "*Option:", 0), S_OK);
  const struct {
    const char* what;
    DWORD index;
    bool feature;
  } cases[] = {
      {"first feature", outermost[0].index, true},
      {"last feature", outermost[1].index, true},
      {"another outermost statement", 1, false},
      {"a feature statement in a block", nested.index, false},
      {"a statement in a feature's block", option.index, false},
      {"entry 0", 0, false},
      {"past the table", 100000, false},
  };
  for (const auto& c : cases) EXPECT_EQ(description.IsFeatureStatement(c.index), c.feature) << c.what;
  // An invalid image has no entries, so even index 1 is past the table and must be answered
  // without a read.
  CDeviceDescription_PlugIn_bin invalid(Qvpf::LoadCompiledDescription(std::vector<BYTE>{}));
  EXPECT_FALSE(invalid.IsFeatureStatement(1));
}

TEST_F(DescriptionQuery, ThreadsShareOneDescription) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so no slot moves while they run, and each thread writes only
  // its own.
  std::vector<LPCSTR*> arrays(8);
  for (size_t t = 0; t < arrays.size(); ++t) {
    // The slot number is captured by value because the loop goes on changing t while the threads
    // run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        DWORD count = 0;
        // Odd rounds ask for *Constraint: and even ones for *CapSupport_ with the flag. The last
        // round, 199, is odd, so every thread ends up holding the *Constraint: array.
        description->GetValues(nullptr, &arrays[t], &count, i % 2 ? "*Constraint:" : "*CapSupport_", i % 2 == 0);
        DDNodeRef node;
        description->FindConstruct(nullptr, &node, "*Feature:", "Duplex");
      }
    });
  }
  // All threads must have finished before their slots are read. Equal addresses then show that
  // threads asking at the same moment were given one shared array.
  for (std::thread& thread : threads) thread.join();
  for (LPCSTR* array : arrays) EXPECT_EQ(array, arrays[0]);
}

// An invalid image behaves like a description without statements: each call gives the code it also
// gives for an absent keyword, so callers need no special case.
TEST(DescriptionOverInvalidImage, FindsNothing) {
  CDeviceDescription_PlugIn_bin description(Qvpf::LoadCompiledDescription(std::vector<BYTE>{}));
  DDNodeRef node;
  EXPECT_FALSE(description.GetFirstNode(&node));
  EXPECT_EQ(description.FindNode(nullptr, &node, "*A:", 0), E_INVALIDARG);
  EXPECT_EQ(description.FindConstruct(nullptr, &node, "*Feature:", "A"), E_FAIL);
  LPCSTR* values = nullptr;
  DWORD count = 1;
  EXPECT_EQ(description.GetValues(nullptr, &values, &count, "*A:", false), S_OK);
  EXPECT_EQ(count, 0u);
}

TEST(DescriptionBase, SplitsValueLists) {
  CDeviceDescription_PlugIn_bin description(Qvpf::LoadCompiledDescription(std::vector<BYTE>{}));
  std::vector<std::string> items;
  // A null text is a failure, while an empty one succeeds and yields no items.
  EXPECT_FALSE(description.SplitValueList(nullptr, items));
  EXPECT_TRUE(description.SplitValueList("", items));
  EXPECT_TRUE(items.empty());
  EXPECT_TRUE(description.SplitValueList("TYPE(128)", items));
  EXPECT_EQ(items, (std::vector<std::string>{"TYPE", "128"}));
  items.clear();
  // Brackets and commas separate items, and the blanks and the line break around them are dropped.
  // The closing bracket adds no empty item, so the result is the word in front and its three
  // arguments.
  EXPECT_TRUE(description.SplitValueList("LIST( a , b\n,c )", items));
  EXPECT_EQ(items, (std::vector<std::string>{"LIST", "a", "b", "c"}));
  items.clear();
  EXPECT_TRUE(description.SplitValueList("  plain  ", items));
  EXPECT_EQ(items, (std::vector<std::string>{"plain"}));
}

TEST(DescriptionBase, KeepsFolderAndIdentity) {
  CDeviceDescription_PlugIn_bin description(Qvpf::LoadCompiledDescription(std::vector<BYTE>{}));
  EXPECT_EQ(description.GetIdentity(), 0u);
  description.SetIdentity(0xABCD);
  EXPECT_EQ(description.GetIdentity(), 0xABCDu);
  description.SetFolderFromPath(u"C:\\drivers\\qv\\model.dxd");
  EXPECT_EQ(description.GetFolder(), u"C:\\drivers\\qv\\");
  // A bare file name has no folder part, so the folder set before stays in place and is not
  // emptied.
  description.SetFolderFromPath(u"model.dxd");
  EXPECT_EQ(description.GetFolder(), u"C:\\drivers\\qv\\");
}

}  // namespace
