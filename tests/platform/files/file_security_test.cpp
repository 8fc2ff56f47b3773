// Owners and access lists of files and folders: the token's user, folders
// made with an access list, and what a file's owner and permissions read as.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <win/aclapi.h>
#include <win/windows.h>

#include "file_test_util.h"
#include "support/machine_root.h"

namespace {

using Sid = std::vector<BYTE>;

// Checks how Windows owners and access lists map onto POSIX owners and mode bits, in both
// directions. Descriptor turns a list of grants into the attributes that CreateDirectoryW takes,
// and ModeOf reads the resulting mode. SecurityOf goes the other way, reading a path's owner and
// entries into plain vectors that tests can compare. SIDs are handled as raw bytes throughout, so
// equality is a byte comparison. The last test works on access lists and SIDs in memory and needs
// no machine root.
Sid MakeSid(BYTE authority, std::vector<DWORD> subAuthorities) {
  // A SID has 8 fixed bytes and then 4 for each sub-authority, so {1, 12345} gives 16 bytes. The
  // vector starts zeroed, which fills the bytes not set below.
  Sid sid(8 + 4 * subAuthorities.size());
  sid[0] = SID_REVISION;
  sid[1] = static_cast<BYTE>(subAuthorities.size());
  // The authority is a six-byte big-endian number in bytes 2 to 7; setting only the last one
  // covers values up to 255.
  sid[7] = authority;
  std::memcpy(sid.data() + 8, subAuthorities.data(), 4 * subAuthorities.size());
  return sid;
}

// S-1-1-0, the well-known SID for everyone; the tests expect it for the "others" permission bits.
const Sid kEveryone = MakeSid(1, {0});
// Built like the SID of a process user, authority 22 with {1, uid}, but for uid 12345.
const Sid kStranger = MakeSid(22, {1, 12345});

Sid TokenUser() {
  HANDLE token = nullptr;
  EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD needed = 0;
  // The first call has no buffer and must fail, reporting the size in needed; the second call then
  // uses exactly that size. The "::" is required because this function's own name hides the
  // enumerator.
  EXPECT_FALSE(GetTokenInformation(token, ::TokenUser, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> buffer(needed);
  EXPECT_TRUE(GetTokenInformation(token, ::TokenUser, buffer.data(), needed, &needed));
  EXPECT_TRUE(CloseHandle(token));
  // The SID pointer leads to variable-length data in the buffer, so the bytes are copied out
  // before the buffer is released.
  const auto* sid = static_cast<const BYTE*>(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid);
  return Sid(sid, sid + GetLengthSid(const_cast<BYTE*>(sid)));
}

struct Grant {
  Sid sid;
  ACCESS_MASK mask;
};

// A descriptor holding an access list of allowed ACEs, with its storage.
class Descriptor {
 public:
  // Sizes the list exactly, fills it and hangs it in the descriptor. For one grant to kEveryone
  // that is 8 bytes of ACL, 8 of ACE before the SID and 12 of SID: 28 in all. An empty vector
  // gives a valid list without entries, which grants nothing.
  explicit Descriptor(std::vector<Grant> grants) : grants_(std::move(grants)) {
    DWORD size = sizeof(ACL);
    for (const Grant& g : grants_) size += offsetof(ACCESS_ALLOWED_ACE, SidStart) + g.sid.size();
    // Must come before acl() is handed out, since resizing later could move the storage and leave
    // the descriptor with a stale pointer.
    acl_.resize(size);
    EXPECT_TRUE(InitializeAcl(acl(), size, ACL_REVISION));
    for (Grant& g : grants_) EXPECT_TRUE(AddAccessAllowedAce(acl(), ACL_REVISION, g.mask, g.sid.data()));
    EXPECT_TRUE(InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION));
    // TRUE marks the list as present. A Win32 descriptor in this form refers to the list and does
    // not copy it, so acl_ has to live as long as the descriptor is used.
    EXPECT_TRUE(SetSecurityDescriptorDacl(&descriptor_, TRUE, acl(), FALSE));
  }
  PACL acl() { return reinterpret_cast<PACL>(acl_.data()); }
  SECURITY_ATTRIBUTES* attributes() { return &attributes_; }
  SECURITY_DESCRIPTOR* descriptor() { return &descriptor_; }

 private:
  std::vector<Grant> grants_;
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  // Points at this object's own descriptor_, so the object has to stay where it was built while
  // the attributes are in use.
  SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), &descriptor_, FALSE};
};

// Lets unique_ptr release memory that the API allocated and that its caller must return with
// LocalFree.
struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

// The owner and the allowed ACEs as GetNamedSecurityInfoW reads them.
struct Security {
  Sid owner;
  // Kept in list order, so comparing two of these also compares the order of the entries.
  std::vector<std::pair<Sid, ACCESS_MASK>> aces;
};

Security SecurityOf(const char16_t* path) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR described = nullptr;
  Security result;
  EXPECT_EQ(GetNamedSecurityInfoW(path, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                  nullptr, &dacl, nullptr, &described),
            static_cast<DWORD>(ERROR_SUCCESS));
  // owner and dacl point into this one allocation, so everything needed is copied before the
  // function returns and frees it.
  const std::unique_ptr<void, LocalFreer> descriptor(described);
  // Without an owner or a list the result stays empty, and the caller's comparison fails instead
  // of a null pointer being read.
  if (!owner || !dacl) return result;
  const auto* ownerBytes = static_cast<const BYTE*>(owner);
  result.owner.assign(ownerBytes, ownerBytes + GetLengthSid(owner));
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    LPVOID entry = nullptr;
    EXPECT_TRUE(GetAce(dacl, i, &entry));
    auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    // SidStart is only the first four bytes of the SID; the rest follows in place, and
    // GetLengthSid tells how far it runs.
    const auto* sid = reinterpret_cast<const BYTE*>(&ace->SidStart);
    result.aces.push_back({Sid(sid, sid + GetLengthSid(&ace->SidStart)), ace->Mask});
  }
  return result;
}

// Drops the file type and keeps the permission, set-id and sticky bits, so results compare
// directly with octal modes.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Holds a fresh machine root and the SID of the user running the test, read anew for each test.
class FileSecurity : public ::testing::Test {
 protected:
  qvtest::TempMachineRoot root_;
  Sid user_ = TokenUser();
};

TEST_F(FileSecurity, TheTokensUserOwnsWhatTheProcessMakes) {
  // Fixes the mapping that the other expectations rely on: a POSIX user is authority 22 with the
  // sub-authorities 1 and uid.
  EXPECT_EQ(user_, MakeSid(22, {1, static_cast<DWORD>(geteuid())}));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\made", nullptr));
  EXPECT_EQ(SecurityOf(u"C:\\made").owner, user_);
  EXPECT_TRUE(EqualSid(user_.data(), SecurityOf(u"C:\\MADE").owner.data()));
  EXPECT_FALSE(EqualSid(user_.data(), const_cast<BYTE*>(kStranger.data())));
  // Two valid but different SIDs are not an error, so the last error is ERROR_SUCCESS; the invalid
  // SID in the last test sets one.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

  // A token opened without the right to query it answers nothing.
  HANDLE token = nullptr;
  // Opening with no access rights succeeds; the refusal comes only when the token is queried.
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), 0, &token));
  // Large enough for the answer, so the failures below cannot be about the buffer size.
  BYTE buffer[64];
  DWORD needed = 0;
  EXPECT_FALSE(GetTokenInformation(token, ::TokenUser, buffer, sizeof buffer, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(token));
  EXPECT_FALSE(GetTokenInformation(token, ::TokenUser, buffer, sizeof buffer, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FileSecurity, AFoldersAccessListBecomesItsPermissions) {
  struct Case {
    const char* name;
    std::vector<Grant> grants;
    mode_t mode;
  };
  // Specific and generic full access both become rwx for the owner. In "shared-read" the grant to
  // everyone reaches group and others alike, so 7 is followed by 4 and 4. An empty list admits
  // nobody, hence 0000.
  const Case cases[] = {
      {"owner-only", {{user_, FILE_ALL_ACCESS}}, 0700},
      {"owner-generic", {{user_, GENERIC_ALL}}, 0700},
      {"shared-read", {{user_, GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE}, {kEveryone, FILE_GENERIC_READ}}, 0744},
      {"nobody", {}, 0000},
  };
  for (const Case& c : cases) {
    Descriptor descriptor(c.grants);
    const std::u16string path = u"C:\\" + std::u16string(c.name, c.name + std::strlen(c.name));
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), descriptor.attributes())) << c.name;
    EXPECT_EQ(ModeOf(root_.c_drive(c.name)), c.mode) << c.name;
  }
  // The owner-only folder reads back as the user's alone.
  const Security owned = SecurityOf(u"C:\\owner-only");
  EXPECT_EQ(owned.owner, user_);
  ASSERT_EQ(owned.aces.size(), 1u);
  EXPECT_EQ(owned.aces[0].first, user_);
  // FILE_ALL_ACCESS went in, but the mode stores only r, w and x, so the three matching file
  // rights come back.
  EXPECT_EQ(owned.aces[0].second, FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE);

  // A null list lets everyone in, as on Windows.
  Descriptor open({});
  // Replaces the empty list set by the constructor. Null and empty are opposites: no list at all
  // gives 0777, a list without entries 0000.
  ASSERT_TRUE(SetSecurityDescriptorDacl(open.descriptor(), TRUE, nullptr, FALSE));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\open", open.attributes()));
  // A usual umask of 022 would cut a plain mkdir down to 0755, so the full 0777 must not depend on
  // it.
  EXPECT_EQ(ModeOf(root_.c_drive("open")), 0777u);
}

TEST_F(FileSecurity, AGrantPermissionsCannotKeepMakesNoFolder) {
  // Mode bits have room for owner, group and others, but not for a second named user. The call
  // must fail rather than drop the grant or widen it to everyone.
  Descriptor descriptor({{user_, GENERIC_ALL}, {kStranger, GENERIC_READ}});
  EXPECT_FALSE(CreateDirectoryW(u"C:\\shared", descriptor.attributes()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_FALSE(std::filesystem::exists(root_.c_drive("shared")));
}

TEST_F(FileSecurity, OwnerAndPermissionsOfAnExistingFile) {
  // Groups use sub-authority 2 where users have 1, so a uid and a gid of the same number stay
  // distinct.
  const Sid group = MakeSid(22, {2, static_cast<DWORD>(getegid())});
  const Sid stranger = MakeSid(22, {1, 12345});
  struct Case {
    mode_t mode;
    uid_t owner;
    Security expected;
  };
  // Each octal digit with bits set yields one entry, in the order owner, group, everyone. 0751
  // gives rwx, r-x and --x; 0002 has bits for others only, so owner and group get no entry at all.
  const Case cases[] = {
      {0700, geteuid(), {user_, {{user_, FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE}}}},
      {0751,
       12345,
       {stranger,
        {{stranger, FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE},
         {group, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE},
         {kEveryone, FILE_GENERIC_EXECUTE}}}},
      {0002, geteuid(), {user_, {{kEveryone, FILE_GENERIC_WRITE}}}},
  };
  const std::string file = root_.c_drive("f.txt");
  WritePosixFile(file, "x");
  for (const Case& c : cases) {
    ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
    // The group is left alone by the -1. Without root the first case still runs, because it keeps
    // the current owner; the test is skipped at the change to uid 12345.
    if (chown(file.c_str(), c.owner, static_cast<gid_t>(-1)) != 0) GTEST_SKIP() << "changing the owner needs root";
    const Security read = SecurityOf(u"C:\\F.TXT");
    EXPECT_EQ(read.owner, c.expected.owner) << std::oct << c.mode;
    EXPECT_EQ(read.aces, c.expected.aces) << std::oct << c.mode;
  }
}

TEST_F(FileSecurity, RefusedQueries) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR described = nullptr;
  EXPECT_EQ(GetNamedSecurityInfoW(u"C:\\none", SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                  nullptr, &described),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The path is valid here; the call is refused because there is nowhere to return the descriptor
  // that owner would point into.
  EXPECT_EQ(GetNamedSecurityInfoW(u"C:\\Windows", SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                  nullptr, nullptr),
            static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetNamedSecurityInfoW(u"C:\\Windows", SE_UNKNOWN_OBJECT_TYPE, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                  nullptr, nullptr, &described),
            static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  // The refused calls that were given this pointer must leave it null, so there is nothing to
  // free.
  EXPECT_EQ(described, nullptr);
}

TEST(AccessList, AcesFitTheListsSizeAndAreFoundByIndex) {
  // Room for the list header and exactly one entry: 8 + 8 + 12 = 28 bytes.
  const DWORD oneAce = sizeof(ACL) + offsetof(ACCESS_ALLOWED_ACE, SidStart) + kEveryone.size();
  // Four bytes more than the list is told about, so the limit tested is the declared size and not
  // the end of the buffer.
  std::vector<BYTE> bytes(oneAce + 4);
  const auto acl = reinterpret_cast<PACL>(bytes.data());
  EXPECT_FALSE(InitializeAcl(acl, sizeof(ACL) - 1, ACL_REVISION));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  ASSERT_TRUE(InitializeAcl(acl, oneAce, ACL_REVISION));
  Sid everyone = kEveryone;
  ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_READ, everyone.data()));
  // The first entry used up all 28 bytes, so another 20 cannot fit; the count must stay at 1.
  EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_READ, everyone.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALLOTTED_SPACE_EXCEEDED));
  EXPECT_EQ(acl->AceCount, 1u);
  LPVOID ace = nullptr;
  ASSERT_TRUE(GetAce(acl, 0, &ace));
  EXPECT_EQ(static_cast<ACCESS_ALLOWED_ACE*>(ace)->Mask, GENERIC_READ);
  EXPECT_EQ(static_cast<ACCESS_ALLOWED_ACE*>(ace)->Header.AceSize, oneAce - sizeof(ACL));
  // Index 1 is just past the only entry. The step below writes through ace again, so a refused
  // GetAce must leave the pointer from index 0 in place.
  EXPECT_FALSE(GetAce(acl, 1, &ace));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // An ACE whose size runs past the list makes it unusable.
  static_cast<ACCESS_ALLOWED_ACE*>(ace)->Header.AceSize = 0xFFF0;
  EXPECT_FALSE(GetAce(acl, 0, &ace));
  Sid broken = kEveryone;
  broken[0] = 2;  // another revision
  EXPECT_FALSE(IsValidSid(broken.data()));
  // Zero is the answer for a SID that is not valid, so no length is taken from its sub-authority
  // count.
  EXPECT_EQ(GetLengthSid(broken.data()), 0u);
  EXPECT_FALSE(EqualSid(broken.data(), everyone.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SID));
}

}  // namespace
