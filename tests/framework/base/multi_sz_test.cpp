/*
 * Checks a list of NUL-terminated strings kept in a fixed 3072-byte buffer and closed by one more
 * NUL, and the pair class derived from it. The plain list grows through Add and AppendList; the
 * pair list is filled by Assign alone, which replaces its content and splits entries into keys and
 * values. Both keep a cursor that Next moves, while GetAt works by index without it. Expected and
 * input lists are built by List.
 */
#include "framework/base/multi_sz.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

namespace {

using Qvps::CMultiSzA;
using Qvps::CMultiSzPairA;

// A multi-string list from its strings.
std::string List(std::initializer_list<std::string> strings) {
  // Every string brings its own NUL and one more closes the list: "a" and "b" become the five
  // bytes a, NUL, b, NUL, NUL. No strings at all give a single NUL, which is the empty list.
  std::string list;
  for (const std::string& s : strings) list += s + '\0';
  return list + '\0';
}

// Makes a null answer printable and comparable, since building a std::string from a null pointer
// is undefined.
std::string Str(const char* s) { return s ? s : "(null)"; }

// The buffer of a new list already starts with the closing NUL, so it can be handed out as a valid
// empty list before anything is added.
TEST(MultiSz, NewListIsEmpty) {
  CMultiSzA list;
  EXPECT_EQ(list.GetAt(0), nullptr);
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_FALSE(list.Contains("a"));
  EXPECT_FALSE(list.Contains(""));
  EXPECT_FALSE(list.Contains(nullptr));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetBuffer()[0], '\0');
}

// 3070 characters with their own NUL and the closing one fill the 3072 bytes exactly, so not even
// "y" fits afterwards; 3071 characters are one too many. An empty string is refused because its
// lone NUL would read as the end of the list.
TEST(MultiSz, AddNeedsRoomForBothNuls) {
  CMultiSzA fits;
  EXPECT_TRUE(fits.Add(std::string(3070, 'x').c_str()));
  EXPECT_FALSE(fits.Add("y"));
  CMultiSzA too_long;
  EXPECT_FALSE(too_long.Add(std::string(3071, 'x').c_str()));
  EXPECT_EQ(too_long.GetCount(), 0);
  EXPECT_FALSE(too_long.Add(nullptr));
  EXPECT_FALSE(too_long.Add(""));
}

TEST(MultiSz, AddGetAtNextContains) {
  CMultiSzA list;
  ASSERT_TRUE(list.Add("a"));
  ASSERT_TRUE(list.Add("b"));
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(Str(list.GetAt(0)), "a");
  EXPECT_EQ(Str(list.GetAt(1)), "b");
  EXPECT_EQ(list.GetAt(2), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  // The cursor starts on the first string, so the first Next answers the second one. Past the end
  // it keeps answering null.
  EXPECT_EQ(Str(list.Next()), "b");
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(Str(list.GetAt(0)), "a") << "GetAt leaves the cursor alone and needs none";
  EXPECT_TRUE(list.Contains("a"));
  EXPECT_FALSE(list.Contains("A"));
  EXPECT_FALSE(list.Contains("ab"));
  // The explicit length of 5 brings the inner and closing NULs into the comparison; a string built
  // from the pointer alone would stop after "a".
  EXPECT_EQ(std::string(list.GetBuffer(), 5), List({"a", "b"}));
}

TEST(MultiSz, PromptParameters) {
  CMultiSzA params;
  ASSERT_TRUE(params.Add("CodeRange=0x20-0x7e"));
  ASSERT_TRUE(params.Add("NullValid=True"));
  const std::string expected = List({"CodeRange=0x20-0x7e", "NullValid=True"});
  EXPECT_EQ(std::string(params.GetBuffer(), expected.size()), expected);
}

TEST(MultiSz, AppendList) {
  CMultiSzA list;
  ASSERT_TRUE(list.Add("a"));
  EXPECT_TRUE(list.AppendList(List({"b", "c"}).c_str()));
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(Str(list.GetAt(2)), "c");
  EXPECT_TRUE(list.Add("d"));
  EXPECT_EQ(Str(list.GetAt(3)), "d");
  EXPECT_TRUE(list.AppendList(List({}).c_str()));
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_FALSE(list.AppendList(nullptr));

  // All or nothing: a list without room leaves the list as it was.
  const std::string big = List({std::string(2500, 'x'), std::string(600, 'y')});
  // The list already uses 8 bytes and the new strings need 2501 + 601. The first would fit by
  // itself, so an append that copied string by string would leave a count of 5.
  EXPECT_FALSE(list.AppendList(big.c_str()));
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetAt(4), nullptr);

  // Exactly the room left: the strings with their NULs and the closing NUL.
  CMultiSzA full;
  ASSERT_TRUE(full.Add("a"));  // 2 bytes used, 3070 left
  // 3068 characters, their NUL and the closing NUL are 3070 bytes. The closing NUL of the old list
  // is overwritten, so it takes no room of its own.
  EXPECT_TRUE(full.AppendList(List({std::string(3068, 'z')}).c_str()));
  EXPECT_FALSE(full.Add("b"));
}

// The object is built by placement new in a local byte array, so the bytes can still be examined
// after the explicit destructor call. The check of GetValue first proves that the password really
// was in the object.
TEST(MultiSz, DestructorWipesTheBuffer) {
  alignas(CMultiSzPairA) unsigned char storage[sizeof(CMultiSzPairA)];
  auto* answer = new (storage) CMultiSzPairA('=');
  const std::string reply = List({"UserID=alice", "Password=s3cret-passw0rd"});
  answer->Assign(reply.c_str());
  ASSERT_STREQ(answer->GetValue("Password"), "s3cret-passw0rd");
  answer->~CMultiSzPairA();
  const std::string bytes(reinterpret_cast<const char*>(storage), sizeof storage);
  EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
  EXPECT_EQ(bytes.find("alice"), std::string::npos);
}

// The limit is that of Add: 3070 characters and two NULs fit, 3071 do not. A refused or null list
// empties the object instead of keeping the earlier content. GetCount reports two per entry, even
// for one without a separator.
TEST(MultiSzPair, AssignMustFitTheBuffer) {
  CMultiSzPairA pairs('=');
  pairs.Assign(List({std::string(3070, 'k')}).c_str());  // 3071 bytes and the closing NUL
  EXPECT_EQ(pairs.GetCount(), 2);
  pairs.Assign(List({std::string(3071, 'k')}).c_str());
  EXPECT_EQ(pairs.GetCount(), 0);
  EXPECT_EQ(pairs.GetAt(0), nullptr);
  pairs.Assign(List({std::string(2000, 'k'), std::string(1500, 'v')}).c_str());
  EXPECT_EQ(pairs.GetCount(), 0);
  pairs.Assign(nullptr);
  EXPECT_EQ(pairs.GetCount(), 0);
}

// GetValue matches a whole key only, while Contains also matches values but not the joined entry.
// GetAt and Next count entries and answer them with the separator in place. A negative index gives
// the first entry here, whereas the plain list answers null.
TEST(MultiSzPair, WithSeparator) {
  CMultiSzPairA pairs('=');
  pairs.Assign(List({"Mode=m1", "Size=s"}).c_str());
  EXPECT_EQ(pairs.GetCount(), 4);
  EXPECT_EQ(Str(pairs.GetValue("Mode")), "m1");
  EXPECT_EQ(Str(pairs.GetValue("Size")), "s");
  EXPECT_EQ(pairs.GetValue("Mo"), nullptr);
  EXPECT_EQ(pairs.GetValue("m1"), nullptr);
  EXPECT_EQ(pairs.GetValue(nullptr), nullptr);
  EXPECT_TRUE(pairs.Contains("m1")) << "fields after the separator are found too";
  EXPECT_TRUE(pairs.Contains("Size"));
  EXPECT_FALSE(pairs.Contains("Mode=m1"));
  EXPECT_FALSE(pairs.Contains(nullptr));
  EXPECT_EQ(Str(pairs.GetAt(0)), "Mode=m1");
  EXPECT_EQ(Str(pairs.GetAt(-3)), "Mode=m1");
  EXPECT_EQ(Str(pairs.GetAt(1)), "Size=s");
  EXPECT_EQ(pairs.GetAt(2), nullptr);
  EXPECT_EQ(Str(pairs.Next()), "Size=s");
  EXPECT_EQ(pairs.Next(), nullptr);
}

// The value runs from the first separator to the end of the entry, so "a=b" stays whole and
// "UserID=" has an empty value, not a null one. FindKey also tries the fields after later
// separators, which is how it finds "b".
TEST(MultiSzPair, FieldsOfAnEntry) {
  CMultiSzPairA pairs('=');
  pairs.Assign(List({"UserID=", "Password=a=b", "AccountID=42"}).c_str());
  EXPECT_EQ(Str(pairs.GetValue("UserID")), "");
  EXPECT_EQ(Str(pairs.GetValue("Password")), "a=b");
  EXPECT_EQ(Str(pairs.GetValue("AccountID")), "42");
  EXPECT_EQ(pairs.FindKey(""), nullptr) << "an empty last field is never a match";
  EXPECT_EQ(Str(pairs.FindKey("b")), "b");
}

// With NUL as separator an entry is two consecutive strings, so four strings make two entries.
// GetAt(1) is therefore "kb", and a pointer to an entry reads as its key alone, since the NUL ends
// it.
TEST(MultiSzPair, AlternatingKeysAndValues) {
  CMultiSzPairA pairs('\0');
  pairs.Assign(List({"ka", "va", "kb", "vb"}).c_str());
  EXPECT_EQ(pairs.GetCount(), 4);
  EXPECT_EQ(Str(pairs.GetValue("ka")), "va");
  EXPECT_EQ(Str(pairs.GetValue("kb")), "vb");
  EXPECT_EQ(pairs.GetValue("va"), nullptr) << "a value is no key";
  EXPECT_TRUE(pairs.Contains("vb"));
  EXPECT_EQ(Str(pairs.GetAt(0)), "ka");
  EXPECT_EQ(Str(pairs.GetAt(1)), "kb");
  EXPECT_EQ(pairs.GetAt(2), nullptr);
  EXPECT_EQ(Str(pairs.Next()), "kb");
  EXPECT_EQ(pairs.Next(), nullptr);
}

// Assign is the only way in: Add and AppendList answer false and leave the entry in place, though
// there is plenty of room.
TEST(MultiSzPair, AssignReplacesAndRefusesAdds) {
  CMultiSzPairA pairs('=');
  pairs.Assign(List({"a=1", "b=2", "c=3"}).c_str());
  EXPECT_EQ(Str(pairs.Next()), "b=2");
  pairs.Assign(List({"x=9"}).c_str());
  EXPECT_EQ(pairs.GetCount(), 2);
  EXPECT_EQ(pairs.GetValue("a"), nullptr);
  EXPECT_EQ(pairs.Next(), nullptr) << "the cursor went back to the start";
  EXPECT_FALSE(pairs.Add("y=1"));
  EXPECT_FALSE(pairs.AppendList(List({"y=1"}).c_str()));
  EXPECT_EQ(pairs.GetCount(), 2);

  // Through the base class the pair variant's operations still answer.
  CMultiSzA& base = pairs;
  // These calls are dispatched at run time: a plain CMultiSzA with this much room would accept the
  // string.
  EXPECT_FALSE(base.Add("y=1"));
  EXPECT_TRUE(base.Contains("9"));
}

}  // namespace
