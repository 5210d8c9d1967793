/*
 * Builds the exception for content files that fail to load, joining its parts into one message.
 */
#include "platform/content_error.h"

namespace hollowfen {

// The base is initialised before the members, so Format reads the arguments before they are moved
// from.
ContentError::ContentError(std::string file_, std::string field_, std::string expected_, std::string where_)
    : std::runtime_error(Format(file_, field_, expected_, where_)),
      file(std::move(file_)),
      field(std::move(field_)),
      expected(std::move(expected_)),
      where(std::move(where_)) {}

std::string ContentError::Format(const std::string& file, const std::string& field, const std::string& expected,
                                 const std::string& where) {
  std::string out = file;
  // Empty parts drop out along with their separator.
  if (!where.empty()) out += ": " + where;
  if (!field.empty()) out += ": field \"" + field + "\"";
  out += ": " + expected;
  return out;
}

}  // namespace hollowfen
