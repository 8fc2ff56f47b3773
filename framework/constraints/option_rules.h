// Answers that several subsystems need from the current settings of a few
// well-known features: finishing position codes, the orientation of an N-up
// sheet, whether warnings are shown, the mailbox output bin and more. They
// hold no state and read the settings afresh on every call; a setting that
// cannot be read counts as an empty text unless said otherwise.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDeviceDescription_PlugIn;
class IDataMgr;
class IDeviceModelMgr;

// The user's country uses Letter paper (the Americas and a few others); false
// when the locale cannot be read.
bool IsLetterPaperRegion();
// The description's "*ModelID:" without its low four bits; 0 without one.
WORD GetModelId(CDeviceDescription_PlugIn* description);
// The models whose gradation correction is reported the other way round.
bool IsListedModeCode(WORD modelId);

// "pfsst_A3Device" is anything but "False" (unreadable counts as A3).
bool IsA3Device(IDeviceModelMgr& manager);
// The (paper, output) pair is a booklet signature of the device's table.
bool IsSignaturePairListed(IDeviceModelMgr& manager, const std::string& paper, const std::string& output);
// The sheet size of a booklet of the paper printed on the output size.
bool SelectSignatureSize(IDeviceModelMgr& manager, const std::string& paper, const std::string& output,
                         std::string& size);
// The same, limited by the sizes the description says the device supports.
bool GetSignatureSizeSupport(IDeviceModelMgr& manager, const std::string& paper, const std::string& output,
                             std::string& size);
// The code page of the description's texts: the feature set's "*CodePage:"
// when it is a decimal number, else the system's ANSI code page.
UINT GetDescriptionCodePage(IDeviceModelMgr& manager);
// The DEVMODE paper number of a "PaperSize" option as decimal text: its
// "*DdmMap:" for the description's sizes, 20000 + the position among the
// shared forms, 10000 + the position among the local forms; "0" for
// "NotDefined" and an unreadable list.
std::string GetDmPaperSizeOfOption(IDeviceModelMgr& manager, const std::string& option);
// The "PaperSize" option of a DEVMODE paper number; "NotDefined" for none.
std::string GetPaperSizeOptionOfDmPaperSize(IDeviceModelMgr& manager, const std::string& number);
// The feature's current option; empty when it cannot be read.
std::string CurrentOptionOf(IDeviceModelMgr& manager, const std::string& feature);
// "Portrait" or "Landscape": the orientation of the printed sheet, turned by
// every "MultipleUp" layout but "None", "4Up", "9Up" and "16Up".
std::string GetNupOptions(IDeviceModelMgr& manager);
// 0 no stapling, 1 to 15 a staple position; 11 multiple bi-fold with staples.
WORD GetMixSizeStaplePositions(IDeviceModelMgr& manager);
// 0 no punching, 1 to 5 a punch position.
WORD GetMixSizePunchPositions(IDeviceModelMgr& manager);
// 0 none, 1 Z-fold of half sheets, 2 Z tri-fold, 3 C tri-fold, 4 single
// bi-fold, 5 multiple bi-fold, 6 Z-fold of half sheets in mixed-size printing.
WORD GetFoldingOptions(IDeviceModelMgr& manager);
// The byte size of a "*DataType:" text such as "DWORD" or "STR(64)"; 0 for an
// unknown type.
DWORD GetDataTypeSize(const std::string& type);
// Sets the (feature, option) pairs of a buffer of NUL-terminated strings, up
// to the first empty feature or the byte count.
void SetOptionsFromMultiString(IDeviceModelMgr& manager, DWORD size, const char* buffer);
// A mailbox "OutputMethod" picked while the system chooses the mailbox bin:
// sets the method and its bin; false when nothing was to be done or a write
// failed.
bool ResolveMailboxOutputBin(IDeviceModelMgr& manager, const std::string& method);
bool IsCenterDefaultOutBinSupported(IDeviceModelMgr& manager);
bool HasWatermarkName(IDeviceModelMgr& manager);
bool IsAnyHeaderFooterItemOn(IDeviceModelMgr& manager);
// Whether the feature's current option, read through the data facade or the
// device model manager, is `option`; false when it cannot be read.
bool IsOptionSelected(IDataMgr& data, const std::string& feature, const std::string& option);
bool IsOptionSelected(IDeviceModelMgr& manager, const std::string& feature, const std::string& option);
// Whether a customized driver lets the feature take the option: a locked
// feature keeps its option, a change the constraints block for a setting
// locked where it is cannot be made, nor one whose resolution the locks
// refuse or that sets a locked feature. Always true without customization
// and for the current option.
bool IsChangeAllowedByCustomization(IDataMgr& data, const std::string& feature, const std::string& option);
// "WarningDisplaying" is "Show".
bool IsWarningDisplayEnabled(IDeviceModelMgr& manager);
// The tray number behind a tray position index.
int MapTrayIndex(IDataMgr& data, unsigned index);
// The feature that holds the tray information of the feature set; E_FAIL
// leaves `feature` unchanged.
HRESULT GetTrayInfoFeatureName(IDataMgr& data, std::string& feature);

}  // namespace Qvpf
