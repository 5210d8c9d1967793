// Fuzz target for the save-file reader: any input either fails with NrbfError
// or gives a record that writes and reads back to the same record. Anything
// else (a crash, another exception, a leak, a sanitizer report) is a finding.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "nrbf_test_dump.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hollowfen;
  std::unique_ptr<PlayerData> record;
  try {
    record = ReadPlayerData(std::span(data, size));
  } catch (const NrbfError&) {
    return 0;
  }
  if (!record) std::abort();
  const std::unique_ptr<PlayerData> again = ReadPlayerData(WritePlayerData(*record));
  if (test::Dump(*again) != test::Dump(*record)) std::abort();
  return 0;
}
