/*
 * Brings key names to one lower-case spelling and tells whether a name is on the list of known
 * keys. IsKnown passes its argument through Normalize, which lower-cases it and consults Aliases,
 * and then looks in Known, so the entries of both tables have to be lower case. Each table is
 * built on first use and shared by later calls.
 */
#include "platform/input/key_names.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace hollowfen {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // Taking the byte as unsigned char matters: std::tolower is undefined for negative values, which
  // a plain char can give for non-ASCII text.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

const std::unordered_set<std::string>& Known() {
  static const std::unordered_set<std::string> keys = [] {
    std::unordered_set<std::string> k;
    for (char c = 'a'; c <= 'z'; ++c) k.insert(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) {
      k.insert(std::string(1, c));
      k.insert("keypad " + std::string(1, c));
    }
    for (int f = 1; f <= 12; ++f) k.insert("f" + std::to_string(f));
    for (const char* name : {"return",     "escape",      "backspace",  "tab",        "space",
                             "capslock",   "printscreen", "scrolllock", "pause",      "insert",
                             "home",       "pageup",      "delete",     "end",        "pagedown",
                             "right",      "left",        "down",       "up",         "numlock",
                             "left shift", "right shift", "left ctrl",  "right ctrl", "left alt",
                             "right alt",  "left gui",    "right gui",  "menu",       "keypad enter",
                             "keypad +",   "keypad -",    "keypad *",   "keypad /",   "keypad .",
                             "-",          "=",           "[",          "]",          "\\",
                             ";",          "'",           "`",          ",",          ".",
                             "/"})
      k.insert(name);
    return k;
  }();
  return keys;
}

const std::unordered_map<std::string, std::string>& Aliases() {
  static const std::unordered_map<std::string, std::string> aliases = {
      {"left control", "left ctrl"},
      {"right control", "right ctrl"},
      {"enter", "return"},
      {"esc", "escape"},
      {"up arrow", "up"},
      {"down arrow", "down"},
      {"left arrow", "left"},
      {"right arrow", "right"},
      {"page up", "pageup"},
      {"page down", "pagedown"},
      {"caps lock", "capslock"},
  };
  return aliases;
}

}  // namespace

std::string KeyNames::Normalize(std::string_view name) {
  std::string key = Lower(name);
  // Aliases are resolved once, not followed in a chain, so an alias has to point straight at a
  // name in Known. "Left Control" becomes "left control" and then "left ctrl".
  if (auto it = Aliases().find(key); it != Aliases().end()) return it->second;
  return key;
}

bool KeyNames::IsKnown(std::string_view name) { return Known().count(Normalize(name)) > 0; }

}  // namespace hollowfen
