#pragma once
// Record and type codes of the .NET remoting binary format that save files use,
// and the names the .NET runtime writes for its own types. Shared by the writer
// and the reader.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace hollowfen {

// A save file that cannot be read: truncated, damaged, or naming something the
// game does not store.
class NrbfError : public std::runtime_error {
 public:
  explicit NrbfError(const std::string& reason) : std::runtime_error(reason) {}
};

namespace nrbf {

enum class RecordType : uint8_t {
  SerializationHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class BinaryArrayType : uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// The library our files name for the game's classes. Readers accept any name.
inline constexpr const char* kLibraryName = "Hollowfen, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
// What follows a system type name inside generic arguments.
inline constexpr const char* kCoreLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// The tick count of the last representable date (31 December 9999, 23:59:59.9999999).
inline constexpr int64_t kMaxDateTimeTicks = 3155378975999999999;

}  // namespace nrbf
}  // namespace hollowfen
