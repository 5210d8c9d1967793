// Field tables, content decoding and the asset database, against real files.
#include <gtest/gtest.h>

#include "support/temp_content.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/asset_database.h"
#include "platform/audio/audio_clip.h"
#include "platform/component.h"
#include "platform/content_error.h"
#include "platform/json_fields.h"
#include "platform/mathf.h"
#include "platform/reflection.h"
#include "platform/render/light.h"
#include "platform/scene.h"
#include "platform/scene_desc.h"
#include "platform/template.h"

namespace hollowfen::content_test {

// The values leave a gap on purpose of the test: Busy is 5 but second in the name list, so
// decoding by list position would give 1 and fail.
enum class ProbeMode { Idle = 0, Busy = 5 };
HF_ENUM_NAMES(ProbeMode, {"Idle", ProbeMode::Idle}, {"Busy", ProbeMode::Busy})

class ProbeAsset : public Asset {
 public:
  HF_ASSET_TYPE(ProbeAsset)
  int number = 0;
  // The three pointers stay null unless the file names a target. They cover a reference to another
  // asset of the same type, to a sound and to a template.
  const ProbeAsset* other = nullptr;
  const AudioClip* clip = nullptr;
  const Template* spawn = nullptr;
  // This counter and other_at_load are left out of the registration below, so content files cannot
  // set them; only OnLoaded writes them.
  int loaded_calls = 0;
  // A copy of `other` as it stood when OnLoaded ran. Comparing it later shows whether references
  // were already filled in at that moment.
  const ProbeAsset* other_at_load = nullptr;
  void OnLoaded() override {
    ++loaded_calls;
    other_at_load = other;
  }
};
HF_REGISTER_ASSET(ProbeAsset, Asset, HF_FIELD(number), HF_FIELD(other), HF_FIELD(clip), HF_FIELD(spawn))

class ProbeOther : public Asset {
 public:
  HF_ASSET_TYPE(ProbeOther)
};
// Has no fields of its own. It serves as the asset of the wrong type in lookups and in reference
// errors.
HF_REGISTER_ASSET(ProbeOther, Asset)

struct ProbeStats {
  // The members have non-zero defaults so a test can tell a key that was left out from one that
  // was decoded as zero. The anchor puts an object reference inside a struct, which makes path
  // resolution descend into nested fields.
  HF_STRUCT_TYPE(ProbeStats)
  int hp = 10;
  float armor = 0.5f;
  Ref<GameObject> anchor;
};
HF_REGISTER_STRUCT(ProbeStats, HF_FIELD(hp), HF_FIELD(armor), HF_FIELD(anchor))

class ContentProbe : public Component {
 public:
  // Carries a member for each field kind the tables test checks. The registration below repeats
  // the members in order, and the tests rely on `flag` being the first entry, so add new fields
  // after it.
  HF_COMPONENT_TYPE(ContentProbe)
  bool flag = false;
  int count = 0;
  float speed = 1;
  std::string label;
  glm::vec2 v2{0.0f};
  glm::vec3 v3{0.0f};
  glm::vec4 tint{1.0f};
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  // Shares its name with the key that normally names a component's type. A file that wants to set
  // this field writes the component type as "$type" instead, as the rig template does.
  ProbeMode type = ProbeMode::Idle;
  std::vector<ProbeMode> modes;
  std::vector<int> ints;
  std::vector<float> floats;
  std::vector<std::string> names;
  std::vector<glm::vec3> points;
  const ProbeAsset* asset = nullptr;
  std::vector<const ProbeAsset*> assets;
  const Template* spawn = nullptr;
  std::vector<const Template*> spawns;
  Ref<GameObject> target;
  Ref<Light> lamp;
  std::vector<Ref<GameObject>> targets;
  ProbeStats stats;
  std::vector<ProbeStats> stats_list;
};
// The 5 is the execution order, which the registry test reads back. A member missing from this
// list has no table entry, so FindField would return null for it.
HF_REGISTER_COMPONENT(ContentProbe, 5, HF_FIELD(flag), HF_FIELD(count), HF_FIELD(speed), HF_FIELD(label), HF_FIELD(v2),
                      HF_FIELD(v3), HF_FIELD(tint), HF_FIELD(turn), HF_FIELD(type), HF_FIELD(modes), HF_FIELD(ints),
                      HF_FIELD(floats), HF_FIELD(names), HF_FIELD(points), HF_FIELD(asset), HF_FIELD(assets),
                      HF_FIELD(spawn), HF_FIELD(spawns), HF_FIELD(target), HF_FIELD(lamp), HF_FIELD(targets),
                      HF_FIELD(stats), HF_FIELD(stats_list))

class ContentProbeChild : public ContentProbe {
 public:
  HF_COMPONENT_TYPE(ContentProbeChild)
  int extra = 0;
};
// Lists only the field it adds. The inherited ones are reached through the base type, so repeating
// them here would break the count and the shared-definition check in the registry test.
HF_REGISTER_DERIVED_COMPONENT(ContentProbeChild, ContentProbe, 6, HF_FIELD(extra))

namespace {

const std::string kFixtures = HOLLOWFEN_FIXTURES;

using testing_support::TempContent;

// A valid mono 16-bit PCM WAV of `frames` silent frames.
std::string TinyWav(int frames, int rate = 8000) {
  // Copies the number's bytes in memory order, which matches the little-endian layout of WAV on a
  // little-endian host.
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t data_bytes = static_cast<uint32_t>(frames) * 2;
  // The RIFF size counts everything after itself: 4 bytes of "WAVE", 24 of format chunk and 8 of
  // data header make 36, plus the samples. For 800 frames that is 36 + 1600 = 1636.
  std::string wav = "RIFF" + u32(36 + data_bytes) + "WAVE";
  // In order: chunk size 16, format 1 for PCM, one channel, sample rate, bytes per second, 2 bytes
  // per frame, 16 bits per sample. The byte rate is twice the sample rate because a mono frame is
  // 2 bytes.
  wav += "fmt " + u32(16) + u16(1) + u16(1) + u32(static_cast<uint32_t>(rate)) + u32(static_cast<uint32_t>(rate) * 2) +
         u16(2) + u16(16);
  wav += "data" + u32(data_bytes) + std::string(data_bytes, '\0');
  return wav;
}

// Turns a thrown ContentError into its text so tests can compare whole messages. Other exception
// types pass through and fail the test, and a call that does not throw yields a marker that
// matches none of the expected messages.
std::string Message(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const ContentError& e) {
    return e.what();
  }
  return "(no error)";
}

// The name must be a registered field: the EXPECT reports a missing one without stopping, and the
// pointer is dereferenced right after it.
const FieldDef& ProbeField(const char* name) {
  const FieldDef* f = ContentProbe::StaticType().FindField(name);
  EXPECT_NE(f, nullptr) << name;
  return *f;
}

// Decodes `json` for one ContentProbe field and writes it into `probe`.
void Set(ContentProbe& probe, const char* field, const std::string& json) {
  const FieldDef& f = ProbeField(field);
  // The probe goes in as a Component*, the same pointer form the registry's create() hands out for
  // components. No test sets an object path through this helper; those need a tree to resolve in
  // and are tested by instantiating templates.
  f.apply(static_cast<Component*>(&probe), DecodeFieldValue(f, json, "probe.json"), nullptr);
}

// Adds no setup of its own; it groups the tests that load content. The asset database is static
// and keeps its content between tests, so each of them loads what it needs first.
class ContentTest : public ::testing::Test {
 protected:
};

}  // namespace

// ---------------------------------------------------------------- field tables

TEST(FieldTable, KindsTargetsAndEnumTablesFollowMemberTypes) {
  // Each row ties a member's C++ type to what the table should derive from it. A glm::vec4 counts
  // as a color, a vector gives the array kind, and a GameObject or template reference has no
  // target type, while Ref<Light> records Light.
  struct Case {
    const char* field;
    FieldKind kind;
    const char* target;  // "" for none
    bool has_enum;
  };
  const Case cases[] = {
      {"flag", FieldKind::Bool, "", false},
      {"count", FieldKind::Int, "", false},
      {"speed", FieldKind::Float, "", false},
      {"label", FieldKind::String, "", false},
      {"v2", FieldKind::Vec2, "", false},
      {"v3", FieldKind::Vec3, "", false},
      {"tint", FieldKind::Color, "", false},
      {"turn", FieldKind::Quat, "", false},
      {"type", FieldKind::Enum, "", true},
      {"modes", FieldKind::EnumArray, "", true},
      {"ints", FieldKind::IntArray, "", false},
      {"floats", FieldKind::FloatArray, "", false},
      {"names", FieldKind::StringArray, "", false},
      {"points", FieldKind::Vec3Array, "", false},
      {"asset", FieldKind::AssetRef, "ProbeAsset", false},
      {"assets", FieldKind::AssetRefArray, "ProbeAsset", false},
      {"spawn", FieldKind::TemplateRef, "", false},
      {"spawns", FieldKind::TemplateRefArray, "", false},
      {"target", FieldKind::ObjectRef, "", false},
      {"lamp", FieldKind::ObjectRef, "Light", false},
      {"targets", FieldKind::ObjectRefArray, "", false},
      {"stats", FieldKind::Struct, "ProbeStats", false},
      {"stats_list", FieldKind::StructArray, "ProbeStats", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const FieldDef& f = ProbeField(c.field);
    EXPECT_EQ(f.kind, c.kind);
    // A null target is turned into an empty string so rows without a target compare equal to "".
    EXPECT_EQ(f.target ? f.target->name : std::string(), c.target);
    EXPECT_EQ(f.enum_info != nullptr, c.has_enum);
  }
  // The order is that of the registration. The same list appears in the error for an unknown enum
  // name.
  EXPECT_EQ(ProbeField("type").enum_info->NameList(), "Idle, Busy");
  // A field may point to the very type that declares it; the table must hold that one shared type
  // object, since types are compared by address.
  EXPECT_EQ(ProbeAsset::StaticType().FindField("other")->target, &ProbeAsset::StaticType());
}

TEST(FieldTable, RegistryBasesOrderAndCreation) {
  const TypeInfo* probe = TypeRegistry::Find("ContentProbe");
  const TypeInfo* child = TypeRegistry::Find("ContentProbeChild");
  ASSERT_EQ(probe, &ContentProbe::StaticType());
  ASSERT_EQ(child, &ContentProbeChild::StaticType());
  EXPECT_EQ(probe->category, TypeCategory::Component);
  EXPECT_EQ(probe->base, &Component::StaticType());
  EXPECT_EQ(probe->execution_order, 5);
  EXPECT_TRUE(child->IsA(*probe));
  EXPECT_TRUE(child->IsA(Component::StaticType()));
  EXPECT_FALSE(probe->IsA(*child));

  // Inherited fields are found, and listed base first.
  EXPECT_EQ(child->FindField("count"), probe->FindField("count"));
  std::vector<const FieldDef*> all = child->AllFields();
  // The one extra entry is the child's own `extra`, which must come after everything inherited.
  ASSERT_EQ(all.size(), probe->fields.size() + 1);
  EXPECT_EQ(all.front()->name, "flag");
  EXPECT_EQ(all.back()->name, "extra");

  // Components come back as Component*, assets as Asset*, whatever their layout.
  std::unique_ptr<Component> c(static_cast<Component*>(child->create()));
  EXPECT_NE(dynamic_cast<ContentProbeChild*>(c.get()), nullptr);
  EXPECT_EQ(&c->Type(), child);
  std::unique_ptr<Asset> a(static_cast<Asset*>(ProbeAsset::StaticType().create()));
  EXPECT_EQ(&a->Type(), &ProbeAsset::StaticType());
  // The Component base is registered and can be looked up, but it has no factory, so code that
  // creates by type has to allow for a null create.
  EXPECT_EQ(Component::StaticType().create, nullptr);
  EXPECT_EQ(TypeRegistry::Find("Component"), &Component::StaticType());

  const TypeInfo& stats = ProbeStats::StaticType();
  EXPECT_EQ(stats.category, TypeCategory::Struct);
  // A struct comes back as an untyped pointer with no common base class. It has to be released
  // through the same type's destroy, because deleting a void* would not run the destructor.
  void* s = stats.create();
  EXPECT_EQ(static_cast<ProbeStats*>(s)->hp, 10);
  stats.destroy(s);
}

TEST(FieldTable, DecodedValuesLandInTheirMembers) {
  ContentProbe p;
  Set(p, "flag", "true");
  Set(p, "count", "-7");
  Set(p, "speed", "2");  // integers are numbers too
  Set(p, "label", "\"hello\"");
  Set(p, "v2", "[1, 2]");
  Set(p, "v3", "[1, 2, 3]");
  Set(p, "type", "\"Busy\"");
  Set(p, "modes", "[\"Busy\", \"Idle\"]");
  // 2.0 is accepted for an integer because it is whole; the error table below shows 2.5 being
  // refused.
  Set(p, "ints", "[1, 2.0, 3]");
  Set(p, "floats", "[0.5, 1]");
  Set(p, "names", "[\"a\", \"b\"]");
  Set(p, "points", "[[1, 0, 0], [0, 0, 1]]");
  Set(p, "stats", "{\"hp\": 3}");
  // Each element starts from a fresh default struct: the first changes only armor, and the empty
  // second one keeps hp at 10.
  Set(p, "stats_list", "[{\"armor\": 2}, {}]");
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.count, -7);
  EXPECT_EQ(p.speed, 2.0f);
  EXPECT_EQ(p.label, "hello");
  EXPECT_EQ(p.v2, glm::vec2(1, 2));
  EXPECT_EQ(p.v3, glm::vec3(1, 2, 3));
  EXPECT_EQ(p.type, ProbeMode::Busy);
  EXPECT_EQ(p.modes, (std::vector<ProbeMode>{ProbeMode::Busy, ProbeMode::Idle}));
  EXPECT_EQ(p.ints, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.floats, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(p.names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(p.points.size(), 2u);
  // A struct field keeps the defaults of the keys it does not name.
  EXPECT_EQ(p.stats.hp, 3);
  EXPECT_EQ(p.stats.armor, 0.5f);
  ASSERT_EQ(p.stats_list.size(), 2u);
  EXPECT_EQ(p.stats_list[0].armor, 2.0f);
  EXPECT_EQ(p.stats_list[0].hp, 10);
  EXPECT_EQ(p.stats_list[1].hp, 10);
}

TEST(FieldTable, RotationsAndColors) {
  ContentProbe p;
  // The element count picks the meaning: three numbers are Euler angles in degrees, four are a
  // quaternion in x, y, z, w order.
  Set(p, "turn", "[10, 90, -30]");
  glm::quat euler = mathf::Euler({10, 90, -30});
  // Two unit quaternions have a dot product of 1 when they are equal, so one comparison covers all
  // four components within the tolerance.
  EXPECT_NEAR(glm::dot(p.turn, euler), 1.0f, 1e-6f);
  // The length is 2, so z becomes 2 / 2 = 1 and w stays 0. The all-zero quaternion has no
  // direction to scale and is refused in the error table.
  Set(p, "turn", "[0, 0, 2, 0]");  // quaternions are normalised
  EXPECT_FLOAT_EQ(p.turn.z, 1.0f);
  EXPECT_FLOAT_EQ(p.turn.w, 0.0f);

  // Hex pairs are divided by 255, so 80 is 128 / 255, about 0.502, and 40 as alpha is 64 / 255.
  // Either letter case works, and a color without alpha gets 1.
  struct Case {
    const char* json;
    glm::vec4 color;
  };
  const Case colors[] = {
      {"\"#ff8000\"", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
      {"\"#FF800040\"", {1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f}},
      {"[0.1, 0.2, 0.3]", {0.1f, 0.2f, 0.3f, 1.0f}},
      {"[0.1, 0.2, 0.3, 0.4]", {0.1f, 0.2f, 0.3f, 0.4f}},
  };
  for (const Case& c : colors) {
    Set(p, "tint", c.json);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(p.tint[i], c.color[i]) << c.json << " channel " << i;
  }
}

TEST(FieldTable, BadValuesNameFieldAndExpectation) {
  // Messages read as source, field path, what was expected and what was found. The path grows with
  // nesting, as in ints[1], stats.hpp or stats_list[0].hp. The value 4294967296 is 2^32, a valid
  // integer that does not fit in 32 bits.
  struct Case {
    const char* field;
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {"count", "\"ten\"", "probe.json: field \"count\": expected an integer, got \"ten\""},
      {"count", "2.5", "probe.json: field \"count\": expected an integer, got 2.5"},
      {"count", "4294967296", "probe.json: field \"count\": expected a 32-bit integer, got 4294967296"},
      {"flag", "1", "probe.json: field \"flag\": expected true or false, got 1"},
      {"speed", "null", "probe.json: field \"speed\": expected a number, got null"},
      {"v3", "[1, 2]", "probe.json: field \"v3\": expected [x, y, z], got [1,2]"},
      {"type", "\"Sleep\"", "probe.json: field \"type\": expected one of Idle, Busy, got \"Sleep\""},
      {"tint", "\"#12\"",
       "probe.json: field \"tint\": expected a color: [r, g, b], [r, g, b, a] or \"#rrggbb\", got \"#12\""},
      {"turn", "[0, 0, 0, 0]",
       "probe.json: field \"turn\": expected a rotation: [x, y, z] in degrees or a quaternion [x, y, z, w], got "
       "[0,0,0,0]"},
      {"ints", "[1, \"x\"]", "probe.json: field \"ints[1]\": expected an integer, got \"x\""},
      {"names", "\"a\"", "probe.json: field \"names\": expected an array of strings, got \"a\""},
      {"stats", "{\"hpp\": 1}",
       "probe.json: field \"stats.hpp\": expected a field of ProbeStats, there is none of that name"},
      {"stats_list", "[{\"hp\": true}]", "probe.json: field \"stats_list[0].hp\": expected an integer, got true"},
      {"asset", "\"x\"", "probe.json: field \"asset\": expected a ProbeAsset asset name, \"x\" names no asset"},
  };
  for (const Case& c : cases) {
    // Only decoding runs here; nothing is applied to a probe. The asset row looks its name up in
    // the database, so loaded content must not contain an asset called "x".
    EXPECT_EQ(Message([&] { DecodeFieldValue(ProbeField(c.field), c.json, "probe.json"); }), c.message);
  }
}

// ---------------------------------------------------------------- the fixture pack

TEST_F(ContentTest, FixtureFoldersLoadInFileNameOrder) {
  AssetDatabase::Load(kFixtures + "/content_basic");
  std::vector<std::string> items;
  for (const Asset* a : AssetDatabase::FolderAssets("Items")) items.push_back(a->asset_name);
  // Sorted order is part of the contract, since a directory listing by itself promises none.
  EXPECT_EQ(items, (std::vector<std::string>{"axe", "berry", "stick", "stone", "torch", "wood"}));
  EXPECT_TRUE(AssetDatabase::FolderAssets("Nowhere").empty());

  const Asset* axe = AssetDatabase::FindAsset("axe");
  ASSERT_NE(axe, nullptr);
  EXPECT_EQ(axe->Type().name, "ItemData");
  EXPECT_EQ(axe->folder, "Items");
  // The source starts at the content folder's own name, not at the full path, so messages read the
  // same wherever the folder lives.
  EXPECT_EQ(axe->source, "content_basic/Items/axe.json");
  const Asset* game = AssetDatabase::FindAsset("game");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->Type().name, "GameData");
  // A lookup by type does not find an asset of another type.
  EXPECT_EQ(AssetDatabase::FindAsset("axe", TypeRegistry::Find("GroupData")), nullptr);
  EXPECT_EQ(AssetDatabase::FindAsset("tools", TypeRegistry::Find("GroupData"))->folder, "Groups");

  EXPECT_EQ(AssetDatabase::SceneNames(), (std::vector<std::string>{"camp"}));
  EXPECT_TRUE(AssetDatabase::HasScene("camp"));
  // Scene names are case-sensitive.
  EXPECT_FALSE(AssetDatabase::HasScene("Camp"));
}

TEST_F(ContentTest, TemplateTreesWithInstances) {
  AssetDatabase::Load(kFixtures + "/content_basic");
  const Template* fire = AssetDatabase::FindTemplate("campfire");
  const Template* rock = AssetDatabase::FindTemplate("rock");
  ASSERT_TRUE(fire && rock);
  EXPECT_EQ(fire->source, "content_basic/Templates/campfire.json");
  const ObjectDesc& root = fire->root;
  EXPECT_EQ(root.name, "Campfire");
  EXPECT_EQ(root.layer, 9);
  EXPECT_NEAR(glm::dot(root.rotation, mathf::Euler({0, 90, 0})), 1.0f, 1e-6f);
  ASSERT_EQ(root.components.size(), 1u);
  const ComponentDesc& light = root.components[0];
  EXPECT_EQ(light.type, &Light::StaticType());
  // Each entry pairs a field definition with its decoded value, kept until an object is built from
  // the description.
  ASSERT_EQ(light.fields.size(), 2u);  // in file order
  EXPECT_EQ(light.fields[0].first->name, "intensity");
  // std::get throws if the stored variant holds another type, so this also checks that the value
  // was decoded as a float.
  EXPECT_EQ(std::get<float>(light.fields[0].second), 2.0f);
  EXPECT_EQ(light.fields[1].first->name, "color");

  ASSERT_EQ(root.children.size(), 2u);
  const ObjectDesc& ring = root.children[0];
  EXPECT_EQ(ring.name, "Ring");
  EXPECT_FALSE(root.children[1].active);
  ASSERT_EQ(ring.children.size(), 2u);
  // Instances start from the instanced root (named after its file, layer 8,
  // scale 0.5) and override what the node says.
  const ObjectDesc& log = ring.children[0];
  // The node keeps a pointer to its template, so both must come from the same load.
  EXPECT_EQ(log.instance_of, rock);
  EXPECT_EQ(log.name, "Log");
  EXPECT_EQ(log.layer, 8);
  EXPECT_EQ(log.scale, glm::vec3(1, 0.5f, 2));
  EXPECT_EQ(log.position, glm::vec3(0, 0.2f, 0));
  const ObjectDesc& plain = ring.children[1];
  EXPECT_EQ(plain.name, "rock");
  EXPECT_EQ(plain.scale, glm::vec3(0.5f));
  EXPECT_TRUE(plain.components.empty());  // the instance brings its own
}

TEST_F(ContentTest, SceneObjectsLightingAndSettings) {
  AssetDatabase::Load(kFixtures + "/content_basic");
  const SceneDesc* camp = AssetDatabase::FindScene("camp");
  ASSERT_NE(camp, nullptr);
  EXPECT_EQ(camp->name, "camp");
  ASSERT_EQ(camp->objects.size(), 3u);
  EXPECT_EQ(camp->objects[0].components[0].type->name, "TheData");
  EXPECT_EQ(camp->objects[1].instance_of, AssetDatabase::FindTemplate("campfire"));
  EXPECT_EQ(camp->objects[1].name, "Fire");
  // The same layer as the campfire template's root, checked in the test above.
  EXPECT_EQ(camp->objects[1].layer, 9);
  EXPECT_FLOAT_EQ(camp->lighting.ambient_intensity, 0.8f);
  // The blue channel comes from a hex pair: 0xee is 238, and 238 / 255 is about 0.933.
  EXPECT_FLOAT_EQ(camp->lighting.fog_color.z, 0xee / 255.0f);
  EXPECT_FLOAT_EQ(camp->lighting.fog_density, 0.01f);
  EXPECT_FLOAT_EQ(camp->lighting.light_intensity, 1.0f);  // untouched default
  EXPECT_FLOAT_EQ(camp->settings.agent_radius, 0.4f);
  EXPECT_FLOAT_EQ(camp->settings.agent_slope, 40.0f);
  EXPECT_FLOAT_EQ(camp->settings.agent_height, 2.0f);
}

TEST_F(ContentTest, ShippedContentLoads) {
  // Loads the game's real content, so a broken field or reference in it fails here and not at
  // startup.
  EXPECT_NO_THROW(AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT));
  EXPECT_NE(AssetDatabase::FindAsset("game"), nullptr);
}

// ---------------------------------------------------------------- references

// A rig whose probe points into its own tree and into an instanced arm.
void WriteRig(const TempContent& c) {
  c.Write("Probes/alpha.json",
          R"({"type": "ProbeAsset", "number": 1, "other": "beta", "clip": "chop", "spawn": "arm"})");
  // Points back at alpha, which makes a cycle. Assets may refer to each other this way; templates
  // that contain each other are an error.
  c.Write("Probes/beta.json", R"({"type": "ProbeAsset", "number": 2, "other": "alpha"})");
  c.Write("Sounds/chop.wav", TinyWav(800));
  // "Hand" is relative to the arm's own root. It has to keep working when the arm is placed inside
  // another template under a different name.
  c.Write("Templates/arm.json", R"({
    "name": "Arm",
    "components": [{"type": "ContentProbe", "target": "Hand", "count": 1}],
    "children": [{"name": "Hand", "components": [{"type": "Light"}]}]
  })");
  // Paths start below the root, so they say "Body/Hand" and not "Rig/Body/Hand", and "." is the
  // root itself. The tree has two objects called Hand, one plain and one with a Light inside the
  // instanced arm, so resolving to the wrong one shows up in the tests.
  c.Write("Templates/rig.json", R"({
    "name": "Rig",
    "components": [{
      "$type": "ContentProbe", "type": "Busy",
      "target": "Body/Hand", "lamp": "Body/Left/Hand", "targets": [".", "Body", "Body/Left"],
      "stats": {"anchor": "Body"}, "asset": "alpha", "assets": ["beta", "alpha"], "spawn": "arm"
    }],
    "children": [{
      "name": "Body",
      "children": [{"name": "Hand"}, {"name": "Left", "template": "arm"}]
    }]
  })");
  // Post is listed before the rig it points into, so paths can only be resolved once all the
  // scene's objects exist. The instance gives no name and is found under the template root's name,
  // Rig.
  c.Write("Scenes/yard.json", R"({
    "objects": [
      {"name": "Post", "components": [{"type": "ContentProbe", "target": "Rig/Body", "lamp": "Rig/Body/Left/Hand"}]},
      {"template": "rig", "position": [1, 0, 0]}
    ]
  })");
}

TEST_F(ContentTest, AssetReferencesResolveInAnyFileOrder) {
  TempContent c;
  WriteRig(c);
  AssetDatabase::Load(c.root());
  auto* alpha = AssetDatabase::Find<ProbeAsset>("alpha");
  auto* beta = AssetDatabase::Find<ProbeAsset>("beta");
  ASSERT_TRUE(alpha && beta);
  EXPECT_EQ(alpha->other, beta);  // a later file
  EXPECT_EQ(beta->other, alpha);  // an earlier one
  EXPECT_EQ(alpha->spawn, AssetDatabase::FindTemplate("arm"));
  ASSERT_NE(alpha->clip, nullptr);
  EXPECT_EQ(alpha->clip, AssetDatabase::Find<AudioClip>("chop"));
  // 800 frames at 8000 per second last 0.1 seconds.
  EXPECT_FLOAT_EQ(alpha->clip->length, 0.1f);
  EXPECT_EQ(alpha->clip->source, "content/Sounds/chop.wav");
  // OnLoaded runs once, after every reference is in place.
  EXPECT_EQ(alpha->loaded_calls, 1);
  // Alpha is read before beta, so a callback run straight after reading alpha would have seen null
  // here.
  EXPECT_EQ(alpha->other_at_load, beta);
  EXPECT_EQ(AssetDatabase::Find<ProbeOther>("alpha"), nullptr);
}

TEST_F(ContentTest, ObjectReferencesResolveInsideEachInstance) {
  TempContent c;
  WriteRig(c);
  AssetDatabase::Load(c.root());
  Scene scene("refs");
  GameObject* rig = scene.Instantiate(*AssetDatabase::FindTemplate("rig"));
  ASSERT_NE(rig, nullptr);
  auto* probe = rig->GetComponent<ContentProbe>();
  ASSERT_NE(probe, nullptr);
  // Lookups in a scene include the top-level name, unlike the paths written inside the template.
  GameObject* body = scene.Find("Rig/Body");
  GameObject* hand = scene.Find("Rig/Body/Hand");
  GameObject* left = scene.Find("Rig/Body/Left");
  ASSERT_TRUE(body && hand && left);
  // The node's name replaces the "Arm" of the template it instances.
  EXPECT_EQ(left->name, "Left");
  EXPECT_EQ(probe->type, ProbeMode::Busy);
  EXPECT_EQ(probe->target.get(), hand);
  ASSERT_NE(probe->lamp.get(), nullptr);
  // The file gives a path to an object, and the reference resolves to the Light on it; going back
  // through gameObject() shows which object was chosen.
  EXPECT_EQ(&probe->lamp->gameObject(), scene.Find("Rig/Body/Left/Hand"));
  ASSERT_EQ(probe->targets.size(), 3u);
  EXPECT_EQ(probe->targets[0].get(), rig);
  EXPECT_EQ(probe->targets[1].get(), body);
  EXPECT_EQ(probe->targets[2].get(), left);
  // The reference sits inside a struct field, so resolution has to reach nested members too.
  EXPECT_EQ(probe->stats.anchor.get(), body);
  EXPECT_EQ(probe->asset, AssetDatabase::Find<ProbeAsset>("alpha"));
  EXPECT_EQ(probe->assets.size(), 2u);
  // The instanced arm's own probe resolves against the arm's root.
  auto* arm_probe = left->GetComponent<ContentProbe>();
  ASSERT_NE(arm_probe, nullptr);
  EXPECT_EQ(arm_probe->target.get(), scene.Find("Rig/Body/Left/Hand"));

  // A second instance gets its own objects.
  GameObject* rig2 = scene.Instantiate(*AssetDatabase::FindTemplate("rig"));
  // Climbs from the target Hand through Body to the root. A path lookup would not do, since both
  // rigs have the same names and it could return an object of the first.
  EXPECT_EQ(rig2->GetComponent<ContentProbe>()->target->transform().parent()->parent(), &rig2->transform());
}

TEST_F(ContentTest, ScenePathsStartAtTopLevelObjects) {
  TempContent c;
  WriteRig(c);
  AssetDatabase::Load(c.root());
  Scene scene("yard");
  scene.Build(AssetDatabase::FindScene("yard")->objects);
  GameObject* post = scene.Find("Post");
  ASSERT_NE(post, nullptr);
  auto* probe = post->GetComponent<ContentProbe>();
  // In a scene the first path segment names a top-level object, so a component can point outside
  // its own tree, here from Post into Rig.
  EXPECT_EQ(probe->target.get(), scene.Find("Rig/Body"));
  ASSERT_NE(probe->lamp.get(), nullptr);
  EXPECT_EQ(&probe->lamp->gameObject(), scene.Find("Rig/Body/Left/Hand"));
}

// ---------------------------------------------------------------- loading errors

TEST_F(ContentTest, LoadingErrorsNameFileFieldAndExpectation) {
  // Every row is a complete small content folder with a single mistake, and the whole message is
  // compared. Changing the wording of an error means changing its rows here.
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    std::string message;
  };
  // Deliberately unfinished JSON: each row adds one field and the closing brackets. The tree it
  // opens has only Body and Body/Hand, neither with a Light, so "Body/Hnd" names nothing and a
  // lamp at "Body" finds no Light.
  const std::string rig_probe = R"({"children": [{"name": "Body", "children": [{"name": "Hand"}]}],
                                    "components": [{"type": "ContentProbe", )";
  // Object paths in the messages begin with the file name when the root has no name, as in
  // "rig/Body". For the template loop, loop_a is opened first and leads to loop_b, whose second
  // child names loop_a again; the error is therefore placed in loop_b.json and lists the chain
  // from loop_a.
  const Case cases[] = {
      {{{"Probes/alpha.json", R"({"type": "ProbeAsset", "numbr": 1})"}},
       "content/Probes/alpha.json: field \"numbr\": expected a field of ProbeAsset, there is none of that name"},
      {{{"Probes/alpha.json", R"({"type": "ProbeAsset", "number": "ten"})"}},
       "content/Probes/alpha.json: field \"number\": expected an integer, got \"ten\""},
      {{{"Probes/alpha.json", R"({"type": "ProbeAsset", "other": "gamma"})"}},
       "content/Probes/alpha.json: field \"other\": expected a ProbeAsset asset name, \"gamma\" names no asset"},
      {{{"Probes/alpha.json", R"({"type": "ProbeAsset", "other": "odd"})"},
        {"Odd/odd.json", R"({"type": "ProbeOther"})"}},
       "content/Probes/alpha.json: field \"other\": expected a ProbeAsset asset name, \"odd\" is a ProbeOther"},
      {{{"Probes/alpha.json", R"({"type": "ProbeAsset", "spawn": "nothing"})"}},
       "content/Probes/alpha.json: field \"spawn\": expected a template name, \"nothing\" names no template"},
      {{{"Probes/alpha.json", R"({"number": 1})"}},
       "content/Probes/alpha.json: field \"type\": expected the asset's type name: files in Probes/ need a \"type\""},
      {{{"Probes/alpha.json", R"({"type": "Nope"})"}},
       "content/Probes/alpha.json: field \"type\": expected an asset type name, got \"Nope\""},
      {{{"Probes/alpha.json", R"({"type": "ContentProbe"})"}},
       "content/Probes/alpha.json: field \"type\": expected an asset type name, got \"ContentProbe\""},
      {{{"Templates/loop_a.json", R"({"template": "loop_b"})"},
        {"Templates/loop_b.json", R"({"children": [{"name": "x"}, {"template": "loop_a"}]})"}},
       "content/Templates/loop_b.json: object \"loop_b\": field \"children[1].template\": expected a template that "
       "does not contain itself, \"loop_a\" closes the cycle loop_a -> loop_b -> loop_a"},
      {{{"Templates/self.json", R"({"template": "self"})"}},
       "content/Templates/self.json: field \"template\": expected a template that does not contain itself, \"self\" "
       "closes the cycle self -> self"},
      {{{"Templates/rig.json", rig_probe + R"("target": "Body/Hnd"}]})"}},
       "content/Templates/rig.json: object \"rig\", component ContentProbe: field \"target\": expected a path to an "
       "object of this template, \"Body/Hnd\" names none"},
      {{{"Templates/rig.json", rig_probe + R"("lamp": "Body"}]})"}},
       "content/Templates/rig.json: object \"rig\", component ContentProbe: field \"lamp\": expected an object with a "
       "Light, \"Body\" has none"},
      {{{"Templates/rig.json", rig_probe + R"("stats_list": [{}, {"anchor": "Leg"}]}]})"}},
       "content/Templates/rig.json: object \"rig\", component ContentProbe: field \"stats_list[1].anchor\": expected "
       "a path to an object of this template, \"Leg\" names none"},
      {{{"Templates/rig.json", rig_probe + R"("cnt": 1}]})"}},
       "content/Templates/rig.json: object \"rig\", component ContentProbe: field \"cnt\": expected a field of "
       "ContentProbe, there is none of that name"},
      {{{"Templates/rig.json", R"({"children": [{"name": "Body", "components": [{"type": "Nope"}]}]})"}},
       "content/Templates/rig.json: object \"rig/Body\": field \"components[0].type\": expected a component type "
       "name, got \"Nope\""},
      {{{"Templates/rig.json", R"({"children": [{"name": "Body", "layer": 32}]})"}},
       "content/Templates/rig.json: object \"rig/Body\": field \"layer\": expected a layer from 0 to 31, got 32"},
      {{{"Templates/rig.json", R"({"colour": 1})"}},
       "content/Templates/rig.json: object \"rig\": field \"colour\": expected one of name, active, layer, position, "
       "rotation, scale, template, components, children"},
      {{{"Scenes/yard.json", R"({"lighting": {"fog": 1}})"}},
       "content/Scenes/yard.json: field \"lighting.fog\": expected a field of LightingDesc, there is none of that "
       "name"},
      {{{"Scenes/yard.json",
         R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe", "target": "B"}]}]})"}},
       "content/Scenes/yard.json: object \"A\", component ContentProbe: field \"target\": expected a path to an object "
       "of this scene, \"B\" names none"},
      {{{"Scenes/yard.json", R"({"object": []})"}},
       "content/Scenes/yard.json: field \"object\": expected one of objects, lighting, settings"},
  };
  for (const Case& k : cases) {
    // A new folder for each row keeps the files of one mistake out of the next load.
    TempContent c;
    for (const auto& [path, text] : k.files) c.Write(path, text);
    EXPECT_EQ(Message([&] { AssetDatabase::Load(c.root()); }), k.message);
  }
}

TEST_F(ContentTest, SyntaxAndFileErrorsNameTheFile) {
  TempContent c;
  c.Write("Probes/alpha.json", "{\"type\": \"ProbeAsset\",\n  \"number\": 1,,\n}");
  std::string m = Message([&] { AssetDatabase::Load(c.root()); });
  // rfind with position 0 matches only at the start of the string, so this is a prefix test. The
  // column and the text after it come from the JSON parser and are left open; the line is 2, where
  // the doubled comma stands.
  EXPECT_EQ(m.rfind("content/Probes/alpha.json: expected valid JSON: parse error at line 2, column", 0), 0u) << m;

  TempContent sound;
  sound.Write("Sounds/broken.wav", "not a sound at all");
  m = Message([&] { AssetDatabase::Load(sound.root()); });
  // Only the file name is fixed here, not the wording of the sound error.
  EXPECT_EQ(m.rfind("content/Sounds/broken.wav: ", 0), 0u) << m;
}

TEST_F(ContentTest, FailedLoadKeepsThePreviousContent) {
  TempContent good;
  WriteRig(good);
  AssetDatabase::Load(good.root());
  TempContent bad;
  // Reuses the name alpha with a number that cannot be decoded, so the load fails after it has
  // begun reading an asset that also exists in the good folder.
  bad.Write("Probes/alpha.json", R"({"type": "ProbeAsset", "number": "ten"})");
  EXPECT_THROW(AssetDatabase::Load(bad.root()), ContentError);
  EXPECT_NE(AssetDatabase::Find<ProbeAsset>("alpha"), nullptr);
  // Alpha still having the number 1 shows that the old asset survived intact, not merely that some
  // asset of that name exists.
  EXPECT_EQ(AssetDatabase::Find<ProbeAsset>("alpha")->number, 1);

  // A folder that does not exist is empty content, not an error.
  AssetDatabase::Load(good.root() / "missing");
  // Loading an absent folder succeeds and therefore replaces the earlier content, where the failed
  // load above left it in place.
  EXPECT_EQ(AssetDatabase::FindAsset("alpha"), nullptr);
  EXPECT_TRUE(AssetDatabase::SceneNames().empty());
}

}  // namespace hollowfen::content_test
