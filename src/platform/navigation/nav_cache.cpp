/*
 * Stores baked tiles in one binary file per key and reads them back. Store writes a header, the
 * tiles and a checksum over all of it, then renames the finished file into place and prunes old
 * ones. Load reads the whole file and hands it to Parse, which tests the checksum before it reads
 * any field. Parse must read the fields in exactly the order and types Store writes them. Values
 * are raw memory in the machine's own byte order.
 */
#include "platform/navigation/nav_cache.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <DetourAlloc.h>

#include "platform/log.h"

namespace hollowfen {

namespace {

// Part of the key as well as the header, so changing it makes older files miss by name and fail by
// content. Change it whenever the layout or the bake itself changes.
constexpr char kMagic[8] = {'H', 'F', 'N', 'A', 'V', '0', '0', '1'};
// Tested before allocating, so a wrong size field cannot ask for more than 64 MiB at a time.
constexpr int kMaxTileBytes = 64 << 20;

std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

// Takes in each byte by xor, then multiplies, so order counts. Adding data in pieces gives the
// same result as adding it at once, which is why NavBakeKey also hashes each list's length.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  // Hashes the object's raw bytes, so it suits plain values without padding; a vector would hash
  // its pointers instead of its contents.
  template <typename T> void Add(const T& v) { Add(&v, sizeof v); }
};

class Writer {
 public:
  template <typename T> void Put(const T& v) { Bytes(&v, sizeof v); }
  void Bytes(const void* data, size_t n) {
    const size_t at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, data, n);
  }
  std::vector<char> out;
};

class Reader {
 public:
  Reader(const std::vector<char>& in, size_t end) : in_(in), end_(end) {}
  template <typename T> bool Get(T& v) { return Bytes(&v, sizeof v); }
  bool Bytes(void* data, size_t n) {
    // pos_ never passes end_, so the subtraction cannot wrap, whereas pos_ + n could for a huge n.
    if (end_ - pos_ < n) return false;
    std::memcpy(data, in_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  bool done() const { return pos_ == end_; }

 private:
  const std::vector<char>& in_;
  size_t end_;
  size_t pos_ = 0;
};

std::filesystem::path FileFor(uint64_t key) {
  char name[32];
  // Sixteen hex digits with leading zeros: key 255 becomes 00000000000000ff.nav.
  std::snprintf(name, sizeof name, "%016llx.nav", static_cast<unsigned long long>(key));
  return Folder() / name;
}

std::optional<NavBakedTiles> Parse(const std::vector<char>& bytes, uint64_t key) {
  // At least 8 bytes of magic, the key and the checksum, 24 in all; this also keeps the
  // subtraction below from wrapping.
  if (bytes.size() < sizeof kMagic + 2 * sizeof(uint64_t)) return std::nullopt;
  const size_t body = bytes.size() - sizeof(uint64_t);
  Fnv sum;
  sum.Add(bytes.data(), body);
  uint64_t stored_sum;
  // Copied rather than cast, since the end of the buffer need not be aligned for a 64-bit read.
  std::memcpy(&stored_sum, bytes.data() + body, sizeof stored_sum);
  if (stored_sum != sum.h) return std::nullopt;

  Reader r(bytes, body);
  char magic[8];
  uint64_t file_key;
  NavBakedTiles t;
  int32_t count;
  if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) return std::nullopt;
  if (!r.Get(file_key) || file_key != key) return std::nullopt;
  if (!r.Get(t.origin) || !r.Get(t.tile_width) || !r.Get(t.tiles_x) || !r.Get(t.tiles_z) || !r.Get(t.max_polygons) ||
      !r.Get(count) || count <= 0)
    return std::nullopt;
  for (int32_t i = 0; i < count; ++i) {
    int32_t x, z, polygons, size;
    if (!r.Get(x) || !r.Get(z) || !r.Get(polygons) || !r.Get(size) || size <= 0 || size > kMaxTileBytes)
      return std::nullopt;
    // Detour's allocator, because NavTileData or the mesh will later release the block with
    // dtFree.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
    // Owns the block before the checks below, so an early return frees it.
    NavTileData tile(data, size);
    if (!data || !r.Bytes(data, static_cast<size_t>(size))) return std::nullopt;
    tile.tile_x = x;
    tile.tile_z = z;
    tile.polygons = polygons;
    t.tiles.push_back(std::move(tile));
  }
  if (!r.done()) return std::nullopt;
  t.ok = true;
  return t;
}

// Keeps the newest files; a world played long ago bakes again if it returns.
void Prune() {
  std::error_code ec;
  std::vector<std::filesystem::directory_entry> files;
  for (const auto& e : std::filesystem::directory_iterator(Folder(), ec))
    if (e.path().extension() == ".nav") files.push_back(e);
  if (files.size() <= static_cast<size_t>(NavCache::kKeep)) return;
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    std::error_code e1, e2;
    // Newest first. A file whose time cannot be read reports the earliest possible time, so it
    // sorts last and is among the first to go.
    return a.last_write_time(e1) > b.last_write_time(e2);
  });
  for (size_t i = NavCache::kKeep; i < files.size(); ++i) std::filesystem::remove(files[i].path(), ec);
}

}  // namespace

uint64_t NavBakeKey(const NavBakeInput& input, const SceneSettings& s) {
  Fnv h;
  h.Add(kMagic, sizeof kMagic);
  h.Add(input.vertices.size());
  h.Add(input.vertices.data(), input.vertices.size() * sizeof(glm::vec3));
  h.Add(input.triangles.size());
  h.Add(input.triangles.data(), input.triangles.size() * sizeof(int));
  h.Add(input.areas.size());
  h.Add(input.areas.data(), input.areas.size() * sizeof(int));
  for (float f : {s.agent_radius, s.agent_height, s.agent_climb, s.agent_slope, s.nav_cell_size, s.nav_cell_height})
    h.Add(f);
  h.Add(s.nav_tile_size);
  return h.h;
}

void NavCache::SetFolder(const std::filesystem::path& folder) { Folder() = folder; }
const std::filesystem::path& NavCache::folder() { return Folder(); }

std::optional<NavBakedTiles> NavCache::Load(uint64_t key) {
  if (Folder().empty()) return std::nullopt;
  const std::filesystem::path path = FileFor(key);
  std::ifstream in(path, std::ios::binary);
  // A missing file is an ordinary miss and is not logged.
  if (!in) return std::nullopt;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<NavBakedTiles> tiles = Parse(bytes, key);
  if (!tiles) Log::Warning("Navigation cache: " + path.string() + " is damaged; baking again");
  return tiles;
}

void NavCache::Store(uint64_t key, const NavBakedTiles& t) {
  // Failed and empty bakes are never kept, which is why Parse can reject a tile count of 0.
  if (Folder().empty() || !t.ok || t.tiles.empty()) return;
  Writer w;
  w.Bytes(kMagic, sizeof kMagic);
  w.Put(key);
  w.Put(t.origin);
  w.Put(t.tile_width);
  w.Put(t.tiles_x);
  w.Put(t.tiles_z);
  w.Put(t.max_polygons);
  w.Put(static_cast<int32_t>(t.tiles.size()));
  for (const NavTileData& tile : t.tiles) {
    w.Put(static_cast<int32_t>(tile.tile_x));
    w.Put(static_cast<int32_t>(tile.tile_z));
    w.Put(static_cast<int32_t>(tile.polygons));
    w.Put(static_cast<int32_t>(tile.size()));
    w.Bytes(tile.data(), static_cast<size_t>(tile.size()));
  }
  Fnv sum;
  sum.Add(w.out.data(), w.out.size());
  w.Put(sum.h);

  std::error_code ec;
  std::filesystem::create_directories(Folder(), ec);
  const std::filesystem::path path = FileFor(key);
  std::filesystem::path tmp = path;
  // The process id keeps two running games from writing the same temporary file. The extension is
  // no longer .nav, so Prune passes over it.
  tmp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(w.out.data(), static_cast<std::streamsize>(w.out.size()));
    // Pushes out buffered bytes so that a full disk shows up here, before the rename. The block
    // then closes the stream.
    if (!out.flush()) {
      Log::Warning("Navigation cache: cannot write " + tmp.string());
      std::filesystem::remove(tmp, ec);
      return;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    Log::Warning("Navigation cache: cannot write " + path.string() + ": " + ec.message());
    std::filesystem::remove(tmp, ec);
    return;
  }
  // Runs after the rename so the new file is counted among those kept.
  Prune();
}

}  // namespace hollowfen
