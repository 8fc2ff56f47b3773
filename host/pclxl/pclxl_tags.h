// The numbers of the PCL XL protocol that the reader needs: operator tags,
// data type tags and attribute ids, each with its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qvhost::pclxl {

// What an operator reads after its attribute list.
enum class DataUse : uint8_t {
  kNone,            // no embedded data
  kAlways,          // a data block always follows (ReadImage, ReadChar, PassThrough, ...)
  kWithPointCount,  // a block of packed points follows when NumberOfPoints is given
};

struct OperatorInfo {
  uint8_t tag;
  std::string_view name;
  DataUse data;
};

// The forms of a value; an attribute names the forms it accepts as a mask.
enum Shape : uint8_t { kScalar = 1, kXy = 2, kBox = 4, kArray = 8, kAnyShape = 15 };

// Element types in tag order (the low three bits of a data type tag).
enum class Element : uint8_t { kUByte, kUInt16, kUInt32, kSInt16, kSInt32, kReal32 };

struct DataTypeInfo {
  uint8_t tag;
  std::string_view name;
  Shape shape;
  Element element;
};

struct AttributeInfo {
  uint16_t id;
  std::string_view name;
  uint8_t shapes;  // mask of Shape
};

// Tags of the stream's structure.
inline constexpr uint8_t kAttributeByte = 0xF8;
inline constexpr uint8_t kAttributeWord = 0xF9;
inline constexpr uint8_t kDataLength = 0xFA;
inline constexpr uint8_t kDataLengthByte = 0xFB;

// nullptr for a byte that is no operator, data type or attribute known to the protocol.
const OperatorInfo* FindOperator(uint8_t tag);
const DataTypeInfo* FindDataType(uint8_t tag);
const AttributeInfo* FindAttribute(uint16_t id);

// Bytes of one element of the type.
size_t ElementSize(Element element);
// Number of elements of a value of the shape (an array's count comes from the stream).
size_t ShapeCount(Shape shape);

}  // namespace qvhost::pclxl
