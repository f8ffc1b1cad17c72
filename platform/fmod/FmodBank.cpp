/*
 * Decodes a wave bank held in memory into 16-bit PCM waves keyed by lower-case name. ReadBank
 * walks the entries and hands each embedded WAV to ReadWav, which walks its chunks until it has
 * decoded the sample data. Both read through Reader, whose pointers borrow from the caller's
 * bytes, while the decoded samples are copies. A failure leaves the output empty and a reason in
 * error.
 */
#include "platform/fmod/FmodBank.h"

#include <cstring>

namespace platform::fmod {

namespace {

// A bounds-checked little-endian cursor.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Bytes(size_t n, const uint8_t*& out) {
    // at_ never exceeds size_, so the subtraction cannot wrap, whereas at_ + n could for a huge n.
    // A refused read leaves the cursor where it was.
    if (n > size_ - at_) return false;
    out = data_ + at_;
    at_ += n;
    return true;
  }
  bool U16(uint16_t& v) {
    const uint8_t* p;
    if (!Bytes(2, p)) return false;
    v = uint16_t(p[0] | p[1] << 8);
    return true;
  }
  bool U32(uint32_t& v) {
    const uint8_t* p;
    if (!Bytes(4, p)) return false;
    // The casts come before the shifts because a top byte of 0x80 or more, shifted by 24 as an
    // int, would reach the sign bit.
    v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return true;
  }
  size_t Left() const { return size_ - at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

}  // namespace

bool ReadWav(const uint8_t* data, size_t size, Wave& out, std::string& error) {
  out = Wave{};
  Reader r(data, size);
  const uint8_t* tag;
  uint32_t riffSize = 0;
  if (!r.Bytes(4, tag) || std::memcmp(tag, "RIFF", 4) != 0 || !r.U32(riffSize) || !r.Bytes(4, tag) ||
      std::memcmp(tag, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file";
    return false;
  }
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  // Eight bytes left guarantee that the id and length reads succeed, so their results go
  // unchecked. A shorter tail ends the walk.
  while (r.Left() >= 8) {
    const uint8_t* id;
    uint32_t length = 0;
    r.Bytes(4, id);
    r.U32(length);
    const uint8_t* body;
    if (!r.Bytes(length, body)) {
      error = "a chunk runs past the end of the file";
      return false;
    }
    // Chunks start on even offsets, so an odd length is followed by a pad byte outside that
    // length. It may be absent at the end of the file.
    if (length & 1) {
      const uint8_t* pad;
      if (r.Left()) r.Bytes(1, pad);
    }
    if (std::memcmp(id, "fmt ", 4) == 0) {
      Reader f(body, length);
      uint32_t byteRate = 0;
      uint16_t align = 0;
      // byteRate and align are read only to reach bits; anything after these 16 bytes is ignored.
      if (!f.U16(format) || !f.U16(channels) || !f.U32(rate) || !f.U32(byteRate) || !f.U16(align) || !f.U16(bits)) {
        error = "a short format chunk";
        return false;
      }
      if (format != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate < kMinRate ||
          rate > kMaxRate) {
        error = "not 8- or 16-bit PCM in one or two channels at 8000 to 96000 samples a second";
        return false;
      }
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      // The accepted format also keeps bytesPerFrame from being zero in the division below.
      if (!haveFormat) {
        error = "sample data before the format";
        return false;
      }
      const size_t bytesPerFrame = size_t(channels) * (bits / 8);
      // A partial last frame is dropped: 11 bytes of 16-bit stereo give 11 / 4 = 2 frames, or 4
      // samples.
      const size_t frames = length / bytesPerFrame;
      out.rate = rate;
      out.channels = channels;
      out.samples.resize(frames * channels);
      for (size_t i = 0; i < out.samples.size(); ++i) {
        // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        if (bits == 8)
          out.samples[i] = int16_t((int(body[i]) - 128) << 8);
        else
          out.samples[i] = int16_t(uint16_t(body[i * 2] | body[i * 2 + 1] << 8));
      }
      return true;
    }
  }
  error = haveFormat ? "no sample data" : "no format chunk";
  return false;
}

bool ReadBank(const uint8_t* data, size_t size, WaveMap& out, std::string& error) {
  out.clear();
  Reader r(data, size);
  const uint8_t* magic;
  if (!r.Bytes(sizeof kBankMagic, magic) || std::memcmp(magic, kBankMagic, sizeof kBankMagic) != 0) {
    error = "no wave bank";
    return false;
  }
  uint32_t count = 0;
  if (!r.U32(count) || count > kMaxWaves) {
    error = "a wave count beyond the bank";
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t nameBytes = 0;
    const uint8_t* name;
    uint32_t wavBytes = 0;
    const uint8_t* wav;
    if (!r.U16(nameBytes) || nameBytes == 0 || nameBytes > kMaxNameBytes || !r.Bytes(nameBytes, name) ||
        !r.U32(wavBytes) || !r.Bytes(wavBytes, wav)) {
      error = "wave " + std::to_string(i) + " is cut short";
      out.clear();
      return false;
    }
    auto wave = std::make_shared<Wave>();
    std::string why;
    const std::string key = Lower(std::string(reinterpret_cast<const char*>(name), nameBytes));
    // ReadWav sees just this entry's bytes, so a bad chunk length cannot reach into the next wave.
    if (!ReadWav(wav, wavBytes, *wave, why)) {
      error = "wave \"" + key + "\": " + why;
      out.clear();
      return false;
    }
    // Names differing only in case share a key, and the later wave replaces the earlier one.
    out[key] = std::move(wave);
  }
  return true;
}

}  // namespace platform::fmod
