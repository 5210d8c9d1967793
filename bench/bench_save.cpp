// Save-file cost for a big record: 10,000 dropped items and 1,000 storage boxes
// of 4 slots. tests/save/peer/SavePeer.cs builds the same record, so
// `mono SavePeer.exe bench N` gives the .NET runtime's figures to compare.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "save/player_data.h"

using namespace hollowfen;

namespace {

// Pads to eight digits so that the uids built from it all have the same length: 12 gives
// "00000012". The widest int needs 11 characters and the terminator, which fits the 16 bytes.
std::string Padded(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08d", n);
  return buf;
}

// Each value comes from the loop indices alone, with no random draw, so the write and read
// benchmarks work on the same content in each run.
std::unique_ptr<PlayerData> BenchRecord() {
  auto p = std::make_unique<PlayerData>("bench");
  p->last_save = {638397072000000000, 2};  // 1 January 2024, 12:00 local
  std::string ids[50];
  for (int k = 0; k < 50; ++k) ids[k] = "item_" + std::to_string(k);
  // The 50 ids repeat over the items while the uids stay unique. For i = 123 the item is "item_23"
  // at (61.5, 1, -30.75), and its last two values are 4 and 23.
  for (int i = 0; i < 10000; ++i) {
    const std::string uid = "drop" + Padded(i);
    p->dropped_items->set(
        uid, std::make_shared<DroppedItemData>(DroppedItemData{
                 uid, ids[i % 50], "Island", {i * 0.5f, 1, -i * 0.25f}, 1 + i % 10, static_cast<float>(i % 100)}));
  }
  for (int b = 0; b < 1000; ++b) {
    auto box = std::make_shared<StoredItemData>();
    // Box 49, slot 1 gets ids[0], since 50 wraps round, then 11 and 10. Neighbouring boxes share
    // three of their four ids.
    for (int s = 0; s < 4; ++s)
      box->items.set(s, std::make_shared<InventoryItemData>(ids[(b + s) % 50], 1 + (b + s) % 20, s * 10.f));
    p->stored_items->set("box" + Padded(b), box);
  }
  return p;
}

void BM_WriteSave(benchmark::State& state) {
  const auto record = BenchRecord();
  std::size_t bytes = 0;
  // The record is built before the loop, so the time covers the writing and the freeing of the
  // vector at the end of each pass.
  for (auto _ : state) {
    std::vector<uint8_t> file = WritePlayerData(*record);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteSave)->Unit(benchmark::kMillisecond);

void BM_ReadSave(benchmark::State& state) {
  // The file is written once, untimed. Destroying the record that was read does count, as it goes
  // out of scope inside the loop.
  const std::vector<uint8_t> file = WritePlayerData(*BenchRecord());
  for (auto _ : state) {
    std::unique_ptr<PlayerData> record = ReadPlayerData(file);
    benchmark::DoNotOptimize(record.get());
  }
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadSave)->Unit(benchmark::kMillisecond);

}  // namespace
