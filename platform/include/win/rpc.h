// UUIDs of the RPC runtime: creation and the 36-character text form.
#pragma once

#include "types.h"
#include "winerror.h"

using RPC_STATUS = LONG;
using RPC_WSTR = WCHAR*;

// A random UUID; RPC_S_OK.
RPC_STATUS UuidCreate(UUID* uuid);
// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower case, no braces; the text
// is allocated here and freed with RpcStringFreeW.
RPC_STATUS UuidToStringW(const UUID* uuid, RPC_WSTR* text);
// Reads that form (either case); RPC_S_INVALID_STRING_UUID for anything else.
// A null text gives the nil UUID.
RPC_STATUS UuidFromStringW(RPC_WSTR text, UUID* uuid);
// Frees a text of UuidToStringW and sets *text to null.
RPC_STATUS RpcStringFreeW(RPC_WSTR* text);
