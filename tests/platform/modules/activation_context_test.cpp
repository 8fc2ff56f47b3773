// Activation contexts from the manifests of resource modules: which modules
// make one, what a window created under it answers, and how activations nest
// and contexts outlive their release while active.
#include <cstddef>

#include <gtest/gtest.h>

#include <win/actctxapi.h>
#include <win/windows.h>
#include <win/winuser.h>

#include "platform/modules/resource_test_util.h"

namespace {

using qvtest::FixtureModule;
using qvtest::ModuleRef;
using qvtest::OnZ;

HANDLE ContextOf(HMODULE module, WORD resource) {
  ACTCTXW request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
  request.lpResourceName = MAKEINTRESOURCEW(resource);
  request.hModule = module;
  return CreateActCtxW(&request);
}

// The version a control created now answers.
LRESULT ControlVersionNow() {
  HWND control = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  const LRESULT version = SendMessageW(control, CCM_GETVERSION, 0, 0);
  DestroyWindow(control);
  return version;
}

TEST(ActivationContext, OnlyTheManifestNamingTheVersion6ControlsMakesVersion6Windows) {
  const ModuleRef strings(OnZ(qvtest::BuiltModule("qvstr.res")));
  const ModuleRef sample(OnZ(FixtureModule("sample.res")));
  const ModuleRef manifests(OnZ(FixtureModule("manifests.res")));
  ASSERT_NE(strings.get(), nullptr);
  struct Case {
    const char* what;
    HMODULE module;
    WORD resource;
    DWORD error;      // ERROR_SUCCESS when a context is made
    LRESULT version;  // of a control created under it
  } const cases[] = {
      {"the plug-in's manifest", strings.get(), 2, ERROR_SUCCESS, 6},
      {"a module without a manifest", sample.get(), 2, ERROR_RESOURCE_TYPE_NOT_FOUND, 5},
      {"a manifest id the module lacks", strings.get(), 1, ERROR_RESOURCE_NAME_NOT_FOUND, 5},
      {"a manifest not well formed", manifests.get(), 2, ERROR_SXS_CANT_GEN_ACTCTX, 5},
      {"a manifest without dependencies", manifests.get(), 3, ERROR_SUCCESS, 5},
  };
  for (const Case& c : cases) {
    SetLastError(ERROR_SUCCESS);
    HANDLE context = ContextOf(c.module, c.resource);
    EXPECT_EQ(context != INVALID_HANDLE_VALUE, c.error == ERROR_SUCCESS) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    ULONG_PTR cookie = 0;
    if (context == INVALID_HANDLE_VALUE) {
      EXPECT_FALSE(ActivateActCtx(context, &cookie)) << c.what;
      continue;
    }
    ASSERT_TRUE(ActivateActCtx(context, &cookie)) << c.what;
    EXPECT_EQ(ControlVersionNow(), c.version) << c.what;
    EXPECT_TRUE(DeactivateActCtx(0, cookie)) << c.what;
    EXPECT_EQ(ControlVersionNow(), 5) << c.what;
    ReleaseActCtx(context);
  }
}

TEST(ActivationContext, TheSourceFileServesWhenNoModuleHandleIsGiven) {
  const std::u16string path = OnZ(qvtest::BuiltModule("qvstr.res"));
  ACTCTXW request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = path.c_str();
  request.lpResourceName = MAKEINTRESOURCEW(ISOLATIONAWARE_MANIFEST_RESOURCE_ID);
  HANDLE context = CreateActCtxW(&request);
  ASSERT_NE(context, INVALID_HANDLE_VALUE) << GetLastError();
  ULONG_PTR cookie = 0;
  ASSERT_TRUE(ActivateActCtx(context, &cookie));
  EXPECT_EQ(ControlVersionNow(), 6);
  DeactivateActCtx(0, cookie);
  ReleaseActCtx(context);

  // A structure too short for the module handle its flags name.
  request.cbSize = offsetof(ACTCTXW, hModule);
  request.dwFlags |= ACTCTX_FLAG_HMODULE_VALID;
  request.hModule = nullptr;
  EXPECT_EQ(CreateActCtxW(&request), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(ActivationContext, ActivationsNestAndAReleasedContextLastsWhileActive) {
  const ModuleRef strings(OnZ(qvtest::BuiltModule("qvstr.res")));
  const ModuleRef manifests(OnZ(FixtureModule("manifests.res")));
  HANDLE six = ContextOf(strings.get(), 2);
  HANDLE plain = ContextOf(manifests.get(), 3);
  ASSERT_NE(six, INVALID_HANDLE_VALUE);
  ASSERT_NE(plain, INVALID_HANDLE_VALUE);

  ULONG_PTR outer = 0, inner = 0;
  ASSERT_TRUE(ActivateActCtx(six, &outer));
  ASSERT_TRUE(ActivateActCtx(plain, &inner));
  EXPECT_EQ(ControlVersionNow(), 5);
  HANDLE current = nullptr;
  ASSERT_TRUE(GetCurrentActCtx(&current));
  EXPECT_EQ(current, plain);
  ReleaseActCtx(current);
  // The outer activation cannot end before the inner one.
  EXPECT_FALSE(DeactivateActCtx(0, outer));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SXS_EARLY_DEACTIVATION));
  ASSERT_TRUE(DeactivateActCtx(0, inner));
  EXPECT_FALSE(DeactivateActCtx(0, inner));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SXS_INVALID_DEACTIVATION));

  // Released while active, the context still serves until deactivated.
  AddRefActCtx(six);
  ReleaseActCtx(six);
  ReleaseActCtx(six);
  EXPECT_EQ(ControlVersionNow(), 6);
  ASSERT_TRUE(ActivateActCtx(plain, &inner));
  // A forced deactivation of the outer one ends both.
  EXPECT_TRUE(DeactivateActCtx(DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION, outer));
  ASSERT_TRUE(GetCurrentActCtx(&current));
  EXPECT_EQ(current, nullptr);
  EXPECT_EQ(ControlVersionNow(), 5);
  // The released context can no longer be activated.
  EXPECT_FALSE(ActivateActCtx(six, &outer));
  ReleaseActCtx(plain);
}

}  // namespace
