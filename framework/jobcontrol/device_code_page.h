// The code page in which the device takes the job's texts.
#pragma once

#include <optional>
#include <string>

#include <win/windows.h>

namespace Qvpf {

class IDeviceModelMgr;

// The manager's GetDescriptionCodePage; a null manager gives the system ANSI
// code page.
UINT GetDescriptionCodePage(IDeviceModelMgr* manager);

// The text in that code page character for character; nothing when a
// character has no place in it, since a best-fit or default character would
// print a text nobody wrote.
std::optional<std::string> ToDeviceCodePage(IDeviceModelMgr* manager, const std::u16string& text);

}  // namespace Qvpf
