#pragma once
// A content file that cannot be loaded. The message names the file, the field
// and what was expected, so an author can fix the file without a debugger:
//   content/Items/wood.json: field "inventory_max": expected an integer, got "ten"
// `where` places the field inside an object tree when there is one:
//   content/Templates/tree.json: object "Tree/Trunk", component Destructible: field "hp": ...
#include <stdexcept>
#include <string>

namespace hollowfen {

struct ContentError : std::runtime_error {
  ContentError(std::string file, std::string field, std::string expected, std::string where = "");

  std::string file;
  std::string field;     // "" when the problem is the file itself (syntax, unreadable)
  std::string expected;  // what the file should have had, and what it had
  std::string where;

  static std::string Format(const std::string& file, const std::string& field, const std::string& expected,
                            const std::string& where);
};

}  // namespace hollowfen
