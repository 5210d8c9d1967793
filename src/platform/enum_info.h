#pragma once
// Name tables of enumerations, for content files and messages. A table is
// declared next to its enum with HF_ENUM_NAMES (in a header, so that every file
// registering a field of that enum sees it) and found through EnumNames<E>.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hollowfen {

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int32_t>> values;
  const std::pair<std::string, int32_t>* FindName(std::string_view n) const;
  const std::pair<std::string, int32_t>* FindValue(int32_t v) const;
  // "Basic, Consumable, Equipment": for messages.
  std::string NameList() const;
};

namespace reflect_detail {
template <typename E> EnumInfo MakeEnumInfo(const char* name, std::initializer_list<std::pair<const char*, E>> values) {
  EnumInfo info;
  info.name = name;
  for (const auto& [n, v] : values) info.values.emplace_back(n, static_cast<int32_t>(v));
  return info;
}
}  // namespace reflect_detail

// The table of E, found by argument-dependent lookup of HfEnumInfo(E), which
// HF_ENUM_NAMES defines in E's own namespace.
template <typename E> struct EnumNames {
  static const EnumInfo& Get() { return HfEnumInfo(E{}); }
};

}  // namespace hollowfen

// Use in the namespace of E:  HF_ENUM_NAMES(ItemType, {"Basic", ItemType::Basic}, ...)
#define HF_ENUM_NAMES(E, ...)                                                                                  \
  inline const ::hollowfen::EnumInfo& HfEnumInfo(E) {                                                          \
    static const ::hollowfen::EnumInfo info = ::hollowfen::reflect_detail::MakeEnumInfo<E>(#E, {__VA_ARGS__}); \
    return info;                                                                                               \
  }
