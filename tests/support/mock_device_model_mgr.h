// A device model manager whose answers a test sets, for code that reads
// settings through the manager's interface.
#pragma once

#include <gmock/gmock.h>

#include "framework/model/device_model_mgr.h"

namespace qvtest {

// Each method is a gmock method, so the mock has no behaviour or state beyond what a test gives it
// with ON_CALL or EXPECT_CALL. A call without an action returns the zero of its type: an HRESULT
// method then reports S_OK while its output arguments stay as the caller left them. The override
// on every line makes the compiler refuse a signature that differs from the interface.
class MockDeviceModelMgr : public Qvpf::IDeviceModelMgr {
 public:
  MOCK_METHOD(void, SetCoreHelperPS, (IPrintCoreHelperPS*), (override));
  MOCK_METHOD(void, SetCoreHelperUni, (IPrintCoreHelperUni*), (override));
  MOCK_METHOD(void, SetDescription, (Qvpf::CDeviceDescription_PlugIn*), (override));
  MOCK_METHOD(void, SetPublicDevmode, (DEVMODEW*), (override));
  MOCK_METHOD(void, SetPrivateDevmode, (BYTE*), (override));
  MOCK_METHOD(HRESULT, Initialize, (bool, DWORD_PTR, DWORD_PTR), (override));
  // The test has to fill the buffer and the size itself, for example in a lambda action.
  MOCK_METHOD(HRESULT, GetFeatureProperty, (const std::string&, BYTE*, DWORD*), (override));
  // No method name is overloaded here. The W, Int and A forms and the plain one are separate
  // mocks, so an answer set for one does not serve the others; set the one that the tested code
  // calls.
  MOCK_METHOD(HRESULT, GetCurrentOptionW, (const std::string&, std::u16string&), (override));
  MOCK_METHOD(HRESULT, GetCurrentOptionInt, (const std::string&, int&), (override));
  MOCK_METHOD(HRESULT, GetCurrentOptionA, (const std::string&, std::string&), (override));
  // With an LPCSTR parameter a bare literal in an expectation compares addresses. StrEq compares
  // the text, while the std::string forms compare text anyway.
  MOCK_METHOD(HRESULT, GetCurrentOption, (LPCSTR, LPCSTR*), (override));
  MOCK_METHOD(HRESULT, GetCurrentOptionEx, (const DEVMODEW*, DWORD, LPCSTR, LPCSTR*), (override));
  MOCK_METHOD(HRESULT, ChangeOption, (DEVMODEW*, DWORD, BOOL, const PRINT_FEATURE_OPTION*, DWORD, DWORD*, DWORD*),
              (override));
  MOCK_METHOD(HRESULT, SetFeatureProperty, (const std::string&, const BYTE*, DWORD), (override));
  MOCK_METHOD(HRESULT, SetCurrentOptionW, (const std::string&, const std::u16string&), (override));
  MOCK_METHOD(HRESULT, SetCurrentOptionInt, (const std::string&, int), (override));
  MOCK_METHOD(HRESULT, SetCurrentOptionA, (const std::string&, const std::string&), (override));
  // Match this structure with Field on its members or with a wildcard; matching a whole value
  // would need an equality operator for it.
  MOCK_METHOD(HRESULT, SetCurrentOptionPair, (const PRINT_FEATURE_OPTION&, DWORD_PTR), (override));
  MOCK_METHOD(HRESULT, SetCurrentOption, (LPCSTR, LPCSTR, DWORD_PTR), (override));
  MOCK_METHOD(HRESULT, ChangeOptionSimple, (DEVMODEW*, DWORD, LPCSTR, LPCSTR), (override));
  // Returns nothing, so the list reaches the caller only through an action such as
  // SetArgReferee<0>.
  MOCK_METHOD(void, GetFeatureKeywords, (std::vector<std::string>&), (override));
  MOCK_METHOD(void, GetFeatureKeywordList, (std::list<std::string>&), (override));
  // SetArgPointee<0> hands out a pointer to the test's own array, which must live as long as the
  // tested code reads it.
  MOCK_METHOD(HRESULT, GetFeatureKeywordArray, (LPCSTR**, int*), (override));
  MOCK_METHOD(HRESULT, GetOptionKeywords, (const std::string&, std::vector<std::string>&, int), (override));
  MOCK_METHOD(HRESULT, GetOptionKeywordList, (const std::string&, std::list<std::string>&, int), (override));
  MOCK_METHOD(HRESULT, GetOptionKeywordArray, (LPCSTR, LPCSTR**, int*, int), (override));
  MOCK_METHOD(HRESULT, GetGlobalAttributeText, (const std::string&, std::string&), (override));
  // Three results leave through pointers, so a useful answer combines several actions with DoAll
  // or uses one lambda. The data pointed to stays the test's own.
  MOCK_METHOD(HRESULT, GetGlobalAttribute, (LPCSTR, DWORD*, const void**, DWORD*), (override));
  MOCK_METHOD(HRESULT, GetDescriptionBlock, (LPCSTR, Qvpf::CDDAttribute&), (override));
  MOCK_METHOD(HRESULT, GetFeatureAttributeList, (const std::string&, const std::string&, std::vector<std::string>&),
              (override));
  MOCK_METHOD(HRESULT, GetFeatureAttribute, (LPCSTR, LPCSTR, DWORD*, const void**, DWORD*), (override));
  MOCK_METHOD(HRESULT, GetOptionAttributeList,
              (const std::string&, const std::string&, const std::string&, std::vector<std::string>&), (override));
  MOCK_METHOD(HRESULT, GetOptionAttribute, (LPCSTR, LPCSTR, LPCSTR, DWORD*, const void**, DWORD*), (override));
  MOCK_METHOD(DWORD, GetFeatureTypeA, (const std::string&), (override));
  MOCK_METHOD(DWORD, GetFeatureType, (LPCSTR), (override));
  MOCK_METHOD(DWORD, GetInputTypeA, (const std::string&), (override));
  MOCK_METHOD(DWORD, GetInputType, (LPCSTR), (override));
  MOCK_METHOD(int, GetOptionIndexA, (const std::string&, const std::string&), (override));
  MOCK_METHOD(int, GetOptionIndex, (LPCSTR, LPCSTR), (override));
  // The default answer is false, unlike the HRESULT methods, whose default reads as success.
  MOCK_METHOD(bool, GetFeatureDisplayNameW, (const std::string&, std::u16string&), (override));
  MOCK_METHOD(HRESULT, GetFeatureDisplayName, (LPCSTR, LPCWSTR*), (override));
  MOCK_METHOD(bool, GetOptionDisplayNameW, (const std::string&, const std::string&, std::u16string&), (override));
  MOCK_METHOD(HRESULT, GetOptionDisplayName, (LPCSTR, LPCSTR, LPCWSTR*), (override));
  // The result can only be moved. Return(ByMove(...)) serves a single call; a lambda that builds a
  // new map serves repeated ones. Without an action the pointer is null.
  MOCK_METHOD(std::unique_ptr<Qvpf::OptionMap>, GetAllCurrentOptions, (), (override));
  MOCK_METHOD(void, SetAllCurrentOptions, (const Qvpf::OptionMap&), (override));
  MOCK_METHOD(HRESULT, StoreSettings, (HANDLE, DWORD), (override));
  MOCK_METHOD(void, LoadSettings, (HANDLE, DWORD, bool, bool), (override));
  MOCK_METHOD(void, SetPrinter, (HANDLE), (override));
  // Not linked to SetPrinter: a handle passed there does not come back here unless the test
  // arranges it. The same holds for the description and the public DEVMODE.
  MOCK_METHOD(HANDLE, GetPrinter, (), (override));
  MOCK_METHOD(Qvpf::CDeviceDescription_PlugIn*, GetDescription, (), (override));
  MOCK_METHOD(bool, IsLoadMarked, (), (override));
  MOCK_METHOD(HRESULT, GetFontSubstitution, (LPCWSTR, LPCWSTR*), (override));
  MOCK_METHOD(HRESULT, SetFontSubstitution, (LPCWSTR, LPCWSTR), (override));
  MOCK_METHOD(DEVMODEW*, GetPublicDevmode, (), (override));
  MOCK_METHOD(HRESULT, GetDeviceFontNames, (std::vector<std::string>&), (override));
  MOCK_METHOD(HRESULT, GetSubstituteFonts, (const std::string&, std::vector<std::u16string>&), (override));
  MOCK_METHOD(HRESULT, GetDeviceFontAttributeList, (const std::string&, const std::string&, std::vector<std::string>&),
              (override));
  MOCK_METHOD(HRESULT, GetDeviceFontAttribute, (LPCSTR, LPCSTR, DWORD*, const void**, DWORD*), (override));
  MOCK_METHOD(DWORD, GetSettingsKind, (), (override));
  MOCK_METHOD(bool, IsUserContext, (), (override));
  MOCK_METHOD(bool, IsDevmodeEmulation, (), (override));
  // Null unless the test supplies an object, as for the other methods that return a pointer.
  MOCK_METHOD(Qvpf::CSlwInfo*, GetSlwInfo, (), (override));
  MOCK_METHOD(bool, IsCustomizedDriver, (), (override));
};

}  // namespace qvtest
