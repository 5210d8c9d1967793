/*
 * Finds the channel count, sample rate and length of a WAV or Ogg Vorbis file. Read opens a Reader
 * and picks a parser by the first four bytes; the parser then pulls byte ranges through
 * Reader::Bytes, which checks them against the file size. ReadWav hops from chunk to chunk, while
 * ReadOgg checks the first page and then searches backward from the end of the file for the last
 * page of the same stream. Format and read errors go through Reader::Fail, which throws, so no
 * half-filled result is returned.
 */
#include "platform/audio/sound_file_info.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content_error.h"

namespace hollowfen {

namespace {

class Reader {
 public:
  explicit Reader(const std::filesystem::path& path) : path_(path), in_(path, std::ios::binary) {
    std::error_code ec;
    if (!in_ || !std::filesystem::is_regular_file(path, ec)) Fail("cannot read the sound file");
    size_ = static_cast<int64_t>(std::filesystem::file_size(path, ec));
    if (ec) Fail("cannot read the sound file");
  }

  [[noreturn]] void Fail(const std::string& what) const { throw ContentError(path_.string(), "", what); }

  int64_t size() const { return size_; }

  // Exactly n bytes at offset, or fails with `what`.
  std::vector<uint8_t> Bytes(int64_t offset, int64_t n, const char* what) {
    // The range is checked before the vector is sized, so a length taken from the file never asks
    // for more memory than the file's own size.
    if (offset < 0 || n < 0 || offset + n > size_) Fail(std::string("truncated ") + what);
    std::vector<uint8_t> out(static_cast<size_t>(n));
    in_.clear();
    in_.seekg(offset);
    in_.read(reinterpret_cast<char*>(out.data()), n);
    if (in_.gcount() != n) Fail(std::string("truncated ") + what);
    return out;
  }

 private:
  std::filesystem::path path_;
  std::ifstream in_;
  int64_t size_ = 0;
};

uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// The top byte is made unsigned before the shift, since a value of 128 or more would reach the
// sign bit of an int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint64_t U64(const uint8_t* p) { return U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32); }
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// ---------------------------------------------------------------- WAV

constexpr uint32_t kWavPcm = 1, kWavFloat = 3, kWavExtensible = 0xFFFE;

SoundFileInfo ReadWav(Reader& r) {
  const auto riff = r.Bytes(0, 12, "RIFF header");
  if (!Tag(riff.data() + 8, "WAVE")) r.Fail("expected a RIFF WAVE file");
  SoundFileInfo info;
  uint32_t block_align = 0;
  bool have_fmt = false;
  // A 16-byte "fmt " chunk at 12 has its body at 20 and puts the next chunk at 36. Chunks of other
  // kinds are skipped by their length.
  for (int64_t at = 12; at + 8 <= r.size();) {
    const auto head = r.Bytes(at, 8, "chunk header");
    const int64_t body = at + 8;
    int64_t len = U32(head.data() + 4);
    if (Tag(head.data(), "fmt ")) {
      if (len < 16) r.Fail("\"fmt \" chunk shorter than 16 bytes");
      const auto fmt = r.Bytes(body, 16, "\"fmt \" chunk");
      const uint32_t format = U16(fmt.data());
      if (format != kWavPcm && format != kWavFloat && format != kWavExtensible)
        r.Fail("expected PCM or float samples, got WAV format " + std::to_string(format));
      info.channels = static_cast<int>(U16(fmt.data() + 2));
      info.sample_rate = static_cast<int>(U32(fmt.data() + 4));
      block_align = U16(fmt.data() + 12);
      // block_align is a divisor below, so zero must be refused here. A rate too large for an int
      // turns negative in the cast and is refused too.
      if (info.channels == 0 || info.sample_rate <= 0 || block_align == 0)
        r.Fail("\"fmt \" chunk has no channels, rate or frame size");
      have_fmt = true;
    } else if (Tag(head.data(), "data")) {
      if (!have_fmt) r.Fail("\"data\" chunk before the \"fmt \" chunk");
      // Writers that stream leave the size unset; the file's end bounds it.
      len = std::min<int64_t>(len, r.size() - body);
      // With 4-byte frames, 176400 bytes give 44100 frames; an incomplete last frame is not
      // counted.
      info.frames = len / block_align;
      return info;
    }
    at = body + len + (len & 1);  // chunks are padded to even sizes
  }
  r.Fail(have_fmt ? "no \"data\" chunk" : "no \"fmt \" chunk");
}

// ---------------------------------------------------------------- Ogg

constexpr int64_t kPageHeader = 27;
// The fixed header, a full table of 255 segment lengths, and 255 segments of 255 bytes: 65307
// bytes.
constexpr int64_t kMaxPage = kPageHeader + 255 + 255 * 255;
constexpr uint64_t kNoGranule = ~0ull;

// Works a byte at a time, high bit first, from a table built on the first call. Ogg starts this
// CRC at zero and does not invert the result, so a zlib-style CRC-32 would not match.
uint32_t OggCrc(const uint8_t* data, size_t n) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i << 24;
      for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
  return crc;
}

// Length of a valid page starting at buf[at], or 0.
size_t PageAt(const std::vector<uint8_t>& buf, size_t at) {
  // Each size is checked before the bytes it covers are read: fixed header, segment table, then
  // body. A page with one segment of 30 bytes is 27 + 1 + 30 = 58 bytes long.
  if (at + kPageHeader > buf.size()) return 0;
  const uint8_t* p = buf.data() + at;
  if (!Tag(p, "OggS") || p[4] != 0) return 0;
  const size_t segments = p[26];
  if (at + kPageHeader + segments > buf.size()) return 0;
  size_t body = 0;
  for (size_t i = 0; i < segments; ++i) body += p[kPageHeader + i];
  const size_t len = kPageHeader + segments + body;
  if (at + len > buf.size()) return 0;
  std::vector<uint8_t> page(p, p + len);
  std::fill(page.begin() + 22, page.begin() + 26, 0);  // the CRC covers the page with its own field zeroed
  return OggCrc(page.data(), page.size()) == U32(p + 22) ? len : 0;
}

SoundFileInfo ReadOgg(Reader& r) {
  const auto head = r.Bytes(0, std::min(r.size(), kMaxPage), "Ogg page");
  const size_t first = PageAt(head, 0);
  if (first == 0) r.Fail("damaged or truncated first Ogg page");
  if ((head[5] & 0x02) == 0) r.Fail("the first Ogg page does not begin a stream");
  const uint32_t serial = U32(head.data() + 14);
  // The identification packet fills the first page on its own.
  const uint8_t* packet = head.data() + kPageHeader + head[26];
  const size_t packet_len = first - kPageHeader - head[26];
  if (packet_len < 30 || packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0)
    r.Fail("expected an Ogg Vorbis stream");
  if (U32(packet + 7) != 0) r.Fail("unsupported Vorbis version " + std::to_string(U32(packet + 7)));
  SoundFileInfo info;
  info.ogg = true;
  info.channels = packet[11];
  info.sample_rate = static_cast<int>(U32(packet + 12));
  if (info.channels == 0 || info.sample_rate <= 0) r.Fail("Vorbis header has no channels or rate");

  // The last page of the stream holds the end position in sample frames.
  const int64_t tail_at = std::max<int64_t>(0, r.size() - kMaxPage);
  const auto tail = r.Bytes(tail_at, r.size() - tail_at, "Ogg page");
  // Searching backward makes the first match the last page. The search starts four bytes from the
  // end because Tag reads four, and PageAt must succeed before the serial and position fields are
  // read. The loop leaves at zero through the break, as the unsigned index would wrap.
  for (size_t at = tail.size() >= 4 ? tail.size() - 4 : 0;; --at) {
    if (Tag(tail.data() + at, "OggS") && PageAt(tail, at) > 0 && U32(tail.data() + at + 14) == serial) {
      const uint64_t granule = U64(tail.data() + at + 6);
      if (granule != kNoGranule) {
        info.frames = static_cast<int64_t>(granule);
        return info;
      }
    }
    if (at == 0) break;
  }
  r.Fail("no Ogg page with an end position near the end of the file");
}

}  // namespace

SoundFileInfo SoundFileInfo::Read(const std::filesystem::path& path) {
  Reader r(path);
  // Asks for no more than the file holds, so a file under four bytes gets the message below and
  // not a truncation error.
  const auto magic = r.Bytes(0, std::min<int64_t>(4, r.size()), "header");
  if (magic.size() == 4 && Tag(magic.data(), "RIFF")) return ReadWav(r);
  if (magic.size() == 4 && Tag(magic.data(), "OggS")) return ReadOgg(r);
  r.Fail("expected a WAV or Ogg Vorbis sound file");
}

}  // namespace hollowfen
