// The compiled description.
#include "framework/description/compiled_image.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

namespace {

// The header's fields agree with each other and with the buffer, so every
// table lies inside the bytes before any entry is read.
bool IsHeaderConsistent(const CompiledImageHeader& header, size_t size) {
  if (header.headerSize != kCompiledHeaderSize || header.nodeTableOffset != header.headerSize) return false;
  const ULONGLONG strings = ULONGLONG{header.nodeTableOffset} + ULONGLONG{sizeof(CompiledNodeEntry)} * header.nodeCount;
  const ULONGLONG pool = ULONGLONG{header.stringTableOffset} + ULONGLONG{sizeof(DWORD)} * header.stringCount;
  const ULONGLONG total = ULONGLONG{header.poolOffset} + header.poolSize;
  // Entry 0 and the outermost list's end are always there, as is string entry 0.
  return header.stringTableOffset == strings && header.poolOffset == pool && header.totalSize == total &&
         total == size && header.nodeCount >= 2 && header.stringCount >= 1;
}

// Every text starts inside the pool and the pool ends with a zero byte, so
// each text ends inside it.
bool AreStringsSound(const CompiledImageHeader& header, const DWORD* offsets, const BYTE* pool) {
  if (LOWORD(offsets[0]) != header.stringCount) return false;
  if (header.stringCount == 1) return true;
  if (header.poolSize == 0 || pool[header.poolSize - 1] != 0) return false;
  for (DWORD i = 1; i < header.stringCount; ++i) {
    if (offsets[i] >= header.poolSize) return false;
    if (i > 1 && offsets[i] <= offsets[i - 1]) return false;
  }
  return true;
}

// Each entry names real texts; the table ends with an end-of-list entry, so
// every list ends inside it; and the lists are laid out breadth first: every
// list after the outermost one is the block of exactly one statement placed
// before it, in the order of those statements. A walk over blocks therefore
// visits each entry once and can never loop.
bool AreNodesSound(const CompiledImageHeader& header, const CompiledNodeEntry* nodes) {
  const DWORD count = header.nodeCount;
  if (nodes[0].child != count || nodes[count - 1].keyword != 0) return false;
  std::vector<DWORD> blocks;  // child lists in the order of their owners
  size_t nextBlock = 0;
  for (DWORD i = 1; i < count; ++i) {
    const CompiledNodeEntry& node = nodes[i];
    if (node.keyword == 0) {
      const DWORD listStart = i + 1;
      if (listStart == count) break;
      if (nextBlock == blocks.size() || blocks[nextBlock++] != listStart) return false;
      continue;
    }
    if (node.keyword >= header.stringCount || node.value == 0 || node.value >= header.stringCount) return false;
    if (node.child == 0) continue;
    if (node.child <= i || node.child >= count) return false;
    blocks.push_back(node.child);
  }
  return nextBlock == blocks.size();
}

}  // namespace

WORD DescriptionHash16(std::string_view text) {
  WORD hash = 0;
  for (const char c : text) hash = static_cast<WORD>(hash * 137 + static_cast<signed char>(c));
  return hash;
}

CompiledImage::CompiledImage(std::vector<BYTE> bytes) {
  if (!Validate(bytes)) {
    MakeInvalidMarker();
    return;
  }
  m_Bytes = std::move(bytes);
  const CompiledImageHeader& header = GetHeader();
  m_pNodes = reinterpret_cast<const CompiledNodeEntry*>(m_Bytes.data() + header.nodeTableOffset);
  m_pStrings = reinterpret_cast<const DWORD*>(m_Bytes.data() + header.stringTableOffset);
  m_pPool = reinterpret_cast<LPCSTR>(m_Bytes.data() + header.poolOffset);
  m_bValid = true;
}

bool CompiledImage::Validate(const std::vector<BYTE>& bytes) {
  if (bytes.size() <= kCompiledHeaderSize) return false;
  CompiledImageHeader header;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (!IsHeaderConsistent(header, bytes.size())) return false;
  // The buffer is allocated with the alignment of any scalar, and every
  // table offset is a multiple of 4.
  const BYTE* base = bytes.data();
  return AreStringsSound(header, reinterpret_cast<const DWORD*>(base + header.stringTableOffset),
                         base + header.poolOffset) &&
         AreNodesSound(header, reinterpret_cast<const CompiledNodeEntry*>(base + header.nodeTableOffset));
}

void CompiledImage::MakeInvalidMarker() {
  m_Bytes.assign(kCompiledHeaderSize, 0);
  CompiledImageHeader& header = *reinterpret_cast<CompiledImageHeader*>(m_Bytes.data());
  header.identity = kInvalidImageIdentity;
  header.totalSize = kCompiledHeaderSize;
}

LPCSTR CompiledImage::GetText(WORD i) const {
  if (!m_bValid || i == 0 || i >= GetHeader().stringCount) return nullptr;
  return m_pPool + m_pStrings[i];
}

void CompiledImage::SetMagic(std::string_view magic) {
  CompiledImageHeader& header = *reinterpret_cast<CompiledImageHeader*>(m_Bytes.data());
  std::memcpy(header.magic, magic.data(), std::min(magic.size(), sizeof header.magic));
}

void CompiledImage::SetIdentity(DWORD identity) {
  reinterpret_cast<CompiledImageHeader*>(m_Bytes.data())->identity = identity;
}

}  // namespace Qvpf
