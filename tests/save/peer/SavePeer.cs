// The save classes as the .NET runtime sees them, so the runtime's own binary
// formatter can write save files for our reader and read the ones we write.
//
//   mono SavePeer.exe library               the library name this assembly writes
//   mono SavePeer.exe kinds                 the sample kinds, one a line
//   mono SavePeer.exe write-sample KIND OUT [--types-when-needed]
//                                           writes a sample record (optionally in the
//                                           formatter style that leaves member types out)
//   mono SavePeer.exe dump IN               reads IN and prints the canonical dump
//   mono SavePeer.exe bench N               times N writes and N reads of the bench record
//
// The dump format is shared with the C++ tests (tests/save/nrbf_test_dump.h):
// fields in declaration order, maps in enumeration order, floats as their bits,
// strings quoted when plain ASCII, else as UTF-8 hex.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using System.Text.RegularExpressions;

[assembly: AssemblyVersion("1.0.0.0")]

namespace Hollowfen {

public enum AttributeType {
  None = 0, Health = 2, Happiness = 4, Hunger = 6, Thirst = 8,
  Attribute5 = 50, Attribute6 = 60, Attribute7 = 70, Attribute8 = 80, Attribute9 = 90
}

public enum BonusType {
  None = 0, SpeedBoost = 5, AttackBoost = 7, ArmorBoost = 8, HealthUp = 10,
  HungerUp = 11, ThirstUp = 12, HappyUp = 13, Invulnerable = 20
}

[Serializable]
public struct Vector3Data {
  public float x, y, z;
  public Vector3Data(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }
}

[Serializable]
public struct QuaternionData {
  public float x, y, z, w;
  public QuaternionData(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }
}

[Serializable]
public class InventoryItemData {
  public string item_id;
  public int quantity;
  public float durability;
  public InventoryItemData(string id, int q, float d) { item_id = id; quantity = q; durability = d; }
}

[Serializable]
public class DroppedItemData {
  public string uid, item_id, scene;
  public Vector3Data pos;
  public int quantity;
  public float durability;
}

[Serializable]
public class BuiltConstructionData {
  public string uid, construction_id, scene;
  public Vector3Data pos;
  public QuaternionData rot;
  public float durability;
}

[Serializable]
public class SowedPlantData {
  public string uid, plant_id, scene;
  public Vector3Data pos;
  public QuaternionData rot;
  public int growth_stage;
}

[Serializable]
public class TrainedCharacterData {
  public string uid, character_id, scene;
  public Vector3Data pos;
  public QuaternionData rot;
}

[Serializable]
public class StoredItemData {
  public Dictionary<int, InventoryItemData> items = new Dictionary<int, InventoryItemData>();
}

[Serializable]
public class TimedBonusData {
  public BonusType bonus;
  public float time;
  public float value;
}

[Serializable]
public class PlayerData {
  public const string VERSION = "1.07";

  public string filename;
  public string version = VERSION;
  public DateTime last_save;
  public int world_seed = 0;
  public string current_scene = "";
  public int current_entry_index = 0;
  public Vector3Data current_pos;
  public int day = 1;
  public float day_time = 6f;
  public int xp = 0;
  public float master_volume = 1f;
  public float music_volume = 1f;
  public float sfx_volume = 1f;

  public Dictionary<AttributeType, float> attributes = new Dictionary<AttributeType, float>();
  public Dictionary<string, int> unique_ids = new Dictionary<string, int>();
  public Dictionary<string, bool> unlocked_ids = new Dictionary<string, bool>();
  public Dictionary<BonusType, TimedBonusData> timed_bonus_effects = new Dictionary<BonusType, TimedBonusData>();
  public Dictionary<int, InventoryItemData> inventory = new Dictionary<int, InventoryItemData>();
  public Dictionary<int, InventoryItemData> equipped_items = new Dictionary<int, InventoryItemData>();
  public Dictionary<string, int> removed_objects = new Dictionary<string, int>();
  public Dictionary<string, DroppedItemData> dropped_items = new Dictionary<string, DroppedItemData>();
  public Dictionary<string, BuiltConstructionData> built_constructions = new Dictionary<string, BuiltConstructionData>();
  public Dictionary<string, SowedPlantData> sowed_plants = new Dictionary<string, SowedPlantData>();
  public Dictionary<string, TrainedCharacterData> trained_characters = new Dictionary<string, TrainedCharacterData>();
  public Dictionary<string, StoredItemData> stored_items = new Dictionary<string, StoredItemData>();

  public PlayerData(string name) { filename = name; }
}

// Files name the library they were written with; ours and the game's differ, so
// every Hollowfen type, also inside generic arguments, binds to this assembly.
sealed class AnyLibraryBinder : SerializationBinder {
  static readonly Assembly Own = typeof(PlayerData).Assembly;
  static readonly Regex OwnArg = new Regex(@"\[(Hollowfen\.[A-Za-z0-9_]+), [^\[\]]*\]");

  public override Type BindToType(string assemblyName, string typeName) {
    if (typeName.StartsWith("Hollowfen.")) {
      Type own = Own.GetType(typeName);
      if (own == null) throw new SerializationException("unknown class " + typeName);
      return own;
    }
    string rewritten = OwnArg.Replace(typeName, m => "[" + m.Groups[1].Value + ", " + Own.FullName + "]");
    Type t = Type.GetType(rewritten + ", " + assemblyName);
    if (t == null) throw new SerializationException("unknown type " + typeName);
    return t;
  }
}

static class Dump {
  public static string Str(string s) {
    if (string.IsNullOrEmpty(s)) return "\"\"";
    bool plain = true;
    foreach (char c in s)
      if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') { plain = false; break; }
    if (plain) return "\"" + s + "\"";
    var sb = new StringBuilder("utf8:");
    foreach (byte b in Encoding.UTF8.GetBytes(s)) sb.Append(b.ToString("x2"));
    return sb.ToString();
  }

  public static string F(float f) { return BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("x8"); }
  static string V(Vector3Data v) { return "[" + F(v.x) + " " + F(v.y) + " " + F(v.z) + "]"; }
  static string Q(QuaternionData q) { return "[" + F(q.x) + " " + F(q.y) + " " + F(q.z) + " " + F(q.w) + "]"; }
  static string B(bool b) { return b ? "true" : "false"; }

  static string Key(object k) {
    if (k is string) return Str((string)k);
    if (k is Enum) return Convert.ToInt32(k).ToString();
    return k.ToString();
  }

  static string Value(object v) {
    if (v == null) return "null";
    if (v is float) return F((float)v);
    if (v is bool) return B((bool)v);
    if (v is int) return v.ToString();
    var i = v as InventoryItemData;
    if (i != null) return "{item_id=" + Str(i.item_id) + " quantity=" + i.quantity + " durability=" + F(i.durability) + "}";
    var t = v as TimedBonusData;
    if (t != null) return "{bonus=" + (int)t.bonus + " time=" + F(t.time) + " value=" + F(t.value) + "}";
    var d = v as DroppedItemData;
    if (d != null)
      return "{uid=" + Str(d.uid) + " item_id=" + Str(d.item_id) + " scene=" + Str(d.scene) + " pos=" + V(d.pos) +
             " quantity=" + d.quantity + " durability=" + F(d.durability) + "}";
    var c = v as BuiltConstructionData;
    if (c != null)
      return "{uid=" + Str(c.uid) + " construction_id=" + Str(c.construction_id) + " scene=" + Str(c.scene) +
             " pos=" + V(c.pos) + " rot=" + Q(c.rot) + " durability=" + F(c.durability) + "}";
    var p = v as SowedPlantData;
    if (p != null)
      return "{uid=" + Str(p.uid) + " plant_id=" + Str(p.plant_id) + " scene=" + Str(p.scene) + " pos=" + V(p.pos) +
             " rot=" + Q(p.rot) + " growth_stage=" + p.growth_stage + "}";
    var ch = v as TrainedCharacterData;
    if (ch != null)
      return "{uid=" + Str(ch.uid) + " character_id=" + Str(ch.character_id) + " scene=" + Str(ch.scene) +
             " pos=" + V(ch.pos) + " rot=" + Q(ch.rot) + "}";
    throw new InvalidOperationException("no dump for " + v.GetType());
  }

  // Change counter and bucket count as the dictionary itself serializes them.
  static void Map<K, T>(StringBuilder o, string indent, string name, Dictionary<K, T> map) {
    if (map == null) { o.Append(indent + name + ": null\n"); return; }
    var info = new SerializationInfo(map.GetType(), new FormatterConverter());
    map.GetObjectData(info, new StreamingContext());
    o.Append(indent + name + ": version=" + info.GetInt32("Version") + " hashsize=" + info.GetInt32("HashSize") +
             " count=" + map.Count + "\n");
    foreach (var kv in map) {
      var box = kv.Value as StoredItemData;
      if (box != null) {
        o.Append(indent + "  " + Key(kv.Key) + " => StoredItemData\n");
        Map(o, indent + "    ", "items", box.items);
      } else {
        o.Append(indent + "  " + Key(kv.Key) + " => " + Value(kv.Value) + "\n");
      }
    }
  }

  public static string Of(PlayerData p) {
    var o = new StringBuilder();
    o.Append("filename: " + Str(p.filename) + "\n");
    o.Append("version: " + Str(p.version) + "\n");
    o.Append("last_save: " + p.last_save.Ticks + " " + (int)p.last_save.Kind + "\n");
    o.Append("world_seed: " + p.world_seed + "\n");
    o.Append("current_scene: " + Str(p.current_scene) + "\n");
    o.Append("current_entry_index: " + p.current_entry_index + "\n");
    o.Append("current_pos: " + V(p.current_pos) + "\n");
    o.Append("day: " + p.day + "\n");
    o.Append("day_time: " + F(p.day_time) + "\n");
    o.Append("xp: " + p.xp + "\n");
    o.Append("master_volume: " + F(p.master_volume) + "\n");
    o.Append("music_volume: " + F(p.music_volume) + "\n");
    o.Append("sfx_volume: " + F(p.sfx_volume) + "\n");
    Map(o, "", "attributes", p.attributes);
    Map(o, "", "unique_ids", p.unique_ids);
    Map(o, "", "unlocked_ids", p.unlocked_ids);
    Map(o, "", "timed_bonus_effects", p.timed_bonus_effects);
    Map(o, "", "inventory", p.inventory);
    Map(o, "", "equipped_items", p.equipped_items);
    Map(o, "", "removed_objects", p.removed_objects);
    Map(o, "", "dropped_items", p.dropped_items);
    Map(o, "", "built_constructions", p.built_constructions);
    Map(o, "", "sowed_plants", p.sowed_plants);
    Map(o, "", "trained_characters", p.trained_characters);
    Map(o, "", "stored_items", p.stored_items);
    return o.ToString();
  }
}

// Records built here, each covering a corner of the format. Strings are interned
// so that equal strings are one object, as the C++ writer treats them; "distinct"
// is the exception on purpose.
static class Samples {
  public static readonly string[] Kinds = {
    "new", "full", "holes", "bare", "unicode", "floats", "many", "shared", "distinct"
  };

  static string I(string s) { return string.Intern(s); }

  static Vector3Data V(float x, float y, float z) { return new Vector3Data(x, y, z); }
  static QuaternionData Q(float x, float y, float z, float w) { return new QuaternionData(x, y, z, w); }

  static DroppedItemData Drop(string uid, string item, string scene, Vector3Data pos, int q, float d) {
    return new DroppedItemData { uid = I(uid), item_id = I(item), scene = I(scene), pos = pos, quantity = q, durability = d };
  }
  static BuiltConstructionData Build(string uid, string id, string scene, Vector3Data pos, QuaternionData rot, float d) {
    return new BuiltConstructionData { uid = I(uid), construction_id = I(id), scene = I(scene), pos = pos, rot = rot, durability = d };
  }
  static SowedPlantData Sow(string uid, string id, string scene, Vector3Data pos, QuaternionData rot, int stage) {
    return new SowedPlantData { uid = I(uid), plant_id = I(id), scene = I(scene), pos = pos, rot = rot, growth_stage = stage };
  }
  static TrainedCharacterData Train(string uid, string id, string scene, Vector3Data pos, QuaternionData rot) {
    return new TrainedCharacterData { uid = I(uid), character_id = I(id), scene = I(scene), pos = pos, rot = rot };
  }
  static InventoryItemData Item(string id, int q, float d) { return new InventoryItemData(I(id), q, d); }
  static TimedBonusData Bonus(BonusType b, float t, float v) { return new TimedBonusData { bonus = b, time = t, value = v }; }

  public static PlayerData Make(string kind) {
    switch (kind) {
      case "new": return new PlayerData("player");
      case "full": return Full();
      case "holes": return Holes();
      case "bare": return Bare();
      case "unicode": return Unicode();
      case "floats": return Floats();
      case "many": return Many();
      case "shared": return Shared();
      case "distinct": return Distinct();
    }
    throw new ArgumentException("unknown kind " + kind);
  }

  static PlayerData Full() {
    var p = new PlayerData("player");
    p.last_save = new DateTime(2024, 3, 15, 18, 30, 5, DateTimeKind.Local).AddTicks(1234567);
    p.world_seed = 123456789;
    p.current_scene = "Island";
    p.current_entry_index = -1;
    p.current_pos = V(1.5f, -2.25f, 0.001f);
    p.day = 12;
    p.day_time = 13.75f;
    p.xp = 4200;
    p.music_volume = 0.5f;
    p.sfx_volume = 0.25f;
    p.attributes[AttributeType.Health] = 80f;
    p.attributes[AttributeType.Hunger] = 55.5f;
    p.attributes[AttributeType.Thirst] = 40f;
    p.attributes[AttributeType.Happiness] = 100f;
    p.attributes.Remove(AttributeType.Hunger);
    p.attributes[AttributeType.Attribute5] = 3f;  // takes Hunger's place
    p.attributes[AttributeType.Health] = 75f;     // keeps its place
    p.unique_ids["tree_01_hp"] = 30;
    p.unique_ids["bush_02_fruit"] = 1;
    p.unique_ids["fire_03_fire"] = 12;
    p.unlocked_ids["axe"] = true;
    p.unlocked_ids["campfire"] = true;
    p.timed_bonus_effects[BonusType.SpeedBoost] = Bonus(BonusType.SpeedBoost, 2.5f, 1.2f);
    p.timed_bonus_effects[BonusType.HealthUp] = Bonus(BonusType.HealthUp, 0.75f, 5f);
    p.inventory[0] = Item("wood", 12, 0f);
    p.inventory[1] = Item("stone", 3, 0f);
    p.inventory[2] = Item("apple", 2, 48f);
    p.inventory[14] = Item("axe", 1, 87.5f);
    p.inventory.Remove(2);
    p.inventory[7] = Item("berry", 5, 24f);  // takes slot 2's place
    p.equipped_items[10] = Item("spear", 1, 60f);
    p.equipped_items[20] = Item("hat", 1, 99f);
    p.removed_objects["rock_17"] = 1;
    p.removed_objects["tree_09"] = 1;
    p.dropped_items["dropA0000001"] = Drop("dropA0000001", "wood", "Island", V(10f, 0.5f, -3f), 4, 0f);
    p.dropped_items["dropB0000002"] = Drop("dropB0000002", "apple", "Cave", V(-1f, 2f, 3f), 1, 12.5f);
    p.built_constructions["buildA00001"] = Build("buildA00001", "campfire", "Island", V(5f, 0f, 5f), Q(0f, 0.7071068f, 0f, 0.7071068f), 100f);
    p.built_constructions["buildB00002"] = Build("buildB00002", "chest", "Island", V(6f, 0f, 5f), Q(0f, 0f, 0f, 1f), 50f);
    p.sowed_plants["plantA00001"] = Sow("plantA00001", "carrot", "Island", V(2f, 0f, 2f), Q(0f, 0f, 0f, 1f), 2);
    p.trained_characters["petA000001"] = Train("petA000001", "wolf", "Island", V(3f, 0f, 1f), Q(0f, 1f, 0f, 0f));
    var box = new StoredItemData();
    box.items[0] = Item("wood", 20, 0f);
    box.items[3] = Item("stone", 10, 0f);
    box.items[1] = Item("rope", 2, 0f);
    box.items.Remove(3);
    p.stored_items["buildB00002"] = box;
    p.stored_items["emptybox001"] = new StoredItemData();
    return p;
  }

  // Freed places, emptied maps and maps that never held an entry side by side.
  static PlayerData Holes() {
    var p = new PlayerData("holes");
    for (int i = 0; i < 10; ++i) p.unique_ids[I("k" + i)] = i;
    p.unique_ids.Remove("k3");
    p.unique_ids.Remove("k7");
    p.unique_ids.Remove("k1");
    p.unique_ids[I("n1")] = 101;  // k1's place
    p.unique_ids[I("n2")] = 102;  // k7's place
    p.unique_ids[I("k5")] = 55;   // replaced in place
    p.unlocked_ids["gone"] = true;
    p.unlocked_ids.Remove("gone");  // emptied: buckets stay, no pairs
    p.removed_objects["x"] = 1;
    p.removed_objects.Clear();
    for (int i = 0; i < 4; ++i) p.inventory[i] = Item("wood", i + 1, 0f);
    p.inventory.Remove(0);
    p.inventory.Remove(2);
    p.inventory[9] = Item("stone", 1, 0f);  // slot 2's place
    p.attributes[AttributeType.Thirst] = 1f;
    p.attributes.Remove(AttributeType.Thirst);
    p.attributes[AttributeType.Health] = 2f;
    return p;
  }

  // A record of an older game: maps missing, null strings and null values.
  static PlayerData Bare() {
    var p = new PlayerData("bare");
    p.version = "0.9";
    p.current_scene = null;
    p.attributes = null;
    p.unlocked_ids = null;
    p.equipped_items = null;
    p.built_constructions = null;
    p.sowed_plants = null;
    p.trained_characters = null;
    p.inventory[3] = null;
    p.inventory[4] = Item("wood", 1, 0f);
    p.inventory[4].item_id = null;
    p.timed_bonus_effects[BonusType.Invulnerable] = null;
    p.dropped_items["d1"] = new DroppedItemData();
    p.dropped_items["d2"] = null;
    p.stored_items["s1"] = null;
    return p;
  }

  static PlayerData Unicode() {
    var p = new PlayerData(I("joueur_\u00e9"));
    p.current_scene = I("\u00cele du Nord \u5317\u306e\u5cf6");
    p.unique_ids[I("\u043a\u043b\u044e\u0447_hp")] = 7;
    p.unique_ids[I("emoji_\U0001F332_hp")] = 8;
    p.unique_ids[I("tab\tand\nnewline \"quoted\" back\\slash")] = 9;
    p.unique_ids[I("lone\uD800surrogate")] = 10;
    p.unique_ids[I("")] = 11;
    p.unlocked_ids[I("\u00e9p\u00e9e")] = true;
    p.dropped_items[I("uid_\u00fc")] = Drop("uid_\u00fc", "pomme_\U0001F34E", "\u00cele du Nord \u5317\u306e\u5cf6", V(0f, 0f, 0f), 1, 0f);
    p.inventory[0] = Item(new string('x', 200) + "\u00e9", 1, 0f);  // length prefix of two bytes
    return p;
  }

  static float Bits(int b) { return BitConverter.ToSingle(BitConverter.GetBytes(b), 0); }

  static PlayerData Floats() {
    var p = new PlayerData("floats");
    p.last_save = new DateTime(2001, 2, 3, 4, 5, 6, DateTimeKind.Utc);
    p.world_seed = int.MinValue;
    p.current_entry_index = int.MaxValue;
    p.xp = -1;
    p.day_time = -0.0f;
    p.master_volume = float.MaxValue;
    p.music_volume = float.Epsilon;
    p.sfx_volume = float.NaN;
    p.current_pos = V(float.PositiveInfinity, float.NegativeInfinity, float.MinValue);
    p.attributes[AttributeType.Health] = Bits(0x7fc12345);  // NaN with a payload
    p.attributes[AttributeType.Attribute9] = -0.0f;
    p.attributes[(AttributeType)12345] = 1f;  // a value the game does not name
    p.timed_bonus_effects[BonusType.Invulnerable] = Bonus((BonusType)(-3), float.NaN, float.Epsilon);
    p.inventory[-5] = Item("neg", int.MinValue, -0.0f);
    p.inventory[int.MaxValue] = Item("max", int.MaxValue, float.MaxValue);
    p.built_constructions["c"] = Build("c", "wall", "s", V(-0.0f, float.Epsilon, 1f), Q(float.NaN, -0.0f, float.MaxValue, float.MinValue), float.NegativeInfinity);
    return p;
  }

  static PlayerData Many() {
    var p = new PlayerData("many");
    p.last_save = new DateTime(2030, 12, 31, 23, 59, 59, 999, DateTimeKind.Unspecified);
    for (int i = 0; i < 300; ++i) p.unique_ids[I("uid" + i + "_hp")] = i * 3;
    for (int i = 0; i < 300; i += 7) p.unique_ids.Remove("uid" + i + "_hp");
    for (int i = 0; i < 20; ++i) p.unique_ids[I("new" + i)] = -i;
    for (int i = 0; i < 200; ++i)
      p.dropped_items[I("drop" + i)] = Drop("drop" + i, "item" + (i % 13), i % 2 == 0 ? "Island" : "Cave", V(i, i * 0.5f, -i), 1 + i % 9, i * 0.25f);
    for (int i = 0; i < 50; ++i) {
      var box = new StoredItemData();
      for (int s = 0; s < i % 6; ++s) box.items[s] = Item("item" + (s % 5), s + 1, s * 1.5f);
      p.stored_items[I("box" + i)] = box;
    }
    for (int i = 0; i < 40; ++i) p.removed_objects[I("gone" + i)] = 1;
    for (int i = 0; i < 15; ++i) p.inventory[i] = Item("item" + (i % 4), i + 1, 0f);
    return p;
  }

  // One object reached from several places keeps being one object.
  static PlayerData Shared() {
    var p = new PlayerData("shared");
    var stack = Item("wood", 5, 1f);
    p.inventory[0] = stack;
    p.inventory[1] = stack;
    p.equipped_items[10] = stack;
    var box = new StoredItemData();
    box.items[2] = stack;
    p.stored_items["b1"] = box;
    p.stored_items["b2"] = new StoredItemData();
    p.stored_items["b2"].items[0] = p.inventory[0];
    var bonus = Bonus(BonusType.SpeedBoost, 1f, 2f);
    p.timed_bonus_effects[BonusType.SpeedBoost] = bonus;
    p.timed_bonus_effects[BonusType.AttackBoost] = bonus;
    var drop = Drop("same", "wood", "Island", V(1f, 2f, 3f), 1, 0f);
    p.dropped_items["same"] = drop;
    p.dropped_items["alias"] = drop;
    return p;
  }

  // Equal strings that are different objects: the runtime writes each one.
  static PlayerData Distinct() {
    var p = new PlayerData(new string('p', 1) + "layer");
    p.version = string.Concat("1.", "07");
    p.current_scene = string.Concat("Is", "land");
    p.dropped_items[string.Concat("d", "1")] = new DroppedItemData {
      uid = string.Concat("d", "1"), item_id = string.Concat("wo", "od"), scene = string.Concat("Is", "land") };
    return p;
  }

  // The benchmark record: 10,000 dropped items and 1,000 storage boxes of 4 slots.
  public static PlayerData Bench() {
    var p = new PlayerData("bench");
    p.last_save = new DateTime(2024, 1, 1, 12, 0, 0, DateTimeKind.Local);
    var ids = new string[50];
    for (int k = 0; k < ids.Length; ++k) ids[k] = "item_" + k;
    for (int i = 0; i < 10000; ++i) {
      string uid = "drop" + i.ToString("D8");
      p.dropped_items[uid] = new DroppedItemData { uid = uid, item_id = ids[i % 50], scene = "Island",
        pos = V(i * 0.5f, 1f, -i * 0.25f), quantity = 1 + i % 10, durability = i % 100 };
    }
    for (int b = 0; b < 1000; ++b) {
      var box = new StoredItemData();
      for (int s = 0; s < 4; ++s) box.items[s] = new InventoryItemData(ids[(b + s) % 50], 1 + (b + s) % 20, s * 10f);
      p.stored_items["box" + b.ToString("D8")] = box;
    }
    return p;
  }
}

static class Program {
  static BinaryFormatter Formatter() {
    return new BinaryFormatter { Binder = new AnyLibraryBinder() };
  }

  static PlayerData Read(byte[] bytes) {
    using (var s = new MemoryStream(bytes)) {
      object root = Formatter().Deserialize(s);
      var p = root as PlayerData;
      if (p == null) throw new SerializationException("root is " + (root == null ? "null" : root.GetType().ToString()));
      return p;
    }
  }

  static byte[] Write(PlayerData p, bool typesWhenNeeded = false) {
    using (var s = new MemoryStream()) {
      var f = Formatter();
      if (typesWhenNeeded) f.TypeFormat = FormatterTypeStyle.TypesWhenNeeded;
      f.Serialize(s, p);
      return s.ToArray();
    }
  }

  static int Bench(int n) {
    var p = Samples.Bench();
    byte[] bytes = Write(p);
    Read(bytes);  // warm the JIT both ways
    var clock = Stopwatch.StartNew();
    for (int i = 0; i < n; ++i) bytes = Write(p);
    double write = clock.Elapsed.TotalMilliseconds / n;
    clock.Restart();
    for (int i = 0; i < n; ++i) Read(bytes);
    double read = clock.Elapsed.TotalMilliseconds / n;
    Console.WriteLine("bytes " + bytes.Length);
    Console.WriteLine("write_ms " + write.ToString("F3"));
    Console.WriteLine("read_ms " + read.ToString("F3"));
    return 0;
  }

  static int Main(string[] args) {
    try {
      string cmd = args.Length > 0 ? args[0] : "";
      if (cmd == "library" && args.Length == 1) {
        Console.WriteLine(typeof(PlayerData).Assembly.FullName);
        return 0;
      }
      if (cmd == "kinds" && args.Length == 1) {
        foreach (var k in Samples.Kinds) Console.WriteLine(k);
        return 0;
      }
      if (cmd == "write-sample" && (args.Length == 3 || (args.Length == 4 && args[3] == "--types-when-needed"))) {
        File.WriteAllBytes(args[2], Write(Samples.Make(args[1]), args.Length == 4));
        return 0;
      }
      if (cmd == "write-bench" && args.Length == 2) {
        File.WriteAllBytes(args[1], Write(Samples.Bench()));
        return 0;
      }
      if (cmd == "dump" && args.Length == 2) {
        var o = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
        o.Write(Dump.Of(Read(File.ReadAllBytes(args[1]))));
        o.Flush();
        return 0;
      }
      if (cmd == "bench" && args.Length == 2) return Bench(int.Parse(args[1]));
      Console.Error.WriteLine(
          "usage: SavePeer library | kinds | write-sample KIND OUT [--types-when-needed] | write-bench OUT | dump IN | bench N");
      return 2;
    } catch (Exception e) {
      Console.Error.WriteLine("error: " + e.GetType().Name + ": " + e.Message);
      return 1;
    }
  }
}

}  // namespace Hollowfen
