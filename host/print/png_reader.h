// PNG files of every colour type and depth, read through libpng into a
// 24-bit top-down picture; transparency is laid over white paper.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "host/print/dib_image.h"

namespace qvhost {

// True when the bytes start with the PNG signature.
bool IsPng(std::span<const BYTE> file);

// The picture of the file's bytes; nullopt with libpng's reason in `error`
// for bytes that are not a whole PNG, or one too large to print.
std::optional<DibImage> ReadPng(std::span<const BYTE> file, std::string& error);

}  // namespace qvhost
